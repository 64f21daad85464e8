// Tweens die with what they animate, and the transform tweens move, scale
// and turn the right pose.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tween_support.h"

using engine::DeltaAngle;
using engine::SceneObject;
using engine::Transform;
using engine::Vec3;
using engine::tween::Ease;
using engine::tween::Tween;
using test::TweenTest;
using test::Watched;
namespace rotation = engine::rotation;
namespace tween = engine::tween;

namespace {

// Stops tweens by destroying the object, transform or component they are bound to, and checks the
// poses that the transform tweens pass through and end on. Each test builds its objects in the
// fixture's world, starts tweens and then steps frames of 1/60 s, so 30 frames are half a second.
// Poses that go through a parent's transform or are sampled midway are compared with a tolerance,
// while end values the tween sets directly are compared exactly.
void ExpectNear(const Vec3& a, const Vec3& b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

}  // namespace

TEST_F(TweenTest, DiesSilentlyWhenItsOwnerIsDestroyed) {
    // ParentObject binds to the child like Object does, but the parent is what gets destroyed, so
    // it checks that death reaches the tween down the hierarchy.
    enum class Owner { Object, Transform, Behaviour, ParentObject };
    for (Owner kind : {Owner::Object, Owner::Transform, Owner::Behaviour, Owner::ParentObject}) {
        SCOPED_TRACE(static_cast<int>(kind));
        SceneObject& parent = world.CreateObject("parent");
        SceneObject& child = world.CreateObject("child", &parent.transform());
        auto& probe = child.AddComponent<test::Probe>(journal, "probe");
        probe.noteFrames = probe.notePhysics = false;
        Watched v;
        // One second is 60 frames, so the destruction around frame 11 catches the tween well
        // before its own end.
        Tween t = TweenOf(v, 1.0f, 1.0f);
        switch (kind) {
            case Owner::Object:
                t.BindTo(child);
                break;
            case Owner::Transform:
                t.BindTo(child.transform());
                break;
            case Owner::Behaviour:
                t.BindTo(probe);
                break;
            case Owner::ParentObject:
                t.BindTo(child);
                break;
        }
        world.RunFrames(10);
        // Destroying the component alone leaves its object alive, which shows that the tween
        // follows the component and not the object.
        if (kind == Owner::Behaviour)
            world.Destroy(probe);
        else
            world.Destroy(kind == Owner::ParentObject ? parent : child);
        EXPECT_TRUE(t.IsActive()) << "destroying happens at the end of the frame";
        world.Frame();  // the owner goes at the end of this frame
        EXPECT_FALSE(t.IsActive());
        // Ten writes come from the frames before Destroy and one from the frame the owner goes in,
        // because the tweens run before the destruction is carried out.
        int writes = v.writes;
        EXPECT_EQ(writes, 11);
        // Enough frames to pass the one-second end, so a tween that had survived would both write
        // and complete here.
        world.RunFrames(60);
        EXPECT_EQ(v.writes, writes);
        EXPECT_EQ(v.completions, 0);
        EXPECT_EQ(tween::Runner().ActiveCount(), 0u);
        // Only the component went in this case, so the two objects still have to be removed before
        // the next one.
        if (kind == Owner::Behaviour) world.Destroy(parent);
        world.Frame();
    }
}

// BindTo is not called here: the transform tweens have to bind themselves to the transform they
// are given.
TEST_F(TweenTest, TransformTweensAreBoundToTheirTransform) {
    SceneObject& parent = world.CreateObject("parent");
    SceneObject& child = world.CreateObject("child", &parent.transform());
    int completions = 0;
    auto done = [&] { ++completions; };
    // All five share one counter, so a completion from any of them shows up. Several drive the
    // same property at once, which is fine because no pose is checked.
    Tween moves[] = {
        tween::Move(child.transform(), {1, 2, 3}, 1).OnComplete(done),
        tween::LocalMove(child.transform(), {1, 2, 3}, 1).OnComplete(done),
        tween::Scale(child.transform(), {2, 2, 2}, 1).OnComplete(done),
        tween::Rotate(child.transform(), {0, 90, 0}, 1).OnComplete(done),
        tween::LocalRotate(child.transform(), {0, 90, 0}, 1).OnComplete(done),
    };
    world.RunFrames(20);
    world.Destroy(parent);  // takes the child with it
    world.RunFrames(60);    // a tween touching the freed transform would crash here
    for (const Tween& t : moves) EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(completions, 0);
}

TEST_F(TweenTest, MoveAndScaleReachTheirPosesExactly) {
    // The parent's offset and scale make world and local targets differ. World (4, 4, 0) is local
    // (-3, 2, 0) for a, since (4 - 10) / 2 = -3 and 4 / 2 = 2.
    SceneObject& parent = world.CreateObject("parent");
    parent.transform().SetPosition({10, 0, 0});
    parent.transform().SetLocalScale({2, 2, 2});
    SceneObject& a = world.CreateObject("a", &parent.transform());
    SceneObject& b = world.CreateObject("b", &parent.transform());
    tween::Move(a.transform(), {4, 4, 0}, 0.5f);
    // OutBack overshoots its end before settling, so the exact check below also shows that the
    // last write is the end value itself.
    tween::LocalMove(b.transform(), {1, 2, 3}, 0.5f).SetEase(Ease::OutBack);
    tween::Scale(b.transform(), {3, 1, 0.5f}, 0.5f);
    world.RunFrames(15);
    // From world (10, 0, 0) to (4, 4, 0), 15 of the 30 frames give (7, 2, 0).
    ExpectNear(a.transform().position(), {7, 2, 0});  // halfway in the world
    world.RunFrames(15);
    ExpectNear(a.transform().position(), {4, 4, 0});
    // Local values do not pass through the parent, so they can be compared without a tolerance.
    EXPECT_EQ(b.transform().localPosition(), Vec3(1, 2, 3));
    EXPECT_EQ(b.transform().localScale(), Vec3(3, 1, 0.5f));
}

TEST_F(TweenTest, RotateTurnsTheShortestWay) {
    struct Case {
        float fromY, toY;
        float midY;  // halfway
    };
    // The arcs are 20, 20, 179 and 120 degrees. The third stops one degree short of 180, where
    // both ways round are equally long and there is no shortest one.
    const Case cases[] = {
        {350, 10, 0},  // through 0, not back through 180
        {10, 350, 0},
        {90, 270 - 1, 179.5f},
        {300, 60, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fromY) + " to " + std::to_string(c.toY));
        SceneObject& o = world.CreateObject("turner");
        o.transform().SetEulerAngles({0, c.fromY, 0});
        // DeltaAngle compares across the wrap, so 350 to 10 gives 20 and not 340.
        const float arc = std::fabs(DeltaAngle(c.fromY, c.toY));
        tween::Rotate(o.transform(), {0, c.toY, 0}, 1.0f);
        for (int frame = 1; frame <= 60; ++frame) {
            world.Frame();
            const float y = o.transform().eulerAngles().y;
            // Never off the short arc: within it of both ends.
            EXPECT_LE(std::fabs(DeltaAngle(c.fromY, y)), arc + 0.01f) << "frame " << frame;
            // Both checks are needed. Turning backwards from 350 to 340 is still within 20 of the
            // start, but it is 30 away from 10 and fails here.
            EXPECT_LE(std::fabs(DeltaAngle(y, c.toY)), arc + 0.01f) << "frame " << frame;
            if (frame == 30) {
                EXPECT_NEAR(DeltaAngle(c.midY, y), 0.0f, 0.05f);
            }
        }
        // The angle is read back out of the rotation and picks up rounding, hence the tolerance.
        // The rotation itself must equal the normalised target exactly.
        EXPECT_NEAR(DeltaAngle(o.transform().eulerAngles().y, c.toY), 0.0f, 1e-3f);
        EXPECT_EQ(o.transform().rotation(), glm::normalize(rotation::Euler(0, c.toY, 0)));
        world.Destroy(o);
    }
}

// Gives two children of a parent turned by 45 degrees the same target of 90, one in local and one
// in world space. The first ends at 45 + 90 = 135 in the world, the second at 90.
TEST_F(TweenTest, LocalRotateTurnsUnderARotatedParent) {
    SceneObject& parent = world.CreateObject("parent");
    parent.transform().SetEulerAngles({0, 45, 0});
    SceneObject& child = world.CreateObject("child", &parent.transform());
    SceneObject& other = world.CreateObject("other", &parent.transform());
    tween::LocalRotate(child.transform(), {0, 90, 0}, 0.5f);
    tween::Rotate(other.transform(), {0, 90, 0}, 0.5f);
    world.RunFrames(30);
    EXPECT_NEAR(rotation::Angle(child.transform().localRotation(), rotation::Euler(0, 90, 0)), 0,
                1e-3f);
    // World rotations are combined with the parent's, so they get a wider tolerance than the local
    // one.
    EXPECT_NEAR(rotation::Angle(child.transform().rotation(), rotation::Euler(0, 135, 0)), 0,
                1e-2f);
    EXPECT_NEAR(rotation::Angle(other.transform().rotation(), rotation::Euler(0, 90, 0)), 0, 1e-2f);
}

TEST_F(TweenTest, RelativeRotateTurnsFurther) {
    SceneObject& o = world.CreateObject("turner");
    o.transform().SetEulerAngles({0, 30, 0});
    // Relative adds the 45 to the 30 it starts from. As an absolute target it would end on 45.
    tween::Rotate(o.transform(), {0, 45, 0}, 0.5f).SetRelative();
    world.RunFrames(30);
    EXPECT_NEAR(o.transform().eulerAngles().y, 75.0f, 1e-3f);
}
