// Components and behaviours.
//
// A component belongs to one scene object. A behaviour is a component with
// an `enabled` switch and lifecycle callbacks, which the world calls in this
// order (see world.h for where each falls in a frame):
//
//   Created     once, when its object is first active (even if not enabled)
//   Enabled     each time it becomes active and enabled
//   FirstFrame  once, at the start of the first frame it is active and
//               enabled, before its first PhysicsStep or Frame
//   PhysicsStep every fixed step while active and enabled
//   Frame       every frame while active and enabled
//   Disabled    each time it stops being active and enabled (also before
//               Destroyed)
//   Destroyed   once, when it or its object is destroyed, if Created ran
//
// plus TriggerEntered / TriggerLeft / Collided from the physics step and
// FocusChanged when the application gains or loses focus.
//
// Timed sequences (sequence.h) are hosted by a behaviour and stop when its
// object is deactivated or destroyed. Delayed calls (`CallAfter`) run an
// operation of the behaviour's own class after a delay of scaled game time;
// they keep running while the behaviour is disabled or its object inactive
// and die with the object.
#pragma once

#include <array>
#include <cassert>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/ref.h"
#include "engine/core/sequence.h"

namespace engine {

class SceneObject;
class Transform;
class World;
class Collider;    // engine/physics
struct Collision;  // engine/physics

class Component : public Tracked {
public:
    ~Component() override;

    SceneObject& object() const { return *object_; }
    Transform& transform() const;
    World& world() const;
    const std::string& name() const;
    bool CompareTag(std::string_view tag) const;
    template <class T>
    T* GetComponent() const;

protected:
    Component() = default;

private:
    friend class SceneObject;
    friend class World;
    SceneObject* object_ = nullptr;
    bool destroyQueued_ = false;
};

class Behaviour : public Component {
public:
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Active in the hierarchy, enabled, and created.
    bool isActiveAndEnabled() const { return activeAndEnabled_; }

    // ----------------------------------------------------- lifecycle
    virtual void Created() {}
    virtual void Enabled() {}
    virtual void FirstFrame() {}
    // A behaviour that does not override these runs the ones here once; they
    // note it, and the world passes it by from then on.
    virtual void PhysicsStep() { noPhysicsStep_ = true; }
    virtual void Frame() { noFrame_ = true; }
    virtual void Disabled() {}
    virtual void Destroyed() {}
    // Transient: do not keep the references past the call.
    virtual void TriggerEntered(Collider& /*other*/) {}
    virtual void TriggerLeft(Collider& /*other*/) {}
    virtual void Collided(const Collision& /*collision*/) {}
    virtual void FocusChanged(bool /*focused*/) {}

    // ----------------------------------------------------- timed sequences
    // Runs sequence at once up to its first wait, hosted by this behaviour.
    // Refused (with an error line) while the object is inactive.
    SequenceHandle StartSequence(Sequence sequence);
    void StopSequence(const SequenceHandle& handle);
    void StopAllSequences();

    // ----------------------------------------------------- delayed calls
    // Calls operation on this behaviour after `seconds` of scaled game time.
    template <class T>
    void CallAfter(float seconds, void (T::*operation)()) {
        static_assert(std::is_base_of_v<Behaviour, T>, "CallAfter takes an operation of a behaviour");
        T* self = dynamic_cast<T*>(this);
        assert(self && "CallAfter takes an operation of the calling behaviour's own class");
        ScheduleCall(seconds, KeyOf(operation), [self, operation] { (self->*operation)(); });
    }
    // Drops the pending delayed calls of operation.
    template <class T>
    void CancelCall(void (T::*operation)()) {
        CancelScheduled(KeyOf(operation));
    }
    template <class T>
    bool IsCallPending(void (T::*operation)()) const {
        return IsScheduled(KeyOf(operation));
    }

    using OperationKey = std::array<unsigned char, 2 * sizeof(void*)>;

private:
    friend class World;
    template <class T>
    static OperationKey KeyOf(void (T::*operation)()) {
        static_assert(sizeof operation == sizeof(OperationKey));
        OperationKey key{};
        std::memcpy(key.data(), &operation, sizeof operation);
        return key;
    }
    void ScheduleCall(float seconds, const OperationKey& key, std::function<void()> call);
    void CancelScheduled(const OperationKey& key);
    bool IsScheduled(const OperationKey& key) const;

    bool enabled_ = true;
    bool activeAndEnabled_ = false;
    bool created_ = false;
    bool firstFrameDone_ = false;
    bool noPhysicsStep_ = false;  // its PhysicsStep is the empty one here
    bool noFrame_ = false;        // its Frame is the empty one here
    bool firstFrameQueued_ = false;
    bool destroyed_ = false;
    std::size_t slot_ = 0;  // index in the world's dispatch list
};

}  // namespace engine
