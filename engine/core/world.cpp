/*
 * Runs a world: it owns the scenes and their objects, drives the callbacks of behaviours and steps
 * everything once per Frame. Changes of activity, enabling and attachment all end in Refresh,
 * which compares what a behaviour should be with what it was last told and makes the missing
 * calls. Live behaviours sit in a table of slots, with a parallel byte per slot saying which
 * per-frame calls they take. Destroy only queues; FlushDestroys does the work late in the frame.
 * Callbacks may change nearly any list here, so loops walk copies made of Refs, or indexes.
 */
#include "engine/core/world.h"

#include <algorithm>
#include <atomic>
#include <cassert>

#include "engine/core/log.h"

namespace engine {

namespace {
// Not owned: the World constructor sets it and the destructor clears it.
World* gCurrent = nullptr;
}  // namespace

// ================================================================ Scene

SceneObject* Scene::Find(std::string_view name) const {
    // Slots emptied by Take stay null until Compact, hence the test of the pointer. Inactive
    // objects are found here, unlike in World::Find.
    for (const auto& o : objects_)
        if (o && o->name == name && !o->hiddenFromListing) return o.get();
    return nullptr;
}

void Scene::Add(std::unique_ptr<SceneObject> object) {
    object->scene_ = this;
    object->sceneSlot_ = objects_.size();
    objects_.push_back(std::move(object));
}

// Leaves a null in the slot instead of erasing, so the slot numbers of the other objects stay
// right and a loop over the list by index is not shifted.
std::unique_ptr<SceneObject> Scene::Take(SceneObject& object) {
    assert(object.sceneSlot_ < objects_.size() && objects_[object.sceneSlot_].get() == &object);
    ++holes_;
    return std::move(objects_[object.sceneSlot_]);
}

// Closes the holes in order and renumbers: of A, null, C, the object C moves from slot 2 to slot
// 1.
void Scene::Compact() const {
    if (holes_ == 0) return;
    objects_.erase(std::remove(objects_.begin(), objects_.end(), nullptr), objects_.end());
    for (std::size_t i = 0; i < objects_.size(); ++i) objects_[i]->sceneSlot_ = i;
    holes_ = 0;
}

// ================================================================ World

World::World(WorldOptions options)
    : options_(std::move(options)),
      kept_(std::make_unique<Scene>("Kept", -1)),
      active_(std::make_unique<Scene>("", -1)),
      random_(options_.seed) {
    assert(!gCurrent && "only one World at a time: destroy the previous one first");
    gCurrent = this;
}

World::~World() {
    tearingDown_ = true;
    // Every object gets its Disabled and Destroyed, as at any other destroy.
    for (Scene* scene : {active_.get(), kept_.get()}) {
        // In scene order; a Destroyed callback may make objects, so until none is left.
        for (scene->Compact(); !scene->objects_.empty(); scene->Compact())
            for (std::size_t i = 0; i < scene->objects_.size(); ++i)
                if (SceneObject* o = scene->objects_[i].get()) DestroyNow(o->transform().root().object());
    }
    // Objects went first, so their last callbacks could still reach the sequences, calls and
    // subsystems that are dropped from here on.
    sequences_.StopAll();
    calls_.clear();
    while (!subsystems_.empty()) {
        // Newest first; one being destroyed is no longer found.
        subsystemsBySlot_[subsystems_.back().slot] = nullptr;
        subsystems_.pop_back();
    }
    // Cleared after the subsystems are gone, so World::Current still works inside their
    // destructors.
    gCurrent = nullptr;
}

// The counter is shared by all worlds of the process and a number is never handed out twice, so a
// slot means the same subsystem index in a later world.
std::size_t World::NewSubsystemSlot() {
    static std::atomic<std::size_t> next{0};
    return next++;
}

World& World::Current() {
    assert(gCurrent && "no World exists: create an engine::World before using the engine");
    return *gCurrent;
}

bool World::Exists() { return gCurrent != nullptr; }

// ---------------------------------------------------------------- scenes

void World::SetBuildTable(std::vector<SceneDefinition> table) { buildTable_ = std::move(table); }

// The first match wins when names repeat; -1 means none.
int World::IndexOfScene(std::string_view name) const {
    for (std::size_t i = 0; i < buildTable_.size(); ++i)
        if (buildTable_[i].name == name) return static_cast<int>(i);
    return -1;
}

// Only records the request; Frame builds the scene at its end. A later valid request replaces an
// earlier one, while a bad index is logged and leaves the earlier one standing.
void World::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= SceneCount()) {
        Log::Error("cannot load scene {}: the build table has scenes 0 to {}", buildIndex,
                   SceneCount() - 1);
        return;
    }
    pendingLoad_ = buildIndex;
}

void World::LoadScene(std::string_view name) {
    int index = IndexOfScene(name);
    if (index < 0) {
        Log::Error("cannot load scene '{}': no scene of that name in the build table", name);
        return;
    }
    pendingLoad_ = index;
}

// Builds at once, without waiting for the end of a frame.
void World::StartScene(int buildIndex) {
    assert(buildIndex >= 0 && buildIndex < SceneCount() && "StartScene: no such build index");
    BuildScene(buildIndex);
}

void World::BuildScene(int buildIndex) {
    // The old scene goes first, then the new one is made.
    std::vector<Ref<SceneObject>> old;
    // Held as Refs because destroying one root takes its descendants along, and these come up
    // later in the same list.
    for (const auto& o : active_->objects()) old.emplace_back(o.get());
    for (auto& r : old)
        if (SceneObject* o = r.get()) DestroyNow(o->transform().root().object());
    // Carries out destroys that the callbacks above asked for, before the old scene is replaced.
    FlushDestroys();
    // A reference into the table, in use until the build returns, so the table must not be
    // replaced during a build.
    const SceneDefinition& def = buildTable_[static_cast<std::size_t>(buildIndex)];
    active_ = std::make_unique<Scene>(def.name, buildIndex);
    ++scenesBuilt_;
    // Holds back Created and Enabled until the whole scene exists, so they can find objects built
    // later than their own.
    Assemble([&] { def.build(*this); });
}

SceneObject* World::Find(std::string_view name) const {
    // The active scene is searched before the kept one, so its object wins when both have the
    // name.
    for (const Scene* scene : {active_.get(), kept_.get()})
        for (const auto& o : scene->objects_)
            if (o && o->name == name && o->activeInHierarchy() && !o->hiddenFromListing) return o.get();
    return nullptr;
}

// ---------------------------------------------------------------- objects

SceneObject& World::CreateObject(std::string name, Transform* parent) {
    Scene& scene = parent ? parent->object().scene() : *active_;
    auto made = std::make_unique<SceneObject>(SceneObject::Key{}, *this, scene, std::move(name));
    SceneObject& o = *made;
    scene.Add(std::move(made));
    // Inside Assemble the object is marked not awake, which makes Refresh ignore its behaviours
    // until the build is over.
    if (assembling_ > 0) {
        o.awake_ = false;
        assembled_.emplace_back(o);
    }
    // Keeps the fresh local pose, so the object starts at its parent's origin. The call also makes
    // it inactive in the hierarchy when the parent is.
    if (parent) o.transform().SetParent(parent, false);
    return o;
}

// Calls may nest; only the outermost one goes on to wake what was made.
void World::Assemble(const std::function<void()>& build) {
    ++assembling_;
    build();
    if (--assembling_ > 0) return;
    // Moved out first, since callbacks run by Wake may call Assemble again and fill the list anew.
    auto made = std::move(assembled_);
    assembled_.clear();
    // All objects are marked awake before the first callback. With one pass, a Created that
    // enables a behaviour on a later object would be ignored by Refresh.
    for (auto& r : made)
        if (SceneObject* o = r.get()) o->awake_ = true;
    for (auto& r : made)
        if (SceneObject* o = r.get()) Wake(*o);
}

// On an inactive object nothing happens, so its behaviours get Created only when it is first
// activated.
void World::Wake(SceneObject& object) {
    if (!object.activeInHierarchy_) return;
    std::vector<Ref<Behaviour>> list;
    for (const auto& c : object.components_)
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) list.emplace_back(b);
    for (auto& r : list)
        if (Behaviour* b = r.get()) Refresh(*b);
}

void World::Attach(SceneObject& object, std::unique_ptr<Component> component) {
    component->object_ = &object;
    // Taken before the move; the component itself stays at the same address.
    Component& c = *component;
    object.components_.push_back(std::move(component));
    ++object.componentsVersion_;
    if (auto* b = dynamic_cast<Behaviour*>(&c)) {
        // The slot is the index into both tables, which must grow together. The byte starts at 0,
        // so neither Frame nor PhysicsStep is called before FirstFrame has run.
        b->slot_ = behaviours_.size();
        behaviours_.push_back(b);
        dispatch_.push_back(0);
        Refresh(*b);
    }
}

void World::Destroy(SceneObject& object, float delay) {
    if (delay > 0) {
        // The Ref tells whether the target still lives; the plain pointer beside it keeps the type
        // for the later call. The object does not count as queued until the delay is over.
        timedDestroys_.push_back({Ref<Tracked>(&object), &object, nullptr, gameTime() + delay});
        return;
    }
    if (object.destroyQueued_) return;
    object.destroyQueued_ = true;
    destroyQueue_.emplace_back(object);
}

void World::Destroy(Component& component, float delay) {
    if (delay > 0) {
        timedDestroys_.push_back({Ref<Tracked>(&component), nullptr, &component, gameTime() + delay});
        return;
    }
    if (component.destroyQueued_) return;
    component.destroyQueued_ = true;
    // Counted already here, because GetComponent skips a queued component from now on; the removal
    // itself counts again.
    ++component.object().componentsVersion_;
    componentDestroyQueue_.emplace_back(component);
}

void World::KeepAcrossLoads(SceneObject& object) {
    // The whole tree moves from its root, so parent and children do not end up in different
    // scenes.
    SceneObject& root = object.transform().root().object();
    if (&root.scene() == kept_.get()) return;
    MoveToScene(root, *kept_);
}

void World::MoveToScene(SceneObject& object, Scene& to) {
    to.Add(TakeFromScene(object));
    for (Transform* child : std::vector<Transform*>(object.transform().children()))
        MoveToScene(child->object(), to);
}

std::unique_ptr<SceneObject> World::TakeFromScene(SceneObject& object) {
    return object.scene_->Take(object);
}

// ---------------------------------------------------------------- lifecycle

void World::SetActive(SceneObject& object, bool active) {
    if (object.activeSelf_ == active) return;
    object.activeSelf_ = active;
    RefreshActivation(object);
}

// Works from the parent's cached flag, so parents must be settled before children, as the
// recursion does. Switching on an object under an inactive parent changes only activeSelf_: the
// result stays false and the walk ends here.
void World::RefreshActivation(SceneObject& object) {
    Transform* parent = object.transform().parent();
    bool now = object.activeSelf_ && (!parent || parent->object().activeInHierarchy_);
    if (now == object.activeInHierarchy_) return;
    // Set before the callbacks, which read it through Refresh.
    object.activeInHierarchy_ = now;
    Wake(object);
    if (!now) {
        // Wake only handles objects that are active; switch the rest off here.
        std::vector<Ref<Behaviour>> list;
        for (const auto& c : object.components_)
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) list.emplace_back(b);
        for (auto& r : list)
            if (Behaviour* b = r.get()) Refresh(*b);
    }
    for (Transform* child : std::vector<Transform*>(object.transform().children()))
        RefreshActivation(child->object());
}

void World::SetEnabled(Behaviour& behaviour, bool enabled) {
    if (behaviour.enabled_ == enabled) return;
    behaviour.enabled_ = enabled;
    Refresh(behaviour);
}

// Brings one behaviour up to date and can be re-entered from its own callbacks. Each flag is
// therefore set before the call it stands for, so a nested Refresh does not make that call twice.
void World::Refresh(Behaviour& b) {
    SceneObject& o = b.object();
    if (!o.awake_ || b.destroyed_) return;
    // Sequences stop when the object is inactive, not when only the behaviour is disabled. Created
    // likewise needs an active object but not an enabled behaviour.
    if (!o.activeInHierarchy_) {
        sequences_.StopHostedBy(b);
    } else if (!b.created_) {
        b.created_ = true;
        b.Created();
        if (b.destroyed_) return;
    }
    // Worked out after Created, which may have changed the inputs: a behaviour that disables
    // itself there gets neither Enabled nor Disabled.
    bool should = b.created_ && b.enabled_ && o.activeInHierarchy_ && !b.destroyed_;
    if (should && !b.activeAndEnabled_) {
        b.activeAndEnabled_ = true;
        UpdateDispatch(b);
        b.Enabled();
        if (!b.firstFrameDone_) QueueFirstFrame(b);
    } else if (!should && b.activeAndEnabled_) {
        b.activeAndEnabled_ = false;
        UpdateDispatch(b);
        b.Disabled();
    }
}

// The flag keeps a behaviour that is switched off and on again before the next pass from being
// queued twice.
void World::QueueFirstFrame(Behaviour& b) {
    if (b.firstFrameQueued_) return;
    b.firstFrameQueued_ = true;
    firstFrameQueue_.emplace_back(b);
}

void World::RunFirstFrames() {
    // Behaviours enabled by a FirstFrame get theirs in the same pass.
    for (std::size_t i = 0; i < firstFrameQueue_.size(); ++i) {
        Behaviour* b = firstFrameQueue_[i].get();
        if (!b || b->firstFrameDone_) continue;
        // Cleared before the activity test, so a skipped behaviour can enter the queue again.
        b->firstFrameQueued_ = false;
        if (!b->activeAndEnabled_) continue;  // queued again when it is next enabled
        b->firstFrameDone_ = true;
        // From here the behaviour takes Frame and PhysicsStep, so both can reach it in this same
        // frame.
        UpdateDispatch(*b);
        b->FirstFrame();
    }
    firstFrameQueue_.clear();
}

// ---------------------------------------------------------------- destroying

void World::FlushDestroys() {
    double now = gameTime();
    for (std::size_t i = 0; i < timedDestroys_.size();) {
        TimedDestroy& t = timedDestroys_[i];
        // The target is already gone, so the entry is dropped. After an erase the index stays,
        // since the next entry has moved into its place.
        if (!t.target) {
            timedDestroys_.erase(timedDestroys_.begin() + static_cast<std::ptrdiff_t>(i));
        } else if (now + timing::kTimeSlack >= t.dueAt) {
            // Copied, because the erase shifts other entries into the place that t refers to.
            TimedDestroy due = t;
            timedDestroys_.erase(timedDestroys_.begin() + static_cast<std::ptrdiff_t>(i));
            if (due.object)
                Destroy(*due.object);
            else
                Destroy(*due.component);
        } else {
            ++i;
        }
    }
    // Destroyed callbacks may ask for more destroys: run until none are left.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        // Moved aside so that callbacks can queue more while this batch is walked; the outer loop
        // picks those up. A component whose object went in the batch before reads as null.
        auto objects = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& r : objects)
            if (SceneObject* o = r.get()) DestroyNow(*o);
        auto components = std::move(componentDestroyQueue_);
        componentDestroyQueue_.clear();
        for (auto& r : components)
            if (Component* c = r.get()) DestroyComponentNow(*c);
    }
    // Closes the gaps left by Unregister, in order, so behaviours keep their calling order. With
    // A, null, C the behaviour C moves to slot 1, and its byte and slot_ move with it.
    if (removedBehaviours_ > 0) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < behaviours_.size(); ++i) {
            if (!behaviours_[i]) continue;
            behaviours_[kept] = behaviours_[i];
            dispatch_[kept] = dispatch_[i];
            behaviours_[kept]->slot_ = kept;
            ++kept;
        }
        behaviours_.resize(kept);
        dispatch_.resize(kept);
        removedBehaviours_ = 0;
    }
}

// Takes an object and everything under it out of the world. Its own callbacks run before those of
// its children, but its memory goes after theirs.
void World::DestroyNow(SceneObject& object) {
    Ref<SceneObject> alive(object);
    object.destroyQueued_ = true;
    std::vector<Ref<Behaviour>> list;
    for (const auto& c : object.components_)
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) list.emplace_back(b);
    // Marked on all behaviours before the first callback, so a Disabled that tries to enable a
    // neighbour on this object has no effect: Refresh returns early.
    for (auto& r : list) r->destroyed_ = true;
    for (auto& r : list) {
        Behaviour* b = r.get();
        if (!b) continue;
        sequences_.StopHostedBy(*b);
        if (b->activeAndEnabled_) {
            b->activeAndEnabled_ = false;
            UpdateDispatch(*b);
            b->Disabled();
        }
    }
    // A separate pass, so every behaviour of the object has been switched off before the first
    // Destroyed. One that never got Created gets no Destroyed.
    for (auto& r : list)
        if (Behaviour* b = r.get(); b && b->created_) b->Destroyed();
    // The callbacks may have removed the object already.
    if (!alive) return;
    // Walks a copy, since each child erases itself from its parent's list.
    for (Transform* child : std::vector<Transform*>(object.transform().children()))
        DestroyNow(child->object());
    // Must come before the object is freed, or the tables would keep pointers to dead behaviours.
    for (auto& r : list)
        if (Behaviour* b = r.get()) Unregister(*b);
    if (Transform* parent = object.transform().parent_) {
        auto& siblings = parent->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &object.transform()),
                       siblings.end());
        object.transform().parent_ = nullptr;
        object.transform().Changed();
    }
    // Frees the object with its components and leaves a hole in the scene's list.
    TakeFromScene(object).reset();
}

void World::DestroyComponentNow(Component& component) {
    // Fetched first, because the object is still needed after the component is freed.
    SceneObject& object = component.object();
    if (auto* b = dynamic_cast<Behaviour*>(&component)) {
        b->destroyed_ = true;
        sequences_.StopHostedBy(*b);
        if (b->activeAndEnabled_) {
            b->activeAndEnabled_ = false;
            UpdateDispatch(*b);
            b->Disabled();
        }
        if (b->created_) b->Destroyed();
        Unregister(*b);
    }
    auto& list = object.components_;
    // Searched only after the callbacks, which may have added components and moved the entries.
    auto it = std::find_if(list.begin(), list.end(),
                           [&](const std::unique_ptr<Component>& p) { return p.get() == &component; });
    if (it != list.end()) list.erase(it);
    ++object.componentsVersion_;
}

// Empties the slot without shifting others, so frame loops in progress keep their place; the zero
// byte makes them skip it. A second call finds the slot no longer its own and does not count it
// twice.
void World::Unregister(Behaviour& b) {
    if (b.slot_ < behaviours_.size() && behaviours_[b.slot_] == &b) {
        behaviours_[b.slot_] = nullptr;
        dispatch_[b.slot_] = 0;
        ++removedBehaviours_;
    }
}

// Recomputes the byte from scratch. An active behaviour past its FirstFrame whose noFrame_ is set
// keeps only the physics bit.
void World::UpdateDispatch(const Behaviour& b) {
    if (b.slot_ >= behaviours_.size() || behaviours_[b.slot_] != &b) return;
    std::uint8_t calls = 0;
    if (b.activeAndEnabled_ && b.firstFrameDone_) {
        if (!b.noFrame_) calls |= kCallsFrame;
        if (!b.noPhysicsStep_) calls |= kCallsPhysicsStep;
    }
    dispatch_[b.slot_] = calls;
}

std::size_t World::behaviourCount() const { return behaviours_.size() - removedBehaviours_; }

// ---------------------------------------------------------------- delayed calls

void World::ScheduleCall(Behaviour& b, float seconds, const Behaviour::OperationKey& key,
                         std::function<void()> call) {
    // A negative delay counts as 0. The frame number keeps the call out of the current frame, and
    // the running order number settles ties.
    calls_.push_back({Ref<Behaviour>(b), key, gameTime() + std::max(0.0f, seconds), frameCount_,
                      callOrder_++, std::move(call)});
}

void World::CancelCalls(const Behaviour& b, const Behaviour::OperationKey& key) {
    calls_.erase(std::remove_if(calls_.begin(), calls_.end(),
                                [&](const DelayedCall& c) {
                                    return c.target.get() == &b && c.key == key;
                                }),
                 calls_.end());
}

bool World::HasCall(const Behaviour& b, const Behaviour::OperationKey& key) const {
    return std::any_of(calls_.begin(), calls_.end(), [&](const DelayedCall& c) {
        return c.target.get() == &b && c.key == key;
    });
}

void World::RunDelayedCalls() {
    std::vector<DelayedCall> due;
    std::vector<DelayedCall> waiting;
    for (auto& c : calls_) {
        if (!c.target) continue;  // gone with its object
        // Both tests must hold: a call with delay 0 made in frame 10 runs in frame 11 at the
        // earliest.
        if (frameCount_ > c.frame && time_ + timing::kTimeSlack >= c.dueAt)
            due.push_back(std::move(c));
        else
            waiting.push_back(std::move(c));
    }
    // Put back before anything runs, so calls scheduled by the due ones are added to this list and
    // wait for a later frame.
    calls_ = std::move(waiting);
    std::stable_sort(due.begin(), due.end(), [](const DelayedCall& a, const DelayedCall& b) {
        return a.dueAt != b.dueAt ? a.dueAt < b.dueAt : a.order < b.order;
    });
    // Tested again, since an earlier call may have destroyed this target.
    for (auto& c : due)
        if (c.target) c.call();
}

// ---------------------------------------------------------------- the frame

int World::AddHook(Stage stage, std::function<void(float)> fn) {
    hooks_.push_back({nextHookId_, stage, std::move(fn)});
    return nextHookId_++;
}

void World::RemoveHook(int id) {
    hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), [id](const Hook& h) { return h.id == id; }),
                 hooks_.end());
}

void World::RunStage(Stage stage, float dt) {
    // Runs copies, so hooks may add or remove hooks; the change counts from the next run of the
    // stage.
    std::vector<std::function<void(float)>> run;
    for (const Hook& h : hooks_)
        if (h.stage == stage) run.push_back(h.fn);
    for (auto& fn : run) fn(dt);
}

// During a physics step both clocks report fixed time, so code shared by Frame and PhysicsStep
// reads the right one.
float World::frameTime() const { return inPhysicsStep_ ? options_.fixedStep : frameTime_; }
double World::gameTime() const { return inPhysicsStep_ ? fixedTime_ : time_; }

void World::RunPhysicsSteps() {
    // Time left over is carried to the next frame: with a step of 0.02, a frame of 0.05 gives two
    // steps and leaves 0.01. The cap limits how many steps one long frame can cause.
    accumulator_ += std::min(frameTime_, options_.maximumFrameTime);
    const double step = options_.fixedStep;
    // The small allowance lets a step that is due run despite round-off, and a step of 0 runs none
    // instead of looping forever.
    while (step > 0 && accumulator_ + 1e-7 >= step) {
        accumulator_ -= step;
        fixedTime_ += step;
        inPhysicsStep_ = true;
        sequences_.SetClock(frameCount_, fixedTime_);
        // The size is read anew each turn because callbacks may attach behaviours. Those start
        // with a zero byte and are passed over.
        for (std::size_t i = 0; i < dispatch_.size(); ++i) {
            if (!(dispatch_[i] & kCallsPhysicsStep)) continue;
            Behaviour* b = behaviours_[i];
            b->PhysicsStep();
            // Only the empty PhysicsStep here sets the flag (a behaviour gone
            // meanwhile has left its slot).
            if (i < behaviours_.size() && behaviours_[i] == b && b->noPhysicsStep_) dispatch_[i] &= static_cast<std::uint8_t>(~kCallsPhysicsStep);
        }
        RunStage(Stage::Physics, options_.fixedStep);
        inPhysicsStep_ = false;
    }
    // Back to frame time for the waits begun later in this frame.
    sequences_.SetClock(frameCount_, time_);
}

void World::Frame() { Frame(options_.frameTime); }

void World::Frame(float unscaledSeconds) {
    ++frameCount_;
    unscaledFrameTime_ = unscaledSeconds;
    // A time scale of 0.5 turns 0.02 real seconds into 0.01 of game time; at 0 game time and
    // physics stand still while Frame is still called.
    frameTime_ = unscaledSeconds * timeScale_;
    time_ += frameTime_;
    realTime_ += unscaledSeconds;
    sequences_.SetClock(frameCount_, time_);

    mainThread_.Drain();
    // First frames before input: a press in a scene's first frame reaches the
    // listeners that subscribe in their FirstFrame.
    RunFirstFrames();
    input_.BeginFrame();
    if (inputSource_) inputSource_->Poll(input_, frameCount_, realTime_);
    RunStage(Stage::Input, frameTime_);

    RunPhysicsSteps();

    for (std::size_t i = 0; i < dispatch_.size(); ++i) {
        if (!(dispatch_[i] & kCallsFrame)) continue;
        Behaviour* b = behaviours_[i];
        b->Frame();
        if (i < behaviours_.size() && behaviours_[i] == b && b->noFrame_) dispatch_[i] &= static_cast<std::uint8_t>(~kCallsFrame);  // the empty Frame here
    }

    // Sequences and delayed calls come after the Frame callbacks and before Render, so what they
    // change is in place for this frame's rendering.
    sequences_.ResumeDue(frameCount_, time_);
    RunDelayedCalls();
    RunStage(Stage::Tweens, frameTime_);
    RunStage(Stage::Animation, frameTime_);
    RunStage(Stage::CameraRig, frameTime_);
    RunStage(Stage::Render, frameTime_);
    sequences_.ResumeEndOfFrame(frameCount_, time_);
    FlushDestroys();

    if (pendingLoad_ >= 0) {
        int index = pendingLoad_;
        // Cleared before the build, so a LoadScene called by the new scene's callbacks survives
        // until the end of the next frame.
        pendingLoad_ = -1;
        BuildScene(index);
    }
}

void World::RunFrames(int count) {
    for (int i = 0; i < count; ++i) Frame();
}

void World::RunFor(float seconds) {
    // Counts real time, so it also ends when the time scale is 0. Whole frames are run: 0.1
    // seconds at 0.03 per frame takes four. The configured frame time must be above 0 for the loop
    // to end.
    double end = realTime_ + seconds - timing::kTimeSlack;
    while (realTime_ < end) Frame();
}

void World::SetFocus(bool focused) {
    std::vector<Ref<Behaviour>> list;
    for (Behaviour* b : behaviours_)
        if (b && b->activeAndEnabled_) list.emplace_back(b);
    for (auto& r : list)
        if (Behaviour* b = r.get()) b->FocusChanged(focused);
}

// ================================================================ SceneObject

SceneObject::SceneObject(Key, World& world, Scene& scene, std::string objectName)
    : name(std::move(objectName)), world_(&world), scene_(&scene), transform_(*this) {}

SceneObject::~SceneObject() {
    // Components go while the rest of the object is still whole, so their destructors can reach
    // it.
    components_.clear();
    // Unlinks both ways, so neither children nor parent keep a pointer to this transform.
    // DestroyNow has done this already; it matters for an object freed without it.
    for (Transform* child : transform_.children_) {
        child->parent_ = nullptr;
        child->Changed();
    }
    if (transform_.parent_) {
        auto& siblings = transform_.parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &transform_), siblings.end());
    }
}

void SceneObject::SetActive(bool active) { world_->SetActive(*this, active); }
void SceneObject::KeepAcrossLoads() { world_->KeepAcrossLoads(*this); }
void SceneObject::Attach(std::unique_ptr<Component> component) {
    world_->Attach(*this, std::move(component));
}
// An object moved under an inactive parent is switched off with its subtree, and on again when
// moved out.
void SceneObject::ParentChanged() { world_->RefreshActivation(*this); }

// ================================================================ Component, Behaviour

Component::~Component() = default;
Transform& Component::transform() const { return object_->transform(); }
World& Component::world() const { return object_->world(); }
const std::string& Component::name() const { return object_->name; }
bool Component::CompareTag(std::string_view tag) const { return object_->CompareTag(tag); }

void Behaviour::SetEnabled(bool enabled) { world().SetEnabled(*this, enabled); }

SequenceHandle Behaviour::StartSequence(Sequence sequence) {
    // The sequence is dropped without running even its first part, and the caller gets a handle
    // that reads as not running.
    if (!object().activeInHierarchy()) {
        Log::Error("cannot start a timed sequence on '{}': its object is inactive; activate it first",
                   name());
        return {};
    }
    World& w = world();
    return w.sequences().Start(*this, std::move(sequence), w.frameCount(), w.gameTime());
}

void Behaviour::StopSequence(const SequenceHandle& handle) { world().sequences().Stop(handle); }
void Behaviour::StopAllSequences() { world().sequences().StopHostedBy(*this); }

void Behaviour::ScheduleCall(float seconds, const OperationKey& key, std::function<void()> call) {
    world().ScheduleCall(*this, seconds, key, std::move(call));
}
void Behaviour::CancelScheduled(const OperationKey& key) { world().CancelCalls(*this, key); }
bool Behaviour::IsScheduled(const OperationKey& key) const { return world().HasCall(*this, key); }

}  // namespace engine
