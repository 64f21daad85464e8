// Vectors, rotations and scalar helpers of the engine.
//
// World frame: x right, y up, z forward. That is a left-handed frame: looking
// along +z with y up, +x is on the right. Rotations follow the usual
// right-hand formula on those numbers, so a positive turn about +y carries
// forward (+z) to the right (+x), and a positive turn about -x (the world
// "left" axis) tips forward up.
//
// Euler angles are in degrees and are applied about the world axes in the
// order z, then x, then y. Reading a rotation back gives each angle in
// [0, 360).
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <string_view>
#include <vector>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// An RGBA colour, each channel in [0, 1].
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
};

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

namespace vec3 {
inline constexpr Vec3 zero{0, 0, 0};
inline constexpr Vec3 one{1, 1, 1};
inline constexpr Vec3 right{1, 0, 0};
inline constexpr Vec3 left{-1, 0, 0};
inline constexpr Vec3 up{0, 1, 0};
inline constexpr Vec3 down{0, -1, 0};
inline constexpr Vec3 forward{0, 0, 1};
inline constexpr Vec3 back{0, 0, -1};
}  // namespace vec3

// ---------------------------------------------------------------- scalars

float Clamp(float value, float min, float max);
float Clamp01(float value);
int Clamp(int value, int min, int max);
// a + (b - a) * t with t clamped to [0, 1].
float Lerp(float a, float b, float t);
// a + (b - a) * t, t not clamped.
float LerpUnclamped(float a, float b, float t);
// Where value lies between a and b, clamped to [0, 1]; 0 when a == b.
float InverseLerp(float a, float b, float value);
// Moves current toward target by at most maxDelta.
float MoveTowards(float current, float target, float maxDelta);
// Shortest signed difference between two angles, degrees in (-180, 180].
float DeltaAngle(float current, float target);
// value wrapped into [0, length).
float Repeat(float value, float length);
// True when a and b differ by no more than a small relative tolerance.
bool Approximately(float a, float b);
// 1 for value >= 0, else -1.
float Sign(float value);

// --------------------------------------------------------------- vectors

Vec3 Lerp(const Vec3& a, const Vec3& b, float t);
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDistance);
float Distance(const Vec3& a, const Vec3& b);
float Magnitude(const Vec3& v);
// v / |v|, or zero for a (near) zero vector.
Vec3 Normalized(const Vec3& v);
// v with its length capped at maxLength.
Vec3 ClampMagnitude(const Vec3& v, float maxLength);
// Unsigned angle between two directions, degrees in [0, 180].
float Angle(const Vec3& from, const Vec3& to);
Vec3 ProjectOnPlane(const Vec3& v, const Vec3& planeNormal);

// ------------------------------------------------------------- rotations

namespace rotation {

Quat Identity();
// Rotation of angleDegrees about axis (need not be unit length).
Quat AngleAxis(float angleDegrees, const Vec3& axis);
// Rotation about world z, then x, then y, each in degrees.
Quat Euler(float xDegrees, float yDegrees, float zDegrees);
Quat Euler(const Vec3& degrees);
// The (x, y, z) Euler angles of q, each in [0, 360).
Vec3 ToEuler(const Quat& q);
// Shortest rotation carrying direction from onto direction to.
Quat FromTo(const Vec3& from, const Vec3& to);
// Rotation whose forward (+z) is along forward and whose up is as close to
// up as possible. A zero forward gives the identity.
Quat LookRotation(const Vec3& forward, const Vec3& up = vec3::up);
// Normalised linear interpolation along the shorter arc, t clamped to [0, 1].
Quat Lerp(const Quat& a, const Quat& b, float t);
// Spherical interpolation along the shorter arc, t clamped to [0, 1].
Quat Slerp(const Quat& a, const Quat& b, float t);
// Turns from toward to by at most maxDegrees.
Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees);
// Angle between two rotations, degrees in [0, 180].
float Angle(const Quat& a, const Quat& b);
Quat Inverse(const Quat& q);

}  // namespace rotation

// --------------------------------------------------------- animation curve

// One key of a curve: value at time, with the slopes (value per second)
// arriving at and leaving the key.
struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

// A curve through keyframes, cubic Hermite between keys. Before the first key
// it holds the first value, after the last key the last value; with no keys
// it is 0 everywhere.
class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // Two keys from (t0, v0) to (t1, v1) with the straight slope between them.
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // Two keys with zero slopes: eases in and out.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

    float Evaluate(float time) const;
    void AddKey(const Keyframe& key);  // keeps the keys ordered by time
    const std::vector<Keyframe>& keys() const { return keys_; }
    // Time of the last key, 0 with no keys.
    float Duration() const;

private:
    std::vector<Keyframe> keys_;
};

}  // namespace engine
