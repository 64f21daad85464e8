// Scalars, vectors, rotations and curves of the engine's math.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/math/math.h"
#include "engine/math/portable_trig.h"

using engine::AnimationCurve;
using engine::Keyframe;
using engine::Quat;
using engine::Vec3;
using engine::Vec4;
namespace rotation = engine::rotation;
namespace vec3 = engine::vec3;

namespace {

// q and -q are the same rotation, so compare up to sign.
::testing::AssertionResult SameRotation(const Quat& a, const Quat& b, float tol = 1e-5f) {
    // Both sides are normalized first, so a wrong length goes unnoticed here and IsUnit has to
    // check it separately. For small errors the distance is about half the turn in radians, which
    // makes the default tolerance roughly 0.001 degrees.
    const Quat na = glm::normalize(a), nb = glm::normalize(b);
    const float diff = std::min(glm::length(Vec4(na.x - nb.x, na.y - nb.y, na.z - nb.z, na.w - nb.w)),
                                glm::length(Vec4(na.x + nb.x, na.y + nb.y, na.z + nb.z, na.w + nb.w)));
    // Written as "within tolerance succeeds", the test fails when a component is NaN, because a
    // comparison with NaN is false.
    if (diff <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << a.w << ", " << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.w << ", "
           << b.x << ", " << b.y << ", " << b.z << ")";
}

::testing::AssertionResult VecNear(const Vec3& a, const Vec3& b, float tol = 1e-4f) {
    if (glm::length(a - b) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y << ", "
           << b.z << ")";
}

::testing::AssertionResult IsUnit(const Quat& q) {
    if (std::fabs(glm::length(q) - 1.0f) <= 1e-5f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "length " << glm::length(q);
}

// Angle of a rotation in degrees, in double so small angles are resolved.
double TurnDegrees(const Quat& q) {
    // An arc cosine of w loses small angles, since w rounds to 1. The length of the vector part
    // keeps them, and atan2 needs only the ratio, so q need not be of unit length. The absolute
    // value of w makes q and -q agree and keeps the result within 0 to 180. For a quarter turn
    // both arguments are about 0.707, giving 2 * 45 = 90.
    const double v = std::sqrt(double(q.x) * q.x + double(q.y) * q.y + double(q.z) * q.z);
    return 2.0 * std::atan2(v, std::fabs(double(q.w))) * 180.0 / 3.14159265358979323846;
}

// The arguments must not all be zero, as glm::normalize would then divide by zero.
Vec3 Dir(float x, float y, float z) { return glm::normalize(Vec3(x, y, z)); }

}  // namespace

// ------------------------------------------------------------- scalars

TEST(MathScalar, HelpersTable) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        float got;
        float want;
    };
    // Some rows worked out: InverseLerp(10, 0, 2.5) is (2.5 - 10) / (0 - 10) = 0.75, so a falling
    // range still runs from 0 to 1. DeltaAngle(-30, -400) starts from -370, which wraps to -10.
    // Repeat(725, 360) takes off two whole turns and leaves 5. Half a turn either way gives +180,
    // so the result of DeltaAngle lies above -180 and up to 180.
    const Case cases[] = {
        {"Clamp01 below", engine::Clamp01(-0.5f), 0.0f},
        {"Clamp01 above", engine::Clamp01(1.5f), 1.0f},
        {"Clamp01 inside", engine::Clamp01(0.25f), 0.25f},
        {"Clamp int", static_cast<float>(engine::Clamp(12, -3, 7)), 7.0f},
        {"Lerp clamps below", engine::Lerp(2.0f, 4.0f, -1.0f), 2.0f},
        {"Lerp clamps above", engine::Lerp(2.0f, 4.0f, 2.0f), 4.0f},
        {"LerpUnclamped extrapolates", engine::LerpUnclamped(2.0f, 4.0f, 2.0f), 6.0f},
        {"InverseLerp a == b", engine::InverseLerp(2.0f, 2.0f, 5.0f), 0.0f},
        {"InverseLerp middle", engine::InverseLerp(0.0f, 10.0f, 5.0f), 0.5f},
        {"InverseLerp reversed", engine::InverseLerp(10.0f, 0.0f, 2.5f), 0.75f},
        {"InverseLerp clamps", engine::InverseLerp(0.0f, 10.0f, 20.0f), 1.0f},
        {"MoveTowards step", engine::MoveTowards(0.0f, 10.0f, 3.0f), 3.0f},
        {"MoveTowards step down", engine::MoveTowards(0.0f, -10.0f, 3.0f), -3.0f},
        {"MoveTowards no overshoot", engine::MoveTowards(0.0f, 1.0f, 3.0f), 1.0f},
        {"MoveTowards no overshoot down", engine::MoveTowards(5.0f, -5.0f, 20.0f), -5.0f},
        {"DeltaAngle across 0 up", engine::DeltaAngle(350.0f, 10.0f), 20.0f},
        {"DeltaAngle across 0 down", engine::DeltaAngle(10.0f, 350.0f), -20.0f},
        {"DeltaAngle half turn is +180", engine::DeltaAngle(0.0f, 180.0f), 180.0f},
        {"DeltaAngle minus half turn is +180", engine::DeltaAngle(0.0f, -180.0f), 180.0f},
        {"DeltaAngle whole turns", engine::DeltaAngle(720.0f, 10.0f), 10.0f},
        {"DeltaAngle negative inputs", engine::DeltaAngle(-30.0f, -400.0f), -10.0f},
        {"Repeat negative", engine::Repeat(-1.0f, 360.0f), 359.0f},
        {"Repeat negative fraction", engine::Repeat(-0.5f, 1.0f), 0.5f},
        {"Repeat exact multiple", engine::Repeat(-360.0f, 360.0f), 0.0f},
        {"Repeat above", engine::Repeat(725.0f, 360.0f), 5.0f},
        // A tiny negative rounds to length; it must wrap to 0, not stay at length.
        {"Repeat tiny negative", engine::Repeat(-1e-6f, 360.0f), 0.0f},
        {"Sign of zero", engine::Sign(0.0f), 1.0f},
        {"Sign negative", engine::Sign(-inf), -1.0f},
    };
    // The tolerance is far below a whole turn, so a Repeat that returned 360 in place of 0 would
    // still fail.
    for (const Case& c : cases) EXPECT_NEAR(c.got, c.want, 1e-4f) << c.what;
}

TEST(MathScalar, ApproximatelyIsRelative) {
    EXPECT_TRUE(engine::Approximately(1.0f, 1.0f + 1e-7f));
    // A gap of 0.5 passes at a million, while 0.001 is too much at 1: the allowed gap grows with
    // the values.
    EXPECT_TRUE(engine::Approximately(1e6f, 1e6f + 0.5f));
    EXPECT_FALSE(engine::Approximately(1.0f, 1.001f));
    // A purely relative tolerance shrinks to almost nothing around zero, so this case needs a
    // small absolute allowance as well.
    EXPECT_TRUE(engine::Approximately(0.0f, 1e-7f));
}

TEST(MathVector, HelpersTable) {
    // Dividing by the length would give NaN here. The zero vector has to come back as exactly
    // zero, hence the exact comparison.
    EXPECT_EQ(engine::Normalized(Vec3(0, 0, 0)), vec3::zero);
    EXPECT_TRUE(VecNear(engine::Normalized(Vec3(0, 3, 4)), Vec3(0, 0.6f, 0.8f)));
    EXPECT_TRUE(VecNear(engine::ClampMagnitude(Vec3(0, 3, 4), 1.0f), Vec3(0, 0.6f, 0.8f)));
    // This vector is 0.5 long, under the limit of 1, and must not be stretched up to it.
    EXPECT_TRUE(VecNear(engine::ClampMagnitude(Vec3(0, 0.3f, 0.4f), 1.0f), Vec3(0, 0.3f, 0.4f)));
    EXPECT_TRUE(VecNear(engine::MoveTowards(Vec3(0, 0, 0), Vec3(10, 0, 0), 4.0f), Vec3(4, 0, 0)));
    EXPECT_TRUE(VecNear(engine::MoveTowards(Vec3(0, 0, 0), Vec3(1, 0, 0), 4.0f), Vec3(1, 0, 0)));
    EXPECT_NEAR(engine::Angle(vec3::forward, vec3::right * 5.0f), 90.0f, 1e-4f);
    EXPECT_NEAR(engine::Angle(vec3::forward, vec3::back), 180.0f, 1e-4f);
    EXPECT_NEAR(engine::Angle(vec3::up, Vec3(1, 1, 0)), 45.0f, 1e-3f);
    // A zero vector has no direction, so the angle is defined as 0 and must not come out as NaN.
    EXPECT_EQ(engine::Angle(vec3::zero, vec3::up), 0.0f);
    // The normal is 10 long. Only the y part of 2 may go, whatever the length of the normal.
    EXPECT_TRUE(VecNear(engine::ProjectOnPlane(Vec3(1, 2, 3), Vec3(0, 10, 0)), Vec3(1, 0, 3)));
    EXPECT_NEAR(engine::Distance(Vec3(1, 1, 1), Vec3(1, 4, 5)), 5.0f, 1e-5f);
}

// ------------------------------------------------------------- rotations

TEST(RotationEuler, AppliesAboutWorldAxesZThenXThenY) {
    // A positive turn about y carries forward to the right; about x it tips
    // forward down; about z it carries right up.
    EXPECT_TRUE(VecNear(rotation::Euler(0, 90, 0) * vec3::forward, vec3::right));
    EXPECT_TRUE(VecNear(rotation::Euler(90, 0, 0) * vec3::forward, vec3::down));
    EXPECT_TRUE(VecNear(rotation::Euler(0, 0, 90) * vec3::right, vec3::up));
    // z first (right -> up), then y leaves up alone. The other order would
    // take right to back first.
    EXPECT_TRUE(VecNear(rotation::Euler(0, 90, 90) * vec3::right, vec3::up));
    // x first would tip forward down and z would then leave it; z first then x
    // tips the already-rolled forward the same way, so use up to tell them apart:
    // z carries up to left, x leaves left, y carries left to forward.
    EXPECT_TRUE(VecNear(rotation::Euler(90, 90, 90) * vec3::up, vec3::forward));

    // The rows include a negative angle, a yaw beyond 180 and a pitch one degree short of straight
    // down, so more than the easy range is compared.
    const float angles[][3] = {{0, 90, 90}, {30, 40, 50}, {-20, 200, 75}, {89, 10, 300}};
    for (const auto& a : angles) {
        // The rightmost factor acts first, so this reads as z, then x, then y. The indices run 1,
        // 0, 2 because the angles are stored as x, y, z.
        const Quat want = rotation::AngleAxis(a[1], vec3::up) * rotation::AngleAxis(a[0], vec3::right) *
                          rotation::AngleAxis(a[2], vec3::forward);
        EXPECT_TRUE(SameRotation(rotation::Euler(a[0], a[1], a[2]), want))
            << a[0] << ", " << a[1] << ", " << a[2];
        EXPECT_TRUE(SameRotation(rotation::Euler(Vec3(a[0], a[1], a[2])), want));
        EXPECT_TRUE(IsUnit(rotation::Euler(a[0], a[1], a[2])));
    }
}

TEST(RotationEuler, ReadsBackTheSameAnglesInZeroTo360) {
    struct Case {
        Vec3 in;
        Vec3 want;
    };
    // The pitch in these rows stays strictly between -90 and 90, with 300 standing for -60. In
    // that range a rotation has just one set of angles, so the angles themselves can be compared.
    // The test below covers steeper pitches by comparing rotations.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{10, 20, 30}, {10, 20, 30}},
        {{45, 180, 270}, {45, 180, 270}},
        {{359.5f, 0.5f, 359.9f}, {359.5f, 0.5f, 359.9f}},
        {{0.01f, 359.99f, 0.02f}, {0.01f, 359.99f, 0.02f}},
        {{-10, -20, -30}, {350, 340, 330}},
        {{-0.001f, -0.001f, -0.001f}, {359.999f, 359.999f, 359.999f}},
        {{45, 400, 735}, {45, 40, 15}},
        {{300, 90, 180}, {300, 90, 180}},
        {{80, 5, 355}, {80, 5, 355}},
    };
    for (const Case& c : cases) {
        const Vec3 got = rotation::ToEuler(rotation::Euler(c.in));
        for (int i = 0; i < 3; ++i) {
            // The range is half open, so a full turn must read as 0 and not as 360. A tiny
            // negative angle that is wrapped by adding 360 can round to exactly 360 in float,
            // which the upper check catches.
            EXPECT_GE(got[i], 0.0f) << "in " << c.in[i] << " axis " << i;
            EXPECT_LT(got[i], 360.0f) << "in " << c.in[i] << " axis " << i;
            // DeltaAngle measures around the circle, so 359.9999 counts as close to 0.
            EXPECT_NEAR(engine::DeltaAngle(got[i], c.want[i]), 0.0f, 2e-3f)
                << "in " << c.in[i] << " axis " << i << " got " << got[i];
        }
    }
}

TEST(RotationEuler, ReadBackReproducesTheRotationIncludingStraightUpAndDown) {
    // x beyond +-90 reads back as different angles, and at x = +-90 the y and
    // z turns share an axis; the rotation itself must survive either way.
    const float xs[] = {0, 30, 89, 89.9f, 89.99f, 90, 90.01f, 120, 180, 269.9f, 270, -90, -89.95f};
    // Together with the thirteen pitches this gives 13 * 3 * 3 = 117 rotations, each read back and
    // built again.
    const float ys[] = {0, 37, 200};
    const float zs[] = {0, 15, 310};
    for (float x : xs)
        for (float y : ys)
            for (float z : zs) {
                const Quat q = rotation::Euler(x, y, z);
                const Vec3 e = rotation::ToEuler(q);
                for (int i = 0; i < 3; ++i) {
                    EXPECT_GE(e[i], 0.0f);
                    EXPECT_LT(e[i], 360.0f);
                }
                // For example Euler(120, 0, 0) can read back as (60, 180, 180). The angles differ
                // but the turn is the same, so the rebuilt rotation is what gets compared.
                EXPECT_TRUE(SameRotation(rotation::Euler(e), q)) << x << ", " << y << ", " << z;
            }
}

TEST(RotationAngleAxis, AxisLengthDoesNotMatter) {
    EXPECT_TRUE(SameRotation(rotation::AngleAxis(90, Vec3(0, 5, 0)), rotation::AngleAxis(90, vec3::up)));
    // An axis of length 5 used as it is would put about 0.707 * 5 = 3.5 into y, and the quaternion
    // would no longer be of unit length.
    EXPECT_TRUE(IsUnit(rotation::AngleAxis(90, Vec3(0, 5, 0))));
    EXPECT_TRUE(VecNear(rotation::AngleAxis(90, Vec3(0, 0.01f, 0)) * vec3::forward, vec3::right));
    // Both signs are flipped, and they cancel: -90 about down is +90 about up.
    EXPECT_TRUE(VecNear(rotation::AngleAxis(-90, Vec3(0, -3, 0)) * vec3::forward, vec3::right));
    // A zero axis cannot be normalized, so the result has to be no turn at all.
    EXPECT_TRUE(SameRotation(rotation::AngleAxis(45, vec3::zero), rotation::Identity()));
}

TEST(RotationFromTo, CarriesFromOntoToByTheShortestTurn) {
    // Used for the nearly parallel and nearly opposite rows, where the cross product of the two
    // directions is only about 0.0009 long and makes a poor axis unless handled with care.
    const float tiny = 0.05f * engine::kDeg2Rad;  // a twentieth of a degree
    struct Case {
        const char* what;
        Vec3 from, to;
    };
    // For exactly opposite directions the cross product is zero and any axis at right angles will
    // do. The checks below therefore never name an axis. They look only at where from lands and
    // how far the turn goes.
    const Case cases[] = {
        {"same", vec3::forward, vec3::forward},
        {"same, different lengths", Vec3(0, 2, 0), Vec3(0, 0.5f, 0)},
        {"opposite forward", vec3::forward, vec3::back},
        {"opposite right", vec3::right, vec3::left},
        {"opposite up", vec3::up, vec3::down},
        {"opposite oblique", Dir(1, 2, 3), -Dir(1, 2, 3)},
        {"quarter", vec3::forward, vec3::right},
        {"arbitrary", Dir(1, 2, 3), Dir(-2, 0.5f, 1)},
        {"arbitrary, not unit", Vec3(3, 0, 4), Vec3(0, -7, 1)},
        {"nearly parallel", vec3::forward, Vec3(std::sin(tiny), 0, std::cos(tiny))},
        {"nearly opposite", vec3::forward, Vec3(std::sin(tiny), 0, -std::cos(tiny))},
    };
    for (const Case& c : cases) {
        const Quat q = rotation::FromTo(c.from, c.to);
        EXPECT_TRUE(IsUnit(q)) << c.what;
        EXPECT_TRUE(VecNear(q * glm::normalize(c.from), glm::normalize(c.to), 2e-5f)) << c.what;
        // Landing on the target is not enough, since an extra twist about the target direction
        // would land there too. Only the shortest turn is as large as the angle between the two
        // vectors. TurnDegrees works in double, so the rows with tiny angles mean something.
        EXPECT_NEAR(TurnDegrees(q), engine::Angle(c.from, c.to), 5e-3) << c.what;
    }
    EXPECT_TRUE(SameRotation(rotation::FromTo(vec3::forward, vec3::right), rotation::Euler(0, 90, 0)));
    // With no direction to start from there is nothing to carry, so the result is the identity.
    EXPECT_TRUE(SameRotation(rotation::FromTo(vec3::zero, vec3::up), rotation::Identity()));
}

TEST(RotationLookRotation, PutsForwardAlongForwardAndUpAsCloseAsPossible) {
    struct Case {
        Vec3 forward, up;
    };
    // Several rows have an up that is not at right angles to forward, and some vectors are not of
    // unit length. Neither may disturb where forward ends up.
    const Case cases[] = {
        {vec3::forward, vec3::up},   {vec3::right, vec3::up},     {vec3::back, vec3::up},
        {Vec3(1, 1, 1), vec3::up},   {Vec3(0, -2, 5), vec3::up},  {vec3::forward, vec3::right},
        {Vec3(3, 0, 4), Vec3(0, 5, 1)}, {Dir(-1, 0.2f, -3), Dir(0.3f, 1, 0.1f)},
    };
    for (const Case& c : cases) {
        const Quat q = rotation::LookRotation(c.forward, c.up);
        EXPECT_TRUE(IsUnit(q));
        EXPECT_TRUE(VecNear(q * vec3::forward, glm::normalize(c.forward), 2e-5f));
        // The best up is the given up with its forward part removed.
        const Vec3 bestUp = glm::normalize(engine::ProjectOnPlane(c.up, c.forward));
        // Forward wins and up gives way. For forward (0, -2, 5) and up (0, 1, 0), removing the
        // forward part leaves (0, 25/29, 10/29), which normalizes to about (0, 0.93, 0.37).
        EXPECT_TRUE(VecNear(q * vec3::up, bestUp, 2e-5f));
    }
    // Called without an up, the function must behave as if world up had been given.
    EXPECT_TRUE(SameRotation(rotation::LookRotation(vec3::forward), rotation::Identity()));
    EXPECT_TRUE(SameRotation(rotation::LookRotation(vec3::right), rotation::Euler(0, 90, 0)));
    EXPECT_TRUE(SameRotation(rotation::LookRotation(vec3::zero), rotation::Identity()));
    // Up along forward: any up at right angles will do, but forward still holds.
    for (const Vec3& f : {vec3::up, vec3::down, Vec3(0, 3, 0)}) {
        // The cross product of up and forward is zero here, so it cannot supply the right-hand
        // axis and another has to be chosen.
        const Quat q = rotation::LookRotation(f, vec3::up);
        EXPECT_TRUE(IsUnit(q));
        EXPECT_TRUE(VecNear(q * vec3::forward, glm::normalize(f)));
        // Which up was chosen is left open. It only has to be at right angles to forward.
        EXPECT_NEAR(glm::dot(q * vec3::up, glm::normalize(f)), 0.0f, 1e-5f);
    }
}

TEST(RotationInterpolation, LerpAndSlerpClampAndTakeTheShorterArc) {
    // The two are 90 degrees apart about y, so halfway is 10 + 45 = 55.
    const Quat a = rotation::Euler(0, 10, 0);
    const Quat b = rotation::Euler(0, 100, 0);
    using Fn = Quat (*)(const Quat&, const Quat&, float);
    // Both functions share one signature, so a single loop puts them through the same checks. What
    // holds for Slerp alone comes after the loop.
    const std::pair<const char*, Fn> fns[] = {{"Lerp", &rotation::Lerp}, {"Slerp", &rotation::Slerp}};
    for (const auto& [name, fn] : fns) {
        // Factors outside 0 to 1 must stop at the ends and not turn past them.
        EXPECT_TRUE(SameRotation(fn(a, b, -1.0f), a)) << name;
        EXPECT_TRUE(SameRotation(fn(a, b, 0.0f), a)) << name;
        EXPECT_TRUE(SameRotation(fn(a, b, 1.0f), b)) << name;
        EXPECT_TRUE(SameRotation(fn(a, b, 2.0f), b)) << name;
        // Symmetric ends: both meet halfway.
        EXPECT_TRUE(SameRotation(fn(a, b, 0.5f), rotation::Euler(0, 55, 0))) << name;
        // -b is the same rotation as b; the way there must stay short.
        EXPECT_TRUE(SameRotation(fn(a, -b, 0.5f), rotation::Euler(0, 55, 0))) << name;
        // A weighted sum of two different unit quaternions is shorter than 1, so a blend has to be
        // normalized again. SameRotation would not notice, as it normalizes its inputs.
        EXPECT_TRUE(IsUnit(fn(a, -b, 0.3f))) << name;
        // 350 to 10 degrees goes through 0, not through 180.
        EXPECT_TRUE(SameRotation(fn(rotation::Euler(0, 350, 0), rotation::Euler(0, 10, 0), 0.5f),
                                 rotation::Identity()))
            << name;
    }
    // Slerp turns at an even rate; a quarter of the way is a quarter of the angle.
    EXPECT_TRUE(SameRotation(rotation::Slerp(a, b, 0.25f), rotation::Euler(0, 32.5f, 0)));
    // A quarter of 90 is 22.5, added to the starting 10. A straight blend normalized afterwards
    // would reach only about 31.6, well outside the tolerance, so this tells an even rate from an
    // uneven one.
    EXPECT_TRUE(SameRotation(rotation::Slerp(a, -b, 0.25f), rotation::Euler(0, 32.5f, 0)));
}

TEST(RotationAngle, AngleAndRotateTowards) {
    const Quat from = rotation::Identity();
    const Quat to = rotation::Euler(0, 90, 0);
    EXPECT_NEAR(rotation::Angle(from, to), 90.0f, 1e-3f);
    // The two signs stand for one rotation, so the angle must be 0 and not a full turn.
    EXPECT_NEAR(rotation::Angle(to, -to), 0.0f, 1e-3f);
    EXPECT_NEAR(rotation::Angle(from, rotation::Euler(0, 180, 0)), 180.0f, 1e-3f);
    // 270 one way is 90 the other way, and the smaller is reported, so results stay within 0 to
    // 180.
    EXPECT_NEAR(rotation::Angle(from, rotation::Euler(0, 270, 0)), 90.0f, 1e-3f);
    EXPECT_NEAR(rotation::Angle(from, rotation::Euler(0, 0.5f, 0)), 0.5f, 1e-3f);
    // The cosine of half this angle differs from 1 by about 1.5e-8, which a float cannot hold. An
    // arc cosine in float would therefore return 0 and miss by twenty times the tolerance.
    EXPECT_NEAR(rotation::Angle(from, rotation::Euler(0, 0.02f, 0)), 0.02f, 1e-3f);
    // Any axis, measured between two arbitrary rotations.
    const Quat base = rotation::Euler(10, 20, 30);
    // The turn is multiplied on the right, so base cancels out of the difference and 70 is left
    // whatever the axis. The last axis is not of unit length.
    for (const Vec3& axis : {vec3::forward, vec3::right, Vec3(1, 2, 3)})
        EXPECT_NEAR(rotation::Angle(base, base * rotation::AngleAxis(70, axis)), 70.0f, 1e-3f);

    struct Case {
        float maxDegrees;
        float wantY;
    };
    // 89.9 stops just short of the target and 90 reaches it exactly, while 200 must stop there and
    // not turn past.
    const Case cases[] = {{0, 0}, {30, 30}, {89.9f, 89.9f}, {90, 90}, {200, 90}};
    for (const Case& c : cases) {
        EXPECT_TRUE(SameRotation(rotation::RotateTowards(from, to, c.maxDegrees), rotation::Euler(0, c.wantY, 0)))
            << c.maxDegrees;
        // Aiming at the negated quaternion must give the same steps in the same direction, not the
        // long way round.
        EXPECT_TRUE(SameRotation(rotation::RotateTowards(from, -to, c.maxDegrees), rotation::Euler(0, c.wantY, 0)))
            << c.maxDegrees << " toward -to";
    }
    // The angle left is zero, so a step taken as a fraction of it would divide by zero.
    EXPECT_TRUE(SameRotation(rotation::RotateTowards(to, to, 5), to));
}

TEST(RotationInverse, UndoesTheRotation) {
    const Quat q = rotation::Euler(20, 130, -40);
    EXPECT_TRUE(SameRotation(rotation::Inverse(q) * q, rotation::Identity()));
    EXPECT_TRUE(VecNear(rotation::Inverse(q) * (q * Vec3(1, 2, 3)), Vec3(1, 2, 3)));
}

// ---------------------------------------------------------------- curve

TEST(CurveEvaluate, HitsKeysAndHoldsOutsideThem) {
    // A key lists its time, value, incoming tangent and outgoing tangent, in that order. The gaps
    // are 1 and 2 seconds and most tangents are not zero, yet each key's own value must come out.
    const AnimationCurve curve({{0, 1, 0, 2}, {1, 3, -1, 0.5f}, {3, -2, 4, 0}});
    for (const Keyframe& k : curve.keys()) EXPECT_FLOAT_EQ(curve.Evaluate(k.time), k.value) << k.time;
    EXPECT_FLOAT_EQ(curve.Evaluate(-5), 1);
    EXPECT_FLOAT_EQ(curve.Evaluate(100), -2);
    // Infinite times have to be settled by the hold at the ends, because putting them through the
    // curve's polynomial would give NaN.
    EXPECT_FLOAT_EQ(curve.Evaluate(-std::numeric_limits<float>::infinity()), 1);
    EXPECT_FLOAT_EQ(curve.Evaluate(std::numeric_limits<float>::infinity()), -2);
    EXPECT_FLOAT_EQ(curve.Duration(), 3);

    EXPECT_EQ(AnimationCurve().Evaluate(0.5f), 0.0f);
    EXPECT_EQ(AnimationCurve().Duration(), 0.0f);
    // Both tangents are 1, but with no second key there is nothing to interpolate, so the value
    // holds at 7 on either side.
    const AnimationCurve single({{2, 7, 1, 1}});
    for (float t : {0.0f, 2.0f, 9.0f}) EXPECT_FLOAT_EQ(single.Evaluate(t), 7) << t;
}

TEST(CurveEvaluate, NaNTimeStaysInsideTheKeys) {
    // Ordered comparisons with NaN are false, so tests for "before the first key" and "after the
    // last key" both let it through. The result must still be a real value, here that of the first
    // key.
    const AnimationCurve curve({{0, 1, 0, 0}, {1, 3, 0, 0}});
    EXPECT_FLOAT_EQ(curve.Evaluate(std::numeric_limits<float>::quiet_NaN()), 1);
}

TEST(CurveEvaluate, LeavesAndArrivesAtKeysWithTheirTangents) {
    // The tangents are per second, so a key gap other than 1 must scale them.
    struct Case {
        Keyframe k0, k1;
    };
    // The gaps are 2, 0.5 and 8 seconds. In the first case, halfway, the outgoing tangent adds
    // 0.125 * 2 * 2 = 0.5 and the end value adds 0.5 * 4 = 2, which makes 2.5. Without the factor
    // for the gap it would be 2.25.
    const Case cases[] = {
        {{0, 0, 0, 2}, {2, 4, 0, 0}},
        {{1, 5, 0, -3}, {1.5f, 2, 6, 0}},
        {{-2, 1, 0, 0.5f}, {6, 1, -0.5f, 0}},
    };
    for (const Case& c : cases) {
        const AnimationCurve curve({c.k0, c.k1});
        // One-sided second-order differences, so the curvature does not blur them.
        const float h = 1e-3f * (c.k1.time - c.k0.time);
        const float t0 = c.k0.time, t1 = c.k1.time;
        // The slope is taken from points inside the gap only. The curve is flat outside its keys,
        // so a difference centred on the key would mix in that zero slope.
        const float out =
            (-3 * curve.Evaluate(t0) + 4 * curve.Evaluate(t0 + h) - curve.Evaluate(t0 + 2 * h)) / (2 * h);
        // The same formula mirrored, looking back from the second key.
        const float in =
            (3 * curve.Evaluate(t1) - 4 * curve.Evaluate(t1 - h) + curve.Evaluate(t1 - 2 * h)) / (2 * h);
        EXPECT_NEAR(out, c.k0.outTangent, 0.02f) << c.k0.time;
        EXPECT_NEAR(in, c.k1.inTangent, 0.02f) << c.k0.time;
    }
    // A worked value: from (0, 0) leaving at slope 2 to (2, 4) arriving flat.
    EXPECT_NEAR(AnimationCurve({{0, 0, 0, 2}, {2, 4, 0, 0}}).Evaluate(1), 2.5f, 1e-5f);
}

TEST(CurveShapes, LinearIsStraightAndEaseInOutIsFlatAtTheEnds) {
    struct Case {
        float t0, v0, t1, v1;
    };
    // Also with the keys given latest first, and falling.
    const Case cases[] = {{0, 0, 1, 10}, {2, 5, 6, -3}, {1, 10, 0, 0}, {4, -1, -4, 3}};
    for (const Case& c : cases) {
        const AnimationCurve linear = AnimationCurve::Linear(c.t0, c.v0, c.t1, c.v1);
        const AnimationCurve ease = AnimationCurve::EaseInOut(c.t0, c.v0, c.t1, c.v1);
        for (float s : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) {
            // Time runs from the first point given to the second, even when that goes backwards.
            // For {1, 10, 0, 0} and s = 0.25 it is 0.75, where the straight line has fallen to
            // 7.5.
            const float t = c.t0 + (c.t1 - c.t0) * s;
            EXPECT_NEAR(linear.Evaluate(t), c.v0 + (c.v1 - c.v0) * s, 1e-4f) << c.t0 << " s=" << s;
            // This cubic has zero slope at both ends. At s = 0.25 it gives 0.0625 * 2.5 = 0.15625.
            // It is symmetric about the middle, so the shape is the same whichever end was given
            // first.
            const float smooth = s * s * (3 - 2 * s);
            EXPECT_NEAR(ease.Evaluate(t), c.v0 + (c.v1 - c.v0) * smooth, 1e-4f) << c.t0 << " s=" << s;
        }
    }
}

TEST(CurveKeys, ConstructorSortsAndAddKeyKeepsOrder) {
    const AnimationCurve unsorted({{2, 20, 0, 0}, {0, 0, 0, 0}, {1, 10, 0, 0}});
    const AnimationCurve sorted({{0, 0, 0, 0}, {1, 10, 0, 0}, {2, 20, 0, 0}});
    ASSERT_EQ(unsorted.keys().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(unsorted.keys()[i].time, static_cast<float>(i));
    // The times lie before, on, between and after the keys, so the lookup is compared on both
    // curves in each of these places.
    for (float t : {-1.0f, 0.3f, 1.0f, 1.7f, 3.0f}) EXPECT_FLOAT_EQ(unsorted.Evaluate(t), sorted.Evaluate(t)) << t;

    // Starting from an empty curve, the keys go in out of order, so each insertion has to find its
    // own place.
    AnimationCurve curve;
    curve.AddKey({1, 10, 0, 0});
    curve.AddKey({3, 30, 0, 0});
    curve.AddKey({0, 0, 0, 0});   // before all
    curve.AddKey({2, 20, 0, 0});  // between
    curve.AddKey({4, 40, 0, 0});  // after all
    curve.AddKey({2, 25, 0, 0});  // same time: after the one already there
    std::vector<float> times, values;
    for (const Keyframe& k : curve.keys()) {
        times.push_back(k.time);
        values.push_back(k.value);
    }
    // Both keys at time 2 are kept. The values show that 20, added first, stays ahead of 25.
    EXPECT_EQ(times, (std::vector<float>{0, 1, 2, 2, 3, 4}));
    EXPECT_EQ(values, (std::vector<float>{0, 10, 20, 25, 30, 40}));
    EXPECT_FLOAT_EQ(curve.Duration(), 4);
    EXPECT_FLOAT_EQ(curve.Evaluate(3), 30);
}

// ------------------------------------------------------------- portable trig

// The quarter a whole number of quarter turns ends on, from the integer's low
// bits below 2^31 and from fmod beyond: the same as fmod everywhere.
TEST(PortableTrig, QuarterOfAgreesWithFmod) {
    // fmod keeps the sign of its first argument, so -1 gives -1 and needs 4 added to become
    // quarter 3. For -4 it gives -0.0, which is not below zero and casts to 0 as it should.
    auto byFmod = [](double k) {
        double q = std::fmod(k, 4.0);
        if (q < 0) q += 4.0;
        return static_cast<int>(q);
    };
    std::vector<double> ks = {0.0, -0.0};
    for (double k = -4.0e6; k <= 4.0e6; k += 1) ks.push_back(k);
    // These sit on both sides of the point where the method changes, and out where doubles thin
    // out. Above 2^53 not each whole number can be held, and at 1e300 adding 40 changes nothing,
    // but the values are still whole numbers, as QuarterOf needs.
    for (double edge : {2147483648.0, 4294967296.0, 9007199254740992.0, 1e300}) {
        for (double d = -40; d <= 40; d += 1) {
            ks.push_back(edge + d);
            ks.push_back(-(edge + d));
        }
    }
    // The seed is fixed, so each run tests the same values. The multiplication is meant to
    // overflow, which for unsigned integers simply wraps.
    std::uint64_t lcg = 12345;  // whole numbers up to 2^40 spread at random
    for (int i = 0; i < 2000000; ++i) {
        lcg = lcg * 6364136223846793005ull + 1442695040888963407ull;
        // The shift leaves the top 41 bits, sign included, so k lies between -2^40 and 2^40. A
        // double holds such numbers exactly.
        const double k = std::nearbyint(static_cast<double>(static_cast<std::int64_t>(lcg) >> 23));
        ks.push_back(k);
    }
    // All mismatches are counted but only the first five are printed. The count goes up only after
    // a mismatch, because && evaluates its right side only then.
    int wrong = 0;
    for (double k : ks)
        if (engine::portable_trig::QuarterOf(k) != byFmod(k) && ++wrong <= 5)
            ADD_FAILURE() << "k = " << k << ": " << engine::portable_trig::QuarterOf(k) << " vs " << byFmod(k);
    EXPECT_EQ(wrong, 0);
}

// sincos and sincosf reduce the argument once for both: the same bits as sin and cos.
TEST(PortableTrig, SincosGivesTheBitsOfSinAndCos) {
    // Comparing bit patterns tells 0.0 from -0.0, which == would not. NaNs all map to one pattern,
    // since their sign and payload do not matter here, and that pattern is itself a NaN, so no
    // ordinary number can match it. Float results widen to double exactly and can use the same
    // helper.
    auto bits = [](double v) {
        std::uint64_t b;
        std::memcpy(&b, &v, sizeof b);
        return std::isnan(v) ? ~0ull : b;
    };
    std::vector<double> xs = {0.0, -0.0, 1e-300, -1e-300, 5e-10, -5e-10, 1e-9, -1e-9, 3e9, -3e9, 1e300,
                              std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN()};
    // The step adds up rounding errors, which does no harm: both sides of each comparison get the
    // same x.
    for (double x = -1000; x <= 1000; x += 0.00137) xs.push_back(x);
    // Near these points either the sine or the cosine is almost zero, so an error in reducing the
    // argument shows up most clearly there.
    for (int i = -400; i <= 400; ++i) xs.push_back(i * 1.57079632679489655800);  // quarter turns
    // Called through pointers, so the compiler cannot join sin and cos into sincos itself.
    double (*volatile sinFn)(double) = ::sin;
    // volatile belongs to the pointer and not to the function, so the pointer is read again for
    // each call and the compiler cannot assume where it leads.
    double (*volatile cosFn)(double) = ::cos;
    float (*volatile sinfFn)(float) = ::sinf;
    float (*volatile cosfFn)(float) = ::cosf;
    int wrong = 0;
    for (double x : xs) {
        double s, c;
        sincos(x, &s, &c);
        float sf, cf;
        // The float pair is checked against the float functions and not against rounded double
        // results, which may differ in the last bit.
        sincosf(static_cast<float>(x), &sf, &cf);
        if ((bits(s) != bits(sinFn(x)) || bits(c) != bits(cosFn(x)) ||
             bits(sf) != bits(sinfFn(static_cast<float>(x))) || bits(cf) != bits(cosfFn(static_cast<float>(x)))) &&
            ++wrong <= 5)
            ADD_FAILURE() << "x = " << x;
    }
    EXPECT_EQ(wrong, 0);
}
