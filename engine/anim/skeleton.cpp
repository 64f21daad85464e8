/*
 * Gives each animated target a numbered slot and writes finished poses back to those targets. A
 * bone name is resolved through the name cache, then the mapped transforms, then a search under
 * the owner, and ends in the same slot as the transform itself. Slots are only appended, so the
 * numbers held by poses stay valid, and Apply uses them to reach each target and its rest value.
 */
#include "engine/anim/skeleton.h"

#include "engine/anim/pose.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"

namespace engine::anim {

Transform* Skeleton::FindBone(std::string_view name) const {
    // A mapping whose transform was destroyed is passed over, and the search by name takes its
    // place.
    if (auto it = mapped_.find(name); it != mapped_.end() && it->second) return it->second.get();
    return owner_->transform().Find(name);
}

void Skeleton::ReportMissing(std::string_view name) const {
    Log::Error(
        "animator on '{}': no bone '{}' among the objects under it; name a child object '{}' "
        "or map the bone with Skeleton::Map",
        owner_->object().name, name, name);
}

Transform* Skeleton::Bone(std::string_view name) {
    const int slot = SlotOf(name);
    return slot < 0 ? nullptr : slots_[static_cast<std::size_t>(slot)].transform.get();
}

void Skeleton::Map(std::string name, Transform& target) {
    // Drops the cached answer, a remembered miss included, so the next lookup sees the new
    // mapping. It has to come before name is moved from below.
    byName_.erase(name);
    mapped_[std::move(name)] = Ref<Transform>(target);
}

void Skeleton::Rebind() {
    // slots_ stays as it is: a transform found again gets its old slot, with the rest value from
    // before it was animated.
    byName_.clear();
}

int Skeleton::SlotOf(std::string_view bone) {
    auto it = byName_.find(bone);
    if (it != byName_.end()) {
        // A miss is remembered until Map or Rebind clears it, which saves a search and an error
        // line on each sample.
        if (it->second < 0) return -1;
        if (slots_[static_cast<std::size_t>(it->second)].transform) return it->second;
    }
    // Not met yet, or its transform was destroyed: look for it (again).
    Transform* found = FindBone(bone);
    const int slot = found ? SlotOf(*found) : -1;
    const bool reportedBefore = it != byName_.end() && it->second < 0;
    if (it == byName_.end())
        byName_.emplace(std::string(bone), slot);
    else
        it->second = slot;
    if (slot < 0 && !reportedBefore) ReportMissing(bone);
    return slot;
}

int Skeleton::SlotOf(Transform& target) {
    // The slot of a destroyed transform reads null and matches nothing, so a replacement object
    // gets a new slot with its own rest values.
    for (std::size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].transform.get() == &target) return static_cast<int>(i);
    Slot s;
    s.transform = Ref<Transform>(target);
    s.restPosition = target.localPosition();
    s.restRotation = target.localRotation();
    s.restScale = target.localScale();
    slots_.push_back(std::move(s));
    return static_cast<int>(slots_.size() - 1);
}

int Skeleton::SlotOf(const FloatTarget& property) {
    // Transform slots hold a null property, so a null handle would match one of them in the loop
    // below.
    if (!property) return -1;
    for (std::size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].property == property) return static_cast<int>(i);
    Slot s;
    s.property = property;
    slots_.push_back(std::move(s));
    return static_cast<int>(slots_.size() - 1);
}

void Skeleton::Apply(const Pose& pose) const {
    for (const ChannelValue& c : pose.channels()) {
        if (c.slot < 0 || static_cast<std::size_t>(c.slot) >= slots_.size()) continue;
        const Slot& s = slots_[static_cast<std::size_t>(c.slot)];
        const float w = Clamp01(c.weight);
        if (c.channel == Channel::Value) {
            if (!s.property || !s.property->alive()) continue;
            const auto& rest = s.property->rest();
            // With rest 60, value 75 and w = 0.4 the setter receives 66; at w = 0 it receives 60.
            if (rest)
                s.property->Set(LerpUnclamped(*rest, c.vector.x, w));
            else if (w > 0)
                s.property->Set(c.vector.x);
            continue;
        }
        Transform* t = s.transform.get();
        if (!t) continue;
        switch (c.channel) {
            case Channel::Position:
                t->SetLocalPosition(Lerp(s.restPosition, c.vector, w));
                break;
            case Channel::Rotation:
                t->SetLocalRotation(rotation::Slerp(s.restRotation, c.rotation, w));
                break;
            case Channel::Scale:
                t->SetLocalScale(Lerp(s.restScale, c.vector, w));
                break;
            case Channel::Value:
                break;
        }
    }
}

}  // namespace engine::anim
