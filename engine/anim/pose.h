// A pose: animated values of bones and properties, as a clip samples them
// and as layers and fades blend them. Part of engine/anim/anim.h.
//
// Each value carries a weight in [0, 1]: how much of it lies over whatever is
// below (the layers under it, or the target's rest value). Clips write values
// of weight 1; fades and layer weights make them lighter.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/anim/float_property.h"
#include "engine/math/math.h"

namespace engine {
class Transform;
}

namespace engine::anim {

class Skeleton;

// Which value of a slot a channel animates.
enum class Channel : std::uint8_t {
    Position,  // local position of a transform
    Rotation,  // local rotation of a transform
    Scale,     // local scale of a transform
    Value,     // a float property (held in vector.x)
};

struct ChannelValue {
    int slot = -1;  // the skeleton's slot: a bone, another transform or a float property
    Channel channel = Channel::Position;
    float weight = 1;  // [0, 1]
    Vec3 vector{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
};

class Pose {
public:
    Pose() = default;
    // Writes by bone name or by target go through skeleton's slots; a pose
    // without a skeleton ignores them.
    // Room for a channel of each of the skeleton's slots is taken at once.
    explicit Pose(Skeleton& skeleton);

    // ------------------------------------------------ writing (weight 1)
    // Bones by name: an unknown bone is reported once by the skeleton and skipped.
    void SetRotation(std::string_view bone, const Quat& localRotation);
    void SetEulerAngles(std::string_view bone, const Vec3& localDegrees);
    void SetPosition(std::string_view bone, const Vec3& localPosition);
    void SetScale(std::string_view bone, const Vec3& localScale);
    // Any transform (a bone or not).
    void SetLocalPosition(Transform& target, const Vec3& localPosition);
    void SetLocalRotation(Transform& target, const Quat& localRotation);
    void SetLocalScale(Transform& target, const Vec3& localScale);
    void SetValue(const FloatTarget& property, float value);
    // Writes a channel as it is (weight included), replacing one of the same slot and channel.
    void Set(const ChannelValue& value);

    // ------------------------------------------------ reading
    const ChannelValue* Find(int slot, Channel channel) const;
    const std::vector<ChannelValue>& channels() const { return channels_; }
    bool empty() const { return channels_.empty(); }
    // Keeps the room taken, so a pose used frame after frame allocates once.
    void Clear();
    // Clears the pose and makes it write through skeleton.
    void Reset(Skeleton& skeleton);
    Skeleton* skeleton() const { return skeleton_; }

    // ------------------------------------------------ blending
    // out = t of the way from `from` to `to` (t in [0, 1]). A channel that
    // only one side animates counts as "whatever lies below" on the other,
    // so it fades in or out against the layers under it or its rest value.
    static void Mix(const Pose& from, const Pose& to, float t, Pose& out);
    // Lays `above` over this pose with opacity `weight` ([0, 1]), on the
    // channels `above` animates only. A channel that shows nothing over
    // nothing is kept at weight 0: its target goes back to its rest value.
    void Overlay(const Pose& above, float weight);

private:
    ChannelValue* FindMutable(int slot, Channel channel);
    void Write(int slot, Channel channel, const Vec3& vector, const Quat& rotation);
    // Appends a channel the pose does not have yet.
    void Push(const ChannelValue& value);

    Skeleton* skeleton_ = nullptr;
    std::vector<ChannelValue> channels_;
    // Where each (slot, channel) of a slot >= 0 sits: channels_ index + 1 at
    // slot * kChannels + channel, 0 for none. Finding a channel is one read
    // instead of a walk over the pose; channels_ keeps the order of writing.
    static constexpr std::size_t kChannels = 4;
    std::vector<std::uint32_t> where_;
};

}  // namespace engine::anim
