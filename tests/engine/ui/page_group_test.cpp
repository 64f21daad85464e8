// Page groups: states that show and hide pages, and their entrances.
#include "ui_test_support.h"

using engine::PageGroup;
using engine::PageState;
using engine::PageTween;

// Switches between named states of a page group and checks which pages are shown, and how a page
// fades in. The constructor hides all three pages and registers two states; the tests then call
// Play and read the pages' active flags, their alpha and the drawn quads. A state touches only the
// pages it lists, so one left out keeps its visibility.
class UiPageGroup : public test::UiTest {
protected:
    UiPageGroup() {
        for (auto* page : {&start, &win, &lose}) page->object().SetActive(false);
        // The lists are the pages to show, the pages to hide and the entrances. "start" has no
        // entrance, and "win" leaves out lose on purpose.
        group.AddState({"start", {&start.object()}, {&win.object(), &lose.object()}, {}});
        group.AddState({"win", {&win.object()}, {&start.object()}, {PageTween::FadeIn(win, 0.25f)}});
    }
    // The order is start, win, lose, and the expected lists below rely on it.
    std::vector<bool> Shown() const {
        return {start.object().activeSelf(), win.object().activeSelf(), lose.object().activeSelf()};
    }

    engine::UiImage& start = Make("start", {540, 960});
    engine::UiImage& win = Make("win", {540, 960});
    engine::UiImage& lose = Make("lose", {540, 960});
    PageGroup& group = world.CreateObject("pages").AddComponent<PageGroup>();
};

TEST_F(UiPageGroup, PlayShowsAndHidesTheStatesPages) {
    EXPECT_TRUE(group.Play("start"));
    EXPECT_EQ(Shown(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(Draw().size(), 1u);
    lose.object().SetActive(true);  // not in "win": left as it is
    EXPECT_TRUE(group.Play("win"));
    EXPECT_EQ(Shown(), (std::vector<bool>{false, true, true}));
    EXPECT_EQ(group.CurrentState(), "win");
}

TEST_F(UiPageGroup, AnUnknownStateLogsOneErrorAndChangesNothing) {
    group.Play("start");
    // Capturing starts after the valid Play, so the single line counted comes from the unknown
    // state.
    engine::LogCapture log;
    EXPECT_FALSE(group.Play("revive"));
    auto lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].error);
    // The message has to name the state that was asked for.
    EXPECT_NE(lines[0].text.find("revive"), std::string::npos);
    EXPECT_EQ(group.CurrentState(), "start");
    EXPECT_EQ(Shown(), (std::vector<bool>{true, false, false}));
}

TEST_F(UiPageGroup, AFadeInReachesFullAlphaAfterItsDurationEvenWhenTheGameIsPaused) {
    world.SetTimeScale(0);  // the revive page stops the game; the UI still moves
    world.Frame();
    group.Play("win");
    // Play itself sets the alpha to 0, so the page does not flash up at full strength before the
    // first frame.
    EXPECT_EQ(win.alpha, 0.0f);
    EXPECT_EQ(Draw().size(), 0u) << "an invisible page draws nothing";
    world.RunFrames(14);  // 14/60 s of the 0.25 s
    // 14 of 15 frames are done. The wide bounds leave the shape of the fade open.
    EXPECT_GT(win.alpha, 0.5f);
    EXPECT_LT(win.alpha, 1.0f);
    world.Frame();  // 15/60 s
    EXPECT_EQ(win.alpha, 1.0f);
    // The group stops tweening on the same frame the alpha reaches 1.
    EXPECT_FALSE(group.tweening());
}
