// State behaviours: which callbacks come, in which order, across Play and
// cross-fades.
#include "anim_test_support.h"

using engine::World;
using test::Journal;
using test::Recorder;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// One journal collects the callbacks of all three states, so their order across states is checked
// too.
TEST(AnimStateBehaviour, EnterAndExitFollowPlayAndTheStartOfEachFade) {
    Journal j;
    World w(test::TestOptions());
    test::AnimRig rig(w);
    Recorder* rec[3] = {};
    const char* names[3] = {"Ride", "Jump", "Land"};
    for (int i = 0; i < 3; ++i)
        rec[i] = &rig.animator.AddState(names[i], test::Hold(1, 30.0f * i))
                      .AddBehaviour<Recorder>(j, names[i]);
    auto& a = rig.animator;

    struct Step {
        const char* label;
        std::function<void()> act;
        std::vector<std::string> expected;
    };
    // The steps share one animator and run in order, each starting from the state the last one
    // left: the cut-short fade expects Exit:Jump first because the step before it restarted Jump.
    // The 40 frames, about 0.67 s, outlast the fade and expect no callback, since Exit and Enter
    // both came when it began.
    const Step steps[] = {
        {"Play", [&] { a.Play("Ride"); }, {"Enter:Ride"}},
        {"CrossFade", [&] { a.CrossFade("Jump", 0.5f); }, {"Exit:Ride", "Enter:Jump"}},
        {"the fade runs out", [&] { w.RunFrames(40); }, {}},
        {"Play of the current state restarts it",
         [&] { a.Play("Jump"); },
         {"Exit:Jump", "Enter:Jump"}},
        {"a fade cut short by another",
         [&] {
             a.CrossFadeCurrent("Ride", 0.5f);
             // Five frames leave the fade to Ride unfinished, yet Ride still gets its Exit before
             // Land enters.
             w.RunFrames(5);
             a.CrossFade("Land", 0.5f);
         },
         {"Exit:Jump", "Enter:Ride", "Exit:Ride", "Enter:Land"}},
        {"Play during a fade", [&] { a.Play("Ride"); }, {"Exit:Land", "Enter:Ride"}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.label);
        // Without this the journal would still hold the earlier steps' entries and the exact match
        // would fail.
        j.clear();
        s.act();
        EXPECT_THAT(j, ElementsAreArray(s.expected));
    }
    // The state entering is current already when told.
    EXPECT_EQ(rec[0]->currentAtEnter, "Ride");
    EXPECT_EQ(rec[1]->currentAtEnter, "Jump");
    EXPECT_EQ(rec[2]->currentAtEnter, "Land");
}

TEST(AnimStateBehaviour, OnlyTheCurrentStateIsUpdatedDuringAFade) {
    Journal j;
    World w(test::TestOptions());
    test::AnimRig rig(w);
    auto& ride = rig.animator.AddState("Ride", test::Hold(1, 0)).AddBehaviour<Recorder>(j, "Ride");
    auto& jump = rig.animator.AddState("Jump", test::Hold(1, 90)).AddBehaviour<Recorder>(j, "Jump");
    rig.animator.Play("Ride");
    w.RunFrames(3);
    rig.animator.CrossFadeSeconds("Jump", 0.5f);
    // Ten frames are about 0.17 s of the 0.5 s fade, so it is still running when the counts are
    // read; Ride stays at the 3 updates it had before the fade.
    w.RunFrames(10);
    EXPECT_TRUE(rig.animator.IsInTransition());
    EXPECT_EQ(ride.updates, 3);
    EXPECT_EQ(jump.updates, 10);
    EXPECT_THAT(j, ElementsAre("Enter:Ride", "Exit:Ride", "Enter:Jump"));
}
