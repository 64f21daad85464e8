// A pose finds its channels through an index by (slot, channel); these check
// it against a plain list searched from the front, over runs of writes,
// clears, mixes, overlays and copies into poses that are used again.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/anim/anim.h"

namespace {

using engine::anim::Channel;
using engine::anim::ChannelValue;
using engine::anim::Pose;

// The reference: the channels in order of writing, found by walking them.
const ChannelValue* Walk(const std::vector<ChannelValue>& list, int slot, Channel channel) {
    for (const ChannelValue& c : list)
        if (c.slot == slot && c.channel == channel) return &c;
    return nullptr;
}

// A repeated slot and channel replaces the old entry where it stands, so the list keeps the order
// of first writes. ExpectSame compares by position and therefore holds Pose::Set to the same
// order.
void Write(std::vector<ChannelValue>& list, const ChannelValue& v) {
    for (ChannelValue& c : list)
        if (c.slot == v.slot && c.channel == v.channel) {
            c = v;
            return;
        }
    list.push_back(v);
}

void ExpectSame(const Pose& pose, const std::vector<ChannelValue>& list, int maxSlot) {
    ASSERT_EQ(pose.channels().size(), list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(pose.channels()[i].slot, list[i].slot) << i;
        EXPECT_EQ(pose.channels()[i].channel, list[i].channel) << i;
        EXPECT_EQ(pose.channels()[i].weight, list[i].weight) << i;
        EXPECT_EQ(pose.channels()[i].vector, list[i].vector) << i;
    }
    // Random writes slots from -1 to maxSlot, so -2 and the two slots past maxSlot must come back
    // as null from both searches.
    for (int slot = -2; slot <= maxSlot + 2; ++slot)
        for (Channel ch : {Channel::Position, Channel::Rotation, Channel::Scale, Channel::Value}) {
            const ChannelValue* found = pose.Find(slot, ch);
            const ChannelValue* expected = Walk(list, slot, ch);
            ASSERT_EQ(found != nullptr, expected != nullptr) << "slot " << slot;
            if (found) {
                // The two lists live in separate storage, so offsets from their starts are
                // compared, not pointers.
                EXPECT_EQ(found - pose.channels().data(), expected - list.data()) << "slot " << slot;
            }
        }
}

ChannelValue Random(std::mt19937& rng, int maxSlot) {
    ChannelValue v;
    v.slot = std::uniform_int_distribution<int>(-1, maxSlot)(rng);
    v.channel = static_cast<Channel>(std::uniform_int_distribution<int>(0, 3)(rng));
    v.weight = std::uniform_real_distribution<float>(0, 1)(rng);
    // The slot is repeated inside the vector, so a value filed under the wrong slot shows up in
    // the comparison.
    v.vector = {v.weight, static_cast<float>(v.slot), 1};
    return v;
}

TEST(Pose, FindsWhatAWalkOverItsChannelsFindsThroughWritesClearsMixesAndCopies) {
    constexpr int kMaxSlot = 40;  // past the room a fresh pose takes, so the index grows
    std::mt19937 rng(7);
    Pose a, b, mixed, copy;
    std::vector<ChannelValue> ra, rb;
    for (int round = 0; round < 300; ++round) {
        const int op = std::uniform_int_distribution<int>(0, 9)(rng);
        // Half of the draws are writes: 1 and 3 go to a; 0, 2 and 4 go to b.
        if (op < 5) {
            const ChannelValue v = Random(rng, kMaxSlot);
            Pose& p = op % 2 ? a : b;
            p.Set(v);
            Write(op % 2 ? ra : rb, v);
        } else if (op == 5) {
            a.Clear();
            ra.clear();
        } else if (op == 6) {
            // Mixed into a pose that held channels before.
            Pose::Mix(a, b, 0.25f, mixed);
            // The expected order is a's channels, then those only b has: slots 3, 5 in a and 5, 7
            // in b, all on one channel, give 3, 5, 7.
            std::vector<ChannelValue> rm;
            for (const ChannelValue& c : ra) rm.push_back(c);
            for (const ChannelValue& c : rb)
                if (!Walk(ra, c.slot, c.channel)) rm.push_back(c);
            ASSERT_EQ(mixed.channels().size(), rm.size());
            // The pose is compared with its own channel list, which tests the lookup without
            // predicting the blended numbers.
            ExpectSame(mixed, std::vector<ChannelValue>(mixed.channels()), kMaxSlot);
            for (std::size_t i = 0; i < rm.size(); ++i) EXPECT_EQ(mixed.channels()[i].slot, rm[i].slot);
        } else if (op == 7) {
            a.Overlay(b, 0.5f);
            // Blended values are taken from a itself; what is tested is that channels already in a
            // keep their place and new ones follow in b's order.
            for (const ChannelValue& c : rb) {
                if (ChannelValue* below = const_cast<ChannelValue*>(Walk(ra, c.slot, c.channel))) {
                    *below = *a.Find(c.slot, c.channel);
                } else {
                    ra.push_back(*a.Find(c.slot, c.channel));
                }
            }
        } else if (op == 8) {
            copy = a;
            ExpectSame(copy, ra, kMaxSlot);
            // Clearing the copy must leave a untouched, which the check at the end of the round
            // confirms.
            copy.Clear();
            ExpectSame(copy, {}, kMaxSlot);
        } else {
            std::swap(a, b);
            std::swap(ra, rb);
        }
        ExpectSame(a, ra, kMaxSlot);
        ExpectSame(b, rb, kMaxSlot);
        // A failed ASSERT inside ExpectSame leaves only that helper, so the test has to stop
        // itself here.
        if (HasFatalFailure()) return;
    }
}

}  // namespace
