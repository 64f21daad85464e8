// The level's event hub and level state.
#include <gtest/gtest.h>

#include "core/events_controller.h"
#include "core/game_manager.h"
#include "support/probe.h"

using engine::World;
using test::Journal;
using test::Probe;

namespace {

// A level: the hub first, then the state holder.
void BuildLevel(World& w, bool mystery) {
    // The state holder subscribes to the hub's win and lose events, so the hub has to be there
    // before it.
    w.CreateObject("EventsController").AddComponent<EventsController>();
    // The flag is set on the finished component, after AddComponent has returned.
    w.CreateObject("GameManager").AddComponent<GameManager>().isMysteryLevel = mystery;
}

}  // namespace

TEST(GameEvents, WinOrLoseEndsTheLevelOnceAndForAll) {
    struct Case {
        const char* first;
        const char* second;
    };
    // The equal pairs show that a repeated event does no harm, the mixed pairs that the opposite
    // event does not reopen the level.
    for (Case c : {Case{"win", "win"}, Case{"lose", "lose"}, Case{"win", "lose"}, Case{"lose", "win"}}) {
        // A new world for each case, so that an ended level from the case before cannot carry
        // over.
        World w(test::TestOptions());
        w.SetBuildTable({{"Level", [](World& world) { BuildLevel(world, false); }}});
        w.StartScene(0);
        w.Frame();
        EventsController& hub = *EventsController::Instance;
        GameManager& state = *GameManager::Instance;
        EXPECT_FALSE(state.isGameEnd);
        hub.OnStartGame.Raise();  // no handlers: nothing happens
        hub.OnPlayerTouchObstacles.Raise();
        EXPECT_FALSE(state.isGameEnd);
        // The state is checked after both raises: the first must set the flag and the second must
        // leave it set. A name other than "win" raises the lose event.
        for (const char* which : {c.first, c.second}) {
            (std::string(which) == "win" ? hub.OnWinGame : hub.OnLooseGame).Raise();
            EXPECT_TRUE(state.isGameEnd) << c.first << " then " << c.second;
        }
    }
}

TEST(GameEvents, ANewLevelBringsANewHubAndStateHolder) {
    World w(test::TestOptions());
    w.SetBuildTable({{"Level", [](World& world) { BuildLevel(world, false); }},
                     {"Mystery", [](World& world) { BuildLevel(world, true); }}});
    w.StartScene(0);
    w.Frame();
    // A Ref turns empty when its object is destroyed, which a plain pointer could not show. That
    // is what the check after the load relies on.
    engine::Ref<EventsController> firstHub = EventsController::Instance;
    firstHub->OnWinGame.Raise();
    EXPECT_TRUE(GameManager::Instance->isGameEnd);

    w.LoadScene("Mystery");
    // LoadScene is a request; this frame lets the old level go and builds the new one.
    w.Frame();
    EXPECT_FALSE(firstHub);
    // These two assertions stop the test before the lines below would go through an empty
    // Instance.
    ASSERT_TRUE(EventsController::Instance);
    ASSERT_TRUE(GameManager::Instance);
    EXPECT_TRUE(GameManager::Instance->isMysteryLevel);
    w.Frame();
    EXPECT_FALSE(GameManager::Instance->isGameEnd);
    // One handler means that the new state holder has subscribed. None would leave the level
    // unable to end, and two would mean a second holder still listens.
    EXPECT_EQ(EventsController::Instance->OnWinGame.Count(), 1u);
    EXPECT_EQ(EventsController::Instance->OnLooseGame.Count(), 1u);
}

TEST(GameEvents, TheStateHolderUnsubscribesWhenDestroyed) {
    World w(test::TestOptions());
    BuildLevel(w, false);
    w.Frame();
    EventsController& hub = *EventsController::Instance;
    w.Destroy(GameManager::Instance->object());
    // Destroy takes effect by the end of a frame, so the counts are read after it.
    w.Frame();
    EXPECT_EQ(hub.OnWinGame.Count(), 0u);
    EXPECT_EQ(hub.OnLooseGame.Count(), 0u);
    // There is nothing to compare here. A handler left behind would run on a destroyed object, so
    // getting through the call is the test.
    hub.OnWinGame.Raise();
}

TEST(GameEvents, TheHubExistsBeforeAnyOtherObjectOfTheLevelIsEnabled) {
    Journal j;
    World w(test::TestOptions());
    struct EarlyListener : engine::Behaviour {
        Journal* j = nullptr;
        void Enabled() override { j->push_back(EventsController::Instance ? "hub set" : "no hub"); }
    };
    w.SetBuildTable({{"Level", [&](World& world) {
                          BuildLevel(world, false);
                          // The journal pointer is set after AddComponent returns, yet Enabled
                          // writes through it. This works because objects are enabled once the
                          // build function has ended; enabled any sooner, the listener would use a
                          // null pointer.
                          world.CreateObject("listener").AddComponent<EarlyListener>().j = &j;
                      }}});
    // Instance is static and may still hold a hub from before. Clearing it makes sure that the
    // listener sees the one this scene creates.
    EventsController::Instance = nullptr;
    w.StartScene(0);
    // No frame has run, so StartScene itself enables the objects. The exact comparison also shows
    // that the listener was enabled once.
    EXPECT_EQ(j, Journal{"hub set"});
}
