// The things an animator drives: its bones, found by name among the objects
// under the animator's object, plus any other transform or float property a
// clip animates. Each gets a slot, with its rest value (what it was when the
// animator first met it), which is what a partly weighted animation blends
// toward. Part of engine/anim/anim.h.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/anim/float_property.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace engine {
class Component;
}

namespace engine::anim {

class Pose;

class Skeleton {
public:
    // The bones are looked for under owner's object.
    explicit Skeleton(const Component& owner) : owner_(&owner) {}
    Skeleton(const Skeleton&) = delete;
    Skeleton& operator=(const Skeleton&) = delete;

    // The bone of this name: the transform mapped to it, else the first
    // object under the owner (depth first) with that name. Null when there is
    // none; that is reported once per name with an error line.
    Transform* Bone(std::string_view name);
    // Uses target as the bone `name` (for a model whose object names differ
    // from the names the clips use).
    void Map(std::string name, Transform& target);
    // Forgets which transforms the names were found at and which names were
    // missing, to look again (after the model under the owner was rebuilt).
    // Bones whose transform was destroyed are looked for again on their own.
    void Rebind();

    // ------------------------------------------------ slots (used by poses)
    int SlotOf(std::string_view bone);  // -1: no such bone
    int SlotOf(Transform& target);
    int SlotOf(const FloatTarget& property);
    // Writes the pose to its targets: a value of weight w lands w of the way
    // from the target's rest value. Destroyed targets are skipped.
    void Apply(const Pose& pose) const;
    std::size_t slotCount() const { return slots_.size(); }

private:
    struct Slot {
        Ref<Transform> transform;
        FloatTarget property;
        Vec3 restPosition{0, 0, 0};
        Quat restRotation{1, 0, 0, 0};
        Vec3 restScale{1, 1, 1};
    };
    Transform* FindBone(std::string_view name) const;
    void ReportMissing(std::string_view name) const;

    const Component* owner_;
    std::vector<Slot> slots_;
    // Looked up by the string_view the clips pass, without making a string.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    std::unordered_map<std::string, int, NameHash, std::equal_to<>> byName_;  // -1: missing, reported
    std::map<std::string, Ref<Transform>, std::less<>> mapped_;
};

}  // namespace engine::anim
