/*
 * Holds a sparse pose as a packed list of channel values, with a lookup table from slot and
 * channel to list position so that writes and blends avoid searching. The named setters turn a
 * bone, transform or property into a slot through the skeleton and store it at full weight. Mix
 * cross-fades two poses into a third, and Overlay lays one pose over another in place. Both match
 * channels by slot number, so the poses they combine must share one skeleton's numbering. Weights
 * record how much of a value is animated, leaving the remainder to whatever lies beneath.
 */
#include "engine/anim/pose.h"

#include <utility>

#include "engine/anim/skeleton.h"

namespace engine::anim {

namespace {

constexpr Quat kIdentity{1, 0, 0, 0};

// a laid toward b by s (s in [0, 1]): lerp for vectors, slerp for rotations.
void Blend(ChannelValue& a, const ChannelValue& b, float s) {
    // The channel of a alone picks the interpolation, so callers must pass two values of the same
    // channel.
    if (a.channel == Channel::Rotation)
        a.rotation = rotation::Slerp(a.rotation, b.rotation, s);
    else
        a.vector = Lerp(a.vector, b.vector, s);
}

}  // namespace

Pose::Pose(Skeleton& skeleton) : skeleton_(&skeleton) {
    channels_.reserve(skeleton.slotCount());
    where_.resize(skeleton.slotCount() * kChannels, 0);
}

void Pose::Clear() {
    // Zeroes just the table entries in use, so the cost follows the channels written, not the
    // skeleton's size. No bounds check is needed because Push has grown the table for these slots.
    for (const ChannelValue& c : channels_)
        if (c.slot >= 0) where_[static_cast<std::size_t>(c.slot) * kChannels + static_cast<std::size_t>(c.channel)] = 0;
    channels_.clear();
}

void Pose::Reset(Skeleton& skeleton) {
    // Must empty the table before the list goes: old entries would otherwise point slots of the
    // new skeleton at stale positions.
    Clear();
    skeleton_ = &skeleton;
}

void Pose::SetRotation(std::string_view bone, const Quat& localRotation) {
    if (skeleton_) Write(skeleton_->SlotOf(bone), Channel::Rotation, vec3::zero, localRotation);
}

void Pose::SetEulerAngles(std::string_view bone, const Vec3& localDegrees) {
    SetRotation(bone, rotation::Euler(localDegrees));
}

void Pose::SetPosition(std::string_view bone, const Vec3& localPosition) {
    if (skeleton_) Write(skeleton_->SlotOf(bone), Channel::Position, localPosition, kIdentity);
}

void Pose::SetScale(std::string_view bone, const Vec3& localScale) {
    if (skeleton_) Write(skeleton_->SlotOf(bone), Channel::Scale, localScale, kIdentity);
}

void Pose::SetLocalPosition(Transform& target, const Vec3& localPosition) {
    if (skeleton_) Write(skeleton_->SlotOf(target), Channel::Position, localPosition, kIdentity);
}

void Pose::SetLocalRotation(Transform& target, const Quat& localRotation) {
    if (skeleton_) Write(skeleton_->SlotOf(target), Channel::Rotation, vec3::zero, localRotation);
}

void Pose::SetLocalScale(Transform& target, const Vec3& localScale) {
    if (skeleton_) Write(skeleton_->SlotOf(target), Channel::Scale, localScale, kIdentity);
}

void Pose::SetValue(const FloatTarget& property, float value) {
    // The float travels in x, so Blend can treat it like a vector.
    if (skeleton_ && property)
        Write(skeleton_->SlotOf(property), Channel::Value, {value, 0, 0}, kIdentity);
}

void Pose::Write(int slot, Channel channel, const Vec3& vector, const Quat& rotation) {
    if (slot < 0) return;
    Set({slot, channel, 1.0f, vector, glm::normalize(rotation)});
}

void Pose::Set(const ChannelValue& value) {
    // Replaces the whole entry, weight included, and keeps its place in the list.
    if (ChannelValue* existing = FindMutable(value.slot, value.channel))
        *existing = value;
    else
        Push(value);
}

// Appends without looking for a duplicate; callers must know that the slot and channel are absent.
void Pose::Push(const ChannelValue& value) {
    channels_.push_back(value);
    if (value.slot < 0) return;
    const std::size_t at = static_cast<std::size_t>(value.slot) * kChannels + static_cast<std::size_t>(value.channel);
    if (at >= where_.size()) where_.resize((static_cast<std::size_t>(value.slot) + 1) * kChannels, 0);
    // Stored after the append, so this is position plus one: the first channel gets 1, and 0 stays
    // free to mean absent.
    where_[at] = static_cast<std::uint32_t>(channels_.size());
}

// The pointer is into channels_, so a later Push may invalidate it. Negative slots have no table
// entry and are searched linearly.
const ChannelValue* Pose::Find(int slot, Channel channel) const {
    if (slot >= 0) {
        const std::size_t at = static_cast<std::size_t>(slot) * kChannels + static_cast<std::size_t>(channel);
        if (at >= where_.size() || where_[at] == 0) return nullptr;
        return &channels_[where_[at] - 1];
    }
    for (const ChannelValue& c : channels_)
        if (c.slot == slot && c.channel == channel) return &c;
    return nullptr;
}

ChannelValue* Pose::FindMutable(int slot, Channel channel) {
    return const_cast<ChannelValue*>(std::as_const(*this).Find(slot, channel));
}

// With weights: (1 - t) * (wa * a + (1 - wa) * below) + t * (wb * b + (1 - wb) * below)
// = W * (a toward b by t * wb / W) + (1 - W) * below, W = (1 - t) * wa + t * wb.
void Pose::Mix(const Pose& from, const Pose& to, float t, Pose& out) {
    t = Clamp01(t);
    // Empties out before reading the inputs, so out must be neither from nor to.
    out.Clear();
    out.skeleton_ = to.skeleton_ ? to.skeleton_ : from.skeleton_;
    out.channels_.reserve(from.channels_.size() + to.channels_.size());
    for (const ChannelValue& a : from.channels_) {
        ChannelValue v = a;
        if (const ChannelValue* b = to.Find(a.slot, a.channel)) {
            // With weights 1 and 0.5 at t = 0.5, w is 0.75 and the value moves 0.25 / 0.75, a
            // third of the way to b. A zero w would divide by zero, hence the branch.
            const float w = (1 - t) * a.weight + t * b->weight;
            if (w > 0)
                Blend(v, *b, t * b->weight / w);
            else
                v = *b;
            v.weight = w;
        } else {
            v.weight = (1 - t) * a.weight;
        }
        out.Push(v);
    }
    for (const ChannelValue& b : to.channels_) {
        // Shared channels were already blended in the first pass; pushing them again would create
        // duplicates.
        if (from.Find(b.slot, b.channel)) continue;
        ChannelValue v = b;
        v.weight = t * b.weight;
        out.Push(v);
    }
}

// (1 - a) * (wb * below + (1 - wb) * rest) + a * above, a = weight * above's weight.
void Pose::Overlay(const Pose& above, float weight) {
    weight = Clamp01(weight);
    for (const ChannelValue& c : above.channels_) {
        const float a = weight * c.weight;
        ChannelValue* below = FindMutable(c.slot, c.channel);
        if (a <= 0) {
            // Nothing of it shows: what is below stays, else the rest value.
            if (!below) {
                // Keeps the channel listed at weight 0, so a reader of the pose still learns that
                // it is animated.
                ChannelValue v = c;
                v.weight = 0;
                Push(v);
            }
            continue;
        }
        if (below) {
            // Here a is above 0, so w is too for a non-negative weight below. With 0.5 below and a
            // = 0.5, w is 0.75 and the value moves two thirds toward the upper one.
            const float w = (1 - a) * below->weight + a;
            Blend(*below, c, a / w);
            below->weight = w;
        } else {
            ChannelValue v = c;
            v.weight = a;
            Push(v);
        }
    }
}

}  // namespace engine::anim
