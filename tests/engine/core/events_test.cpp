// Events: ordered handlers, removal of the last equal pair, snapshots.
#include <gtest/gtest.h>

#include "support/probe.h"

using engine::Event;
using engine::World;
using test::Journal;
using test::Probe;
using ::testing::ElementsAre;

namespace {

// Subscribes while enabled, as the track's obstacles do.
class Listener : public engine::Behaviour {
public:
    Listener(Event& e, Journal& j) : event_(&e), journal_(&j) {}
    void Enabled() override { event_->Add(this, &Listener::Heard); }
    void Disabled() override { event_->Remove(this, &Listener::Heard); }
    void Heard() { journal_->push_back("heard"); }

private:
    Event* event_;
    Journal* journal_;
};

}  // namespace

TEST(Events, HandlersRunInTheOrderAddedAndRemoveDropsTheLastEqualPair) {
    Journal j;  // outlives the world, which writes to it as it tears down
    Event e;
    World w(test::TestOptions());
    Probe& a = w.CreateObject("a").AddComponent<Probe>(j, "a");
    Probe& b = w.CreateObject("b").AddComponent<Probe>(j, "b");
    j.clear();
    e.Raise();  // nobody listens: nothing happens
    e.Add(&a, &Probe::Ping);
    e.Add(&b, &Probe::Ping);
    e.Add(&a, &Probe::Pong);
    e.Add(&a, &Probe::Ping);
    e.Raise();
    EXPECT_THAT(j, ElementsAre("a:Ping", "b:Ping", "a:Pong", "a:Ping"));

    j.clear();
    e.Remove(&a, &Probe::Ping);  // the last (a, Ping) goes
    e.Remove(&b, &Probe::Pong);  // not in the list: no change
    e.Raise();
    EXPECT_THAT(j, ElementsAre("a:Ping", "b:Ping", "a:Pong"));
    EXPECT_EQ(e.Count(), 3u);
}

TEST(Events, RaiseRunsASnapshot) {
    Journal j;
    Event e;
    World w(test::TestOptions());
    Probe& a = w.CreateObject("a").AddComponent<Probe>(j, "a");
    Probe& b = w.CreateObject("b").AddComponent<Probe>(j, "b");
    j.clear();
    struct Remover : engine::Behaviour {
        Event* e = nullptr;
        Probe* b = nullptr;
        Journal* j = nullptr;
        void Go() {
            j->push_back("remover");
            e->Remove(b, &Probe::Ping);
            e->Add(b, &Probe::Pong);
        }
    };
    Remover& r = w.CreateObject("r").AddComponent<Remover>();
    r.e = &e;
    r.b = &b;
    r.j = &j;
    e.Add(&r, &Remover::Go);
    e.Add(&b, &Probe::Ping);
    e.Add(&a, &Probe::Ping);
    e.Raise();  // b was removed during the raise but was in the snapshot
    EXPECT_THAT(j, ElementsAre("remover", "b:Ping", "a:Ping"));
}

TEST(Events, DestroyedListenersAreSkippedAndReEnabledOnesHearOnce) {
    Journal j;
    Event e;
    World w(test::TestOptions());
    Probe& gone = w.CreateObject("gone").AddComponent<Probe>(j, "gone");
    e.Add(&gone, &Probe::Ping);
    w.Destroy(gone.object());
    w.Frame();

    Listener& l = w.CreateObject("l").AddComponent<Listener>(e, j);
    l.SetEnabled(false);
    l.SetEnabled(true);
    l.object().SetActive(false);
    l.object().SetActive(true);
    j.clear();
    e.Raise();
    EXPECT_THAT(j, ElementsAre("heard"));
}
