// Moving and appearing scenery: platforms, bonus objects by level band and
// chance, the sky plane's scale, random variants and the constraint.
#include <gtest/gtest.h>

#include <set>

#include "content/level_file.h"
#include "engine/graphics/graphics.h"
#include "engine/services/analytics_outbox.h"
#include "engine/storage/storage.h"
#include "setpieces/constraint_transform.h"
#include "setpieces/floating_platform.h"
#include "setpieces/miscellaneous_objects_appearance.h"
#include "setpieces/move_any_object_forward.h"
#include "setpieces/randomize_object_state.h"
#include "setpieces/sky_box_plane_controller.h"
#include "support/level_fixture.h"

namespace {

content::LevelData Parse(const std::string& text) {
    content::LevelLoad load = content::ParseLevel(text, "scenery.toml");
    EXPECT_TRUE(load.level) << load.error.Describe();
    // A failed parse has already been reported, so an empty level is returned instead of reading a
    // missing one.
    return load.level ? *load.level : content::LevelData{};
}

// A straight slope with a platform flush with the course at z 20..30.
content::LevelData PlatformLevel(bool carry) {
    return Parse(std::string("[[segment]]\nlength = 120\nslope = 12\n[rider]\nthrow_min = 60\nthrow_max = 90\n") +
                 "[[floating_platform]]\nz = 25\nsize = [10, 0.5, 10]\nx_bounds = 1\ncarry = " +
                 (carry ? "true" : "false") + "\n");
}

TEST(FloatingPlatform, CarriesTheRiderWhileItStandsOnItAndFloats) {
    for (bool carry : {true, false}) {
        SCOPED_TRACE(carry ? "carries" : "does not carry");
        test::LevelFixture level(PlatformLevel(carry));
        engine::SceneObject* deck = level.world->ActiveScene().Find("FloatingPlatform");
        ASSERT_NE(deck, nullptr);
        float startX = deck->transform().position().x;
        level.Start();
        // At z 24 the rider is well onto the platform, which begins at z 20.
        bool onIt = level.RunUntil([&] { return level.riderPosition().z > 24; }, 10);
        ASSERT_TRUE(onIt);
        // Carrying works by parenting: the rider becomes a child of the platform and moves along
        // with it. Without carry the rider keeps no parent, even while standing on the same
        // platform.
        engine::Transform* parent = level.player().transform().parent();
        if (carry)
            EXPECT_EQ(parent, &deck->transform());
        else
            EXPECT_EQ(parent, nullptr);
        // Z 40 is 10 units past the platform's far edge, so the rider has left it and must be free
        // of it.
        ASSERT_TRUE(level.RunUntil([&] { return level.riderPosition().z > 40; }, 10));
        EXPECT_EQ(level.player().transform().parent(), nullptr) << "given back its own parent";
        // It floats, through the physics move: past its first 2 s it has left its place.
        EXPECT_NE(deck->transform().position().x, startX);
        EXPECT_FALSE(level.Saw("fall"));
    }
}

// How many design events of this name the world has sent.
int Sent(engine::World& world, const std::string& name) {
    int n = 0;
    // Checks service and kind as well as the name, so an event with the same name sent elsewhere
    // is not counted.
    for (const engine::AnalyticsEvent& e : world.Subsystem<engine::AnalyticsOutbox>().Recorded())
        n += e.service == "DesignAnalytics" && e.kind == "design" && e.name == name ? 1 : 0;
    return n;
}

// A world with a stored level number and one bonus object holder.
struct Bonus {
    // The set function runs last, inside Assemble, when the holder already has its three objects.
    // A test can therefore change settings before the component acts on them.
    explicit Bonus(int levelDisplayer, std::uint64_t seed = 1, std::function<void(MiscellaneousObjectsAppearance&)> set = {}) {
        engine::WorldOptions o = test::TestOptions(seed);
        o.dataDir = dir.path();
        world = std::make_unique<engine::World>(o);
        // Stored before the holder is made, because the component decides by this number whether
        // its level band applies.
        world->Subsystem<engine::StoredSettings>().SetInt("levelDisplayer", levelDisplayer);
        // The list is filled after AddComponent has returned. Assemble holds the start back until
        // the whole group is ready, so the component does not find an empty list.
        world->Assemble([&] {
            engine::SceneObject& holder = world->CreateObject("Bonus");
            appear = &holder.AddComponent<MiscellaneousObjectsAppearance>();
            for (const char* name : {"Balloon", "Blimp", "Ufo"}) {
                engine::SceneObject& e = world->CreateObject(name, &holder.transform());
                // The objects begin inactive, so one that is active later was switched on by the
                // component.
                e.SetActive(false);
                appear->miscellaneousObjects.emplace_back(e);
            }
            if (set) set(*appear);
        });
    }
    // Looks at each object's own switch and ignores the holder's, so the count holds even when the
    // holder is turned off.
    int Shown() const {
        int n = 0;
        for (auto& o : appear->miscellaneousObjects) n += o->activeSelf() ? 1 : 0;
        return n;
    }
    // Declared before the world, so the directory is there when the world opens its data and is
    // removed after the world has closed.
    test::TempDir dir;
    std::unique_ptr<engine::World> world;
    MiscellaneousObjectsAppearance* appear = nullptr;
};

TEST(MiscellaneousObjectsAppearance, ShowsInItsLevelBandAndHidesOutside) {
    struct Case {
        int level;
        bool shown;
    };
    // The default band runs from 0 to 8 with both ends included; 9 and -1 are the first numbers
    // outside it.
    for (Case c : {Case{0, true}, Case{8, true}, Case{9, false}, Case{-1, false}}) {
        SCOPED_TRACE(c.level);
        Bonus b(c.level);
        b.world->RunFor(0.1f);
        // Outside the band the holder itself is switched off, besides leaving its objects hidden.
        EXPECT_EQ(b.appear->object().activeSelf(), c.shown);
        EXPECT_EQ(b.Shown(), c.shown ? 1 : 0);
        if (c.shown) {
            // Without the random choice, the first object in the list is the one that appears.
            EXPECT_TRUE(b.appear->miscellaneousObjects[0]->activeSelf());
        }
        // One event is sent in either case, named after the first object: a hidden holder reports
        // just as a shown one does.
        EXPECT_EQ(Sent(*b.world, "Balloon_hidden"), c.shown ? 0 : 1);
        EXPECT_EQ(Sent(*b.world, "Balloon_shown"), c.shown ? 1 : 0);
    }
}

TEST(MiscellaneousObjectsAppearance, AppearsOnePlayInRandomnessAndSaysNothingOtherwise) {
    // One world, one new holder per play.
    Bonus b(3, 1, [](MiscellaneousObjectsAppearance& a) { a.randomness = 1000000; });
    // The fixture's own holder was given odds of one in a million, so its Balloon will hardly ever
    // add to the events counted for the plays below.
    int shown = 0;
    const int plays = 400;
    for (int play = 0; play < plays; ++play) {
        MiscellaneousObjectsAppearance* appear = nullptr;
        // The new holder joins the running world. The random sequence goes on from play to play,
        // where a fresh world with the same seed would repeat one draw.
        b.world->Assemble([&] {
            engine::SceneObject& holder = b.world->CreateObject("Play");
            appear = &holder.AddComponent<MiscellaneousObjectsAppearance>();
            appear->randomness = 4;
            engine::SceneObject& e = b.world->CreateObject("Balloon", &holder.transform());
            e.SetActive(false);
            appear->miscellaneousObjects.emplace_back(e);
        });
        b.world->Frame();
        shown += appear->miscellaneousObjects[0]->activeSelf() ? 1 : 0;
    }
    // One in four of 400 plays is 100, so 66 to 134 pass. The spread of such a count is about 9,
    // which makes 35 roughly four times that.
    EXPECT_GT(shown, plays / 4 - 35);
    EXPECT_LT(shown, plays / 4 + 35);
    EXPECT_EQ(Sent(*b.world, "Balloon_shown"), shown) << "an event for each appearance and none otherwise";
    // A lost draw is silent. Hidden events belong to the level band, and level 3 lies inside it.
    EXPECT_EQ(Sent(*b.world, "Balloon_hidden"), 0);
}

TEST(MiscellaneousObjectsAppearance, ARandomOneAppearsAfterItsDelayWithoutAShake) {
    // Several seeds, because the object picked differs with the seed while the delay and the
    // missing shake must not.
    for (int seed = 1; seed <= 6; ++seed) {
        Bonus b(2, static_cast<std::uint64_t>(seed), [](MiscellaneousObjectsAppearance& a) {
            a.randomizeObject = true;
            a.enableCameraShake = true;
            a.activationDelayTime = 1;
        });
        // Just short of the 1 s delay; the next run ends at 1.1 s, just past it.
        b.world->RunFor(0.9f);
        EXPECT_EQ(b.Shown(), 0);
        b.world->RunFor(0.2f);
        EXPECT_EQ(b.Shown(), 1);
        // The shake is enabled, yet picking a random object leaves it out: no call is waiting even
        // after the object has appeared.
        EXPECT_FALSE(b.appear->IsCallPending(&MiscellaneousObjectsAppearance::ShakeCamera));
    }
    // The counterpart without the random choice: the same switch now leaves a shake waiting. It
    // shows that the check above can fail.
    Bonus first(2, 1, [](MiscellaneousObjectsAppearance& a) { a.enableCameraShake = true; });
    first.world->RunFor(0.1f);
    EXPECT_TRUE(first.appear->IsCallPending(&MiscellaneousObjectsAppearance::ShakeCamera));
}

TEST(MoveAnyObjectForward, ShowsOneTimeInThreeAndFliesAheadRolling) {
    test::TempDir dir;
    engine::WorldOptions o = test::TestOptions();
    o.dataDir = dir.path();
    engine::World world(o);
    int shown = 0;
    const int plays = 300;
    std::vector<MoveAnyObjectForward*> planes;
    for (int play = 0; play < plays; ++play) {
        world.Assemble([&] {
            // The speeds are set while the group is still being assembled, so a plane has them
            // before its first frame.
            auto& plane = world.CreateObject("Plane").AddComponent<MoveAnyObjectForward>();
            plane.moveSpeed = 10;
            plane.rotateSpeed = 90;
            planes.push_back(&plane);
        });
    }
    // Read before a frame has run: each plane draws and hides itself while it starts.
    for (MoveAnyObjectForward* p : planes) shown += p->object().activeSelf() ? 1 : 0;
    // One in three of 300 is 100, so 61 to 139 pass, about five times the usual spread of 8 on
    // each side.
    EXPECT_GT(shown, plays / 3 - 40);
    EXPECT_LT(shown, plays / 3 + 40);
    // The events are sent a little after the start, so some time has to pass before they are
    // counted.
    world.RunFor(0.25f);
    int shownEvents = 0, hiddenEvents = 0;
    for (const engine::AnalyticsEvent& e : world.Subsystem<engine::AnalyticsOutbox>().Recorded()) {
        EXPECT_EQ(e.kind, "design");
        shownEvents += e.name == "Aeroplane_shown" ? 1 : 0;
        hiddenEvents += e.name == "Aeroplane_hidden" ? 1 : 0;
    }
    EXPECT_EQ(shownEvents, shown);
    EXPECT_EQ(hiddenEvents, 0) << "a hidden plane's sequence stops with it";
    // A shown plane flies along its forward axis and rolls about it.
    MoveAnyObjectForward* flying = nullptr;
    // Takes the last shown plane; any of them would do, as they have the same speeds.
    for (MoveAnyObjectForward* p : planes)
        if (p->object().activeSelf()) flying = p;
    ASSERT_NE(flying, nullptr);
    engine::Vec3 from = flying->transform().position();
    world.RunFor(1.0f);
    engine::Vec3 moved = flying->transform().position() - from;
    // A speed of 10 for one second gives 10 units along z. The near-zero x and y show that the
    // roll is about the flight axis and does not bend the path.
    EXPECT_NEAR(moved.z, 10, 0.3f);
    EXPECT_NEAR(moved.x, 0, 1e-3);
    EXPECT_NEAR(moved.y, 0, 1e-3);
    EXPECT_GT(std::fabs(flying->transform().eulerAngles().z), 10);
}

TEST(MoveAnyObjectForward, AHiddenPlaneKeptVisibleReportsHidden) {
    test::TempDir dir;
    engine::WorldOptions o = test::TestOptions();
    o.dataDir = dir.path();
    engine::World world(o);
    // With isAlwaysEnabled a plane that loses its draw stays active, so its sequence runs on to
    // the hidden event. About 20 of the 30 should lose, and the check asks for more than 10.
    for (int play = 0; play < 30; ++play)
        world.Assemble([&] { world.CreateObject("Plane").AddComponent<MoveAnyObjectForward>().isAlwaysEnabled = true; });
    world.RunFor(0.25f);
    int hidden = 0;
    for (const engine::AnalyticsEvent& e : world.Subsystem<engine::AnalyticsOutbox>().Recorded())
        hidden += e.name == "Aeroplane_hidden" ? 1 : 0;
    EXPECT_GT(hidden, 10);
    // Exactly one event for each plane, whether shown or hidden, and nothing else in the outbox.
    EXPECT_EQ(world.Subsystem<engine::AnalyticsOutbox>().Recorded().size(), 30u);
}

TEST(SkyBoxPlaneController, KeepsItsShareOfTheViewAsTheFieldOfViewChanges) {
    engine::World world(test::TestOptions());
    engine::Camera* camera = nullptr;
    SkyBoxPlaneController* sky = nullptr;
    world.Assemble([&] {
        engine::SceneObject& cam = world.CreateObject("Camera");
        cam.transform().SetPosition({0, 5, 100});
        camera = &cam.AddComponent<engine::Camera>();
        camera->MakeMain();
        sky = &world.CreateObject("Sky").AddComponent<SkyBoxPlaneController>();
        sky->transform().SetPosition({3, 20, 0});
    });
    world.Frame();
    // Equals 10 * tan(30 degrees), half the view's height at the plane's distance of 10 when the
    // field of view is 60 degrees.
    EXPECT_NEAR(sky->transform().localScale().x, 5.77f, 0.01f);
    EXPECT_NEAR(sky->transform().position().z, 110, 1e-3) << "offset ahead of the camera";
    // Only z follows the camera; x stays where it was placed, although the camera is at x 0.
    EXPECT_EQ(sky->transform().position().x, 3);
    camera->fieldOfView = 30;
    world.Frame();
    // The same rule with the new angle: 10 * tan(15 degrees) = 2.68. Scaling by the tangent keeps
    // the plane's share of the picture, where scaling by the angle would give 2.89.
    EXPECT_NEAR(sky->transform().localScale().x, 2.68f, 0.01f);
    EXPECT_NEAR(sky->transform().localScale().y, 2.68f, 0.01f);
    // At the finish it sweeps in x only, toward its final x.
    sky->finalSkyboxPosition = {13, 99, 99};
    sky->EnableSkyBoxMovementTweak();
    world.RunFor(2);
    EXPECT_NEAR(sky->transform().position().x, 13, 0.01f);
    // The final position has 99 in y and z, so a sweep that used them would be seen here. Height
    // stays at 20 and z stays 10 ahead of the camera.
    EXPECT_NEAR(sky->transform().position().y, 20, 1e-3);
    EXPECT_NEAR(sky->transform().position().z, 110, 1e-3);
    // The main camera pointer is static and outlives this world, so it is cleared before the
    // camera goes.
    engine::Camera::main = nullptr;
}

TEST(RandomizeObjectState, LeavesExactlyOneOfThreeActive) {
    std::set<int> drawn;
    // With three equal chances, a given variant would be missed by 30 draws about five times in a
    // million. The seeds are fixed, so the result is the same on each run.
    for (int seed = 1; seed <= 30; ++seed) {
        engine::World world(test::TestOptions(static_cast<std::uint64_t>(seed)));
        RandomizeObjectState* random = nullptr;
        world.Assemble([&] {
            random = &world.CreateObject("Variants").AddComponent<RandomizeObjectState>();
            random->swapObjectsRandomly = true;
            // The variants begin active, so the component has to switch two of them off and leave
            // one.
            for (int i = 0; i < 3; ++i) random->RandomObjects.emplace_back(world.CreateObject("V" + std::to_string(i)));
        });
        int active = 0;
        for (int i = 0; i < 3; ++i)
            if (random->RandomObjects[static_cast<std::size_t>(i)]->activeSelf()) {
                ++active;
                drawn.insert(i);
            }
        EXPECT_EQ(active, 1) << "seed " << seed;
    }
    EXPECT_EQ(drawn.size(), 3u) << "every variant comes up";
}

TEST(ConstraintTransform, CopiesItsTargetsPoseAndDoesNothingWithout) {
    engine::World world(test::TestOptions());
    ConstraintTransform *follows = nullptr, *alone = nullptr;
    engine::SceneObject* target = nullptr;
    world.Assemble([&] {
        engine::SceneObject& parent = world.CreateObject("Parent");
        // The parent's scale separates local from hierarchy scale: the target's own 1.5 times the
        // parent's 2 gives the 3 expected below. A copy of the local scale would give 1.5.
        parent.transform().SetLocalScale({2, 2, 2});
        target = &world.CreateObject("Target", &parent.transform());
        target->transform().SetPosition({1, 2, 3});
        target->transform().SetLocalScale({1.5f, 1.5f, 1.5f});
        follows = &world.CreateObject("Follows").AddComponent<ConstraintTransform>();
        follows->m_target = target->transform();
        follows->scaleMode = ScaleMode::HierarchyScale;
        alone = &world.CreateObject("Alone").AddComponent<ConstraintTransform>();
        alone->transform().SetPosition({9, 9, 9});
    });
    // Laid out without playing: no frame has run yet.
    follows->Follow();
    // The positions are compared in world space, so the parent's scale does not enter into them.
    EXPECT_EQ(follows->transform().position(), engine::Vec3(1, 2, 3));
    EXPECT_NEAR(follows->transform().localScale().x, 3, 1e-5);
    target->transform().SetPosition({4, 5, 6});
    // The target has moved, and this time no direct call is made: the frame itself has to bring
    // the follower along.
    world.Frame();
    EXPECT_EQ(follows->transform().position(), engine::Vec3(4, 5, 6));
    // With no target set, the object has kept its place through the frame.
    EXPECT_EQ(alone->transform().position(), engine::Vec3(9, 9, 9));
}

TEST(SceneryTables, BadValuesNameTheLineAndTheFault) {
    struct Case {
        const char* text;
        int line;
        const char* reason;
    };
    const Case cases[] = {
        {"[[segment]]\n[[floating_platform]]\ndirection = \"diagonal\"\n", 3, "direction 'diagonal'"},
        {"[[segment]]\n[[bonus_objects]]\nobjects = [\"dragon\"]\n", 3, "'dragon' is not a model"},
        {"[[segment]]\n[[bonus_objects]]\nz = 3\n", 2, "must name at least one model"},
        {"[[segment]]\n[[bonus_objects]]\nobjects = [\"gem\"]\nrandomness = 0\n", 4, "randomness"},
        {"[[segment]]\n[[helicopter]]\nboxes = 0\n", 3, "boxes in [[helicopter]] #1 is 0"},
        {"[[segment]]\n[[constraint]]\ntarget = \"nobody\"\n", 3, "names no item"},
        {"[[segment]]\n[sky_plane]\noffset = -1\n", 3, "offset in [sky_plane]"},
        {"[[segment]]\n[[plane]]\nwings = 2\n", 3, "unknown key 'wings'"},
    };
    for (const Case& c : cases) {
        content::LevelLoad load = content::ParseLevel(c.text, "bad.toml");
        EXPECT_FALSE(load.level) << c.text;
        EXPECT_EQ(load.error.line, c.line) << c.text << " -> " << load.error.Describe();
        // The expected text needs to be just a part of the reason, so the wording around it may
        // change. The key or value at fault has to stay in it.
        EXPECT_NE(load.error.reason.find(c.reason), std::string::npos) << load.error.Describe();
    }
}

}  // namespace
