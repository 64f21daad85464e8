// The world: scenes and their objects, time, input, randomness and the frame
// loop that drives every behaviour.
//
// One frame, in this order:
//   1. drain the main-thread queue (continuations posted by worker threads)
//   2. FirstFrame of behaviours that are active and enabled and have not had
//      it, so that a press in a scene's first frame reaches the listeners
//      they subscribe there
//   3. input: poll the input source, then the Input stage (UI buttons)
//   4. as many fixed steps as the accumulated scaled time asks for, each:
//      PhysicsStep of all behaviours -> the Physics stage (the physics step,
//      then trigger and collision callbacks)
//   5. Frame of all behaviours
//   6. resume timed sequences waiting for the next frame or for seconds
//   7. due delayed calls
//   8. the Tweens stage, 9. the Animation stage, 10. the CameraRig stage,
//   11. the Render stage
//   12. resume sequences waiting for the end of the frame
//   13. destroy: due timed destructions, then every queued destroy
//   14. a pending scene load: the old scene's objects are destroyed and the
//       new scene is built; its objects are created and enabled in scene
//       order, and get their FirstFrame at the start of the next frame.
//
// Callbacks always iterate in creation order, never by pointer, so runs
// repeat exactly. Changes made during a callback pass (new objects, destroys,
// scene loads) are picked up after it, never in the middle.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/input.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/platform.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/core/sequence.h"

namespace engine {

class World;

// A scene: the objects of one level or screen, made by its build function.
class Scene {
public:
    const std::string& name() const { return name_; }
    // Index in the build table; -1 for the kept scene.
    int buildIndex() const { return buildIndex_; }
    const std::vector<std::unique_ptr<SceneObject>>& objects() const {
        Compact();
        return objects_;
    }
    // The first object with this name (not hidden from listing), or null.
    SceneObject* Find(std::string_view name) const;

    Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}

private:
    friend class World;
    void Add(std::unique_ptr<SceneObject> object);
    std::unique_ptr<SceneObject> Take(SceneObject& object);
    // Closes the holes that taken objects left, keeping the order.
    void Compact() const;

    std::string name_;
    int buildIndex_;
    // A taken object leaves a hole (null) until the next Compact, so that
    // destroying n objects costs n, not n squared.
    mutable std::vector<std::unique_ptr<SceneObject>> objects_;
    mutable std::size_t holes_ = 0;
};

// One row of the build table.
struct SceneDefinition {
    std::string name;
    // Makes the scene's objects with world.CreateObject, in scene order.
    std::function<void(World& world)> build;
};

// The points of a frame where engine modules hook in (see the frame order).
enum class Stage { Input, Physics, Tweens, Animation, CameraRig, Render };

// An engine module that lives as long as the world (physics, tweens, stores,
// ...), made on first use by World::Subsystem<T>().
class WorldSubsystem {
public:
    virtual ~WorldSubsystem() = default;
};

struct WorldOptions {
    std::uint64_t seed = 0;
    // Frame time of World::Frame(): fixed at 1/60 s in headless runs.
    float frameTime = 1.0f / 60.0f;
    float fixedStep = 0.02f;  // seconds of game time per physics step
    // The most scaled time one frame may feed the physics steps (seconds).
    float maximumFrameTime = 1.0f / 3.0f;
    // Where stores keep their files; the app passes DefaultDataDir("tumbleroll")
    // or --data-dir. Stores refuse to open without one.
    std::filesystem::path dataDir;
    // True only when dataDir is a temporary directory this process made for
    // the run and removes at exit (a sim ride, a screenshot): its stores then
    // write without syncing to disk. Syncing guards a save against a power
    // cut, which such a directory does not outlive anyway.
    bool dataDirIsThrowaway = false;
    // The platform the game believes it runs on (tests set iOS or Android).
    RuntimePlatform platform = RuntimePlatform::Desktop;
    // The UTC clock; empty reads the system clock (tests pin a moment).
    UtcClock utcClock;
};

class World {
public:
    explicit World(WorldOptions options = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world being run. There is one at a time.
    static World& Current();
    static bool Exists();

    // ----------------------------------------------------- scenes
    void SetBuildTable(std::vector<SceneDefinition> table);
    int SceneCount() const { return static_cast<int>(buildTable_.size()); }
    // Loads at the end of the current frame. An unknown index or name is
    // refused with an error line and the current scene stays.
    void LoadScene(int buildIndex);
    void LoadScene(std::string_view name);
    // Builds the scene at once (used to start a run, before the first frame).
    void StartScene(int buildIndex);
    Scene& ActiveScene() { return *active_; }
    const std::string& ActiveSceneName() const { return active_->name(); }
    int ActiveSceneIndex() const { return active_->buildIndex(); }
    Scene& KeptScene() { return *kept_; }
    // How many scenes have been built so far (StartScene and every load).
    std::uint64_t scenesBuilt() const { return scenesBuilt_; }
    // The first active object with this name in the active or the kept scene.
    SceneObject* Find(std::string_view name) const;

    // ----------------------------------------------------- objects
    // A new active object in the active scene (or in parent's scene).
    SceneObject& CreateObject(std::string name, Transform* parent = nullptr);
    // Runs build, then creates and enables the objects it made, in the order
    // it made them, so that they can find each other when they wake.
    void Assemble(const std::function<void()>& build);
    // Destroys at the end of this frame, or after `delay` seconds of scaled
    // game time whether or not the object is active.
    void Destroy(SceneObject& object, float delay = 0);
    void Destroy(Component& component, float delay = 0);

    // ----------------------------------------------------- running
    void Frame();                       // one frame of options.frameTime
    void Frame(float unscaledSeconds);  // one frame of the given length
    void RunFrames(int count);
    // Runs frames of options.frameTime until `seconds` of unscaled time passed.
    void RunFor(float seconds);
    // Tells every behaviour that the application gained or lost focus.
    void SetFocus(bool focused);

    // ----------------------------------------------------- time
    float frameTime() const;  // scaled seconds of this frame (the fixed step inside physics steps)
    float unscaledFrameTime() const { return unscaledFrameTime_; }
    float fixedStep() const { return options_.fixedStep; }
    void SetFixedStep(float seconds) { options_.fixedStep = seconds; }
    double gameTime() const;  // scaled seconds since start
    double realTime() const { return realTime_; }
    float timeScale() const { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    long long frameCount() const { return frameCount_; }
    bool inPhysicsStep() const { return inPhysicsStep_; }

    // ----------------------------------------------------- services of the loop
    InputState& input() { return input_; }
    void SetInputSource(std::unique_ptr<InputSource> source) { inputSource_ = std::move(source); }
    RandomGenerator& random() { return random_; }
    MainThreadQueue& mainThread() { return mainThread_; }
    const std::filesystem::path& dataDir() const { return options_.dataDir; }
    bool dataDirIsThrowaway() const { return options_.dataDirIsThrowaway; }
    const WorldOptions& options() const { return options_; }
    RuntimePlatform platform() const { return options_.platform; }
    void SetPlatform(RuntimePlatform platform) { options_.platform = platform; }
    UtcTime UtcNow() const { return options_.utcClock ? options_.utcClock() : std::chrono::system_clock::now(); }
    void SetUtcClock(UtcClock clock) { options_.utcClock = std::move(clock); }

    // Hooks fn into a stage; fn gets the stage's time step (the fixed step for
    // Physics, the scaled frame time otherwise). Returns an id for RemoveHook.
    int AddHook(Stage stage, std::function<void(float)> fn);
    void RemoveHook(int id);

    // The subsystem if something has made it, else null (makes nothing).
    template <class T>
    T* FindSubsystem() {
        const std::size_t slot = SubsystemSlot<T>();
        return slot < subsystemsBySlot_.size() ? static_cast<T*>(subsystemsBySlot_[slot]) : nullptr;
    }

    template <class T>
    T& Subsystem() {
        if (T* found = FindSubsystem<T>()) return *found;
        auto made = std::make_unique<T>(*this);
        T& ref = *made;
        const std::size_t slot = SubsystemSlot<T>();
        if (slot >= subsystemsBySlot_.size()) subsystemsBySlot_.resize(slot + 1, nullptr);
        subsystemsBySlot_[slot] = &ref;
        subsystems_.push_back({slot, std::move(made)});
        return ref;
    }

    // ----------------------------------------------------- used by the core
    void Attach(SceneObject& object, std::unique_ptr<Component> component);
    void SetActive(SceneObject& object, bool active);
    void RefreshActivation(SceneObject& object);
    void SetEnabled(Behaviour& behaviour, bool enabled);
    void KeepAcrossLoads(SceneObject& object);
    SequenceRunner& sequences() { return sequences_; }
    void ScheduleCall(Behaviour& b, float seconds, const Behaviour::OperationKey& key,
                      std::function<void()> call);
    void CancelCalls(const Behaviour& b, const Behaviour::OperationKey& key);
    bool HasCall(const Behaviour& b, const Behaviour::OperationKey& key) const;
    // Behaviours in dispatch (creation) order; null slots are removed ones.
    std::size_t behaviourCount() const;

private:
    struct DelayedCall {
        Ref<Behaviour> target;
        Behaviour::OperationKey key;
        double dueAt;
        long long frame;
        std::uint64_t order;
        std::function<void()> call;
    };
    struct TimedDestroy {
        Ref<Tracked> target;
        SceneObject* object;
        Component* component;
        double dueAt;
    };
    struct Hook {
        int id;
        Stage stage;
        std::function<void(float)> fn;
    };

    void RunStage(Stage stage, float dt);
    void Wake(SceneObject& object);
    void Refresh(Behaviour& b);
    void QueueFirstFrame(Behaviour& b);
    void RunFirstFrames();
    void RunPhysicsSteps();
    void RunDelayedCalls();
    void FlushDestroys();
    void DestroyNow(SceneObject& object);
    void DestroyComponentNow(Component& component);
    void Unregister(Behaviour& b);
    void UpdateDispatch(const Behaviour& b);
    void BuildScene(int buildIndex);
    void MoveToScene(SceneObject& object, Scene& to);
    std::unique_ptr<SceneObject> TakeFromScene(SceneObject& object);
    int IndexOfScene(std::string_view name) const;

    WorldOptions options_;
    std::vector<SceneDefinition> buildTable_;
    std::unique_ptr<Scene> kept_;
    std::unique_ptr<Scene> active_;
    int pendingLoad_ = -1;
    std::uint64_t scenesBuilt_ = 0;

    std::vector<Behaviour*> behaviours_;
    // Per slot of behaviours_, which callbacks it takes now (kCallsFrame,
    // kCallsPhysicsStep): the frame loops read these bytes in a row instead of
    // visiting every behaviour to read its flags.
    static constexpr std::uint8_t kCallsFrame = 1, kCallsPhysicsStep = 2;
    std::vector<std::uint8_t> dispatch_;
    std::size_t removedBehaviours_ = 0;
    std::vector<Ref<Behaviour>> firstFrameQueue_;
    int assembling_ = 0;
    std::vector<Ref<SceneObject>> assembled_;
    std::vector<Ref<SceneObject>> destroyQueue_;
    std::vector<Ref<Component>> componentDestroyQueue_;
    std::vector<TimedDestroy> timedDestroys_;
    std::vector<DelayedCall> calls_;
    std::uint64_t callOrder_ = 0;

    SequenceRunner sequences_;
    std::vector<Hook> hooks_;
    int nextHookId_ = 1;
    // Each subsystem type's slot, the same in every world of the process:
    // finding a subsystem is one read, not a walk comparing type names.
    template <class T>
    static std::size_t SubsystemSlot() {
        static const std::size_t slot = NewSubsystemSlot();
        return slot;
    }
    static std::size_t NewSubsystemSlot();
    struct MadeSubsystem {
        std::size_t slot;
        std::unique_ptr<WorldSubsystem> subsystem;
    };
    std::vector<MadeSubsystem> subsystems_;        // in the order they were made
    std::vector<WorldSubsystem*> subsystemsBySlot_;  // null: not made (or gone)

    InputState input_;
    std::unique_ptr<InputSource> inputSource_;
    RandomGenerator random_;
    MainThreadQueue mainThread_;

    long long frameCount_ = 0;
    double time_ = 0;
    double fixedTime_ = 0;
    double realTime_ = 0;
    double accumulator_ = 0;
    float frameTime_ = 0;
    float unscaledFrameTime_ = 0;
    float timeScale_ = 1;
    bool inPhysicsStep_ = false;
    bool tearingDown_ = false;
};

// The current world's clock.
struct Time {
    static float FrameTime() { return World::Current().frameTime(); }
    static float UnscaledFrameTime() { return World::Current().unscaledFrameTime(); }
    static float FixedStep() { return World::Current().fixedStep(); }
    static double GameTime() { return World::Current().gameTime(); }
    static double RealTime() { return World::Current().realTime(); }
    static float TimeScale() { return World::Current().timeScale(); }
    static void SetTimeScale(float scale) { World::Current().SetTimeScale(scale); }
    static long long FrameCount() { return World::Current().frameCount(); }
};

}  // namespace engine
