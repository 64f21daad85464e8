#include "engine/math/math.h"

#include <algorithm>
#include <cmath>

namespace engine {

// ---------------------------------------------------------------- scalars

float Clamp(float value, float min, float max) { return std::min(std::max(value, min), max); }
float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }
int Clamp(int value, int min, int max) { return std::min(std::max(value, min), max); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }

float InverseLerp(float a, float b, float value) {
    if (a == b) return 0.0f;
    return Clamp01((value - a) / (b - a));
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

float Repeat(float value, float length) {
    if (length <= 0) return 0.0f;
    float r = value - std::floor(value / length) * length;
    return r >= length ? 0.0f : r;
}

float DeltaAngle(float current, float target) {
    float d = Repeat(target - current, 360.0f);
    return d > 180.0f ? d - 360.0f : d;
}

bool Approximately(float a, float b) {
    return std::fabs(b - a) <= std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f);
}

float Sign(float value) { return value >= 0.0f ? 1.0f : -1.0f; }

// --------------------------------------------------------------- vectors

Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * Clamp01(t); }

Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDistance) {
    Vec3 d = target - current;
    float len = glm::length(d);
    if (len <= maxDistance || len == 0.0f) return target;
    return current + d / len * maxDistance;
}

float Distance(const Vec3& a, const Vec3& b) { return glm::length(b - a); }
float Magnitude(const Vec3& v) { return glm::length(v); }

Vec3 Normalized(const Vec3& v) {
    float len = glm::length(v);
    return len > 1e-5f ? v / len : vec3::zero;
}

Vec3 ClampMagnitude(const Vec3& v, float maxLength) {
    float len = glm::length(v);
    return len > maxLength && len > 0.0f ? v / len * maxLength : v;
}

float Angle(const Vec3& from, const Vec3& to) {
    float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (denom < 1e-15f) return 0.0f;
    return std::acos(Clamp(glm::dot(from, to) / denom, -1.0f, 1.0f)) * kRad2Deg;
}

Vec3 ProjectOnPlane(const Vec3& v, const Vec3& planeNormal) {
    float sq = glm::dot(planeNormal, planeNormal);
    if (sq < 1e-15f) return v;
    return v - planeNormal * (glm::dot(v, planeNormal) / sq);
}

// ------------------------------------------------------------- rotations

namespace rotation {

Quat Identity() { return Quat(1, 0, 0, 0); }

Quat AngleAxis(float angleDegrees, const Vec3& axis) {
    Vec3 n = Normalized(axis);
    if (n == vec3::zero) return Identity();
    return glm::angleAxis(angleDegrees * kDeg2Rad, n);
}

Quat Euler(float x, float y, float z) {
    // About world z first, then world x, then world y: q = qy * qx * qz.
    // The axes are unit already: AngleAxis would divide them by a length of
    // exactly 1, so they go to glm as they are (the same numbers).
    return glm::angleAxis(y * kDeg2Rad, vec3::up) * glm::angleAxis(x * kDeg2Rad, vec3::right) *
           glm::angleAxis(z * kDeg2Rad, vec3::forward);
}

Quat Euler(const Vec3& degrees) { return Euler(degrees.x, degrees.y, degrees.z); }

// Radians to degrees in [0, 360).
static float Wrap360(double radians) {
    double d = std::fmod(radians * (180.0 / 3.14159265358979323846), 360.0);
    if (d < 0.0) d += 360.0;
    const auto r = static_cast<float>(d);
    // A hair below 360 rounds to 360 in float; that is 0.
    return r >= 360.0f ? 0.0f : r;
}

Vec3 ToEuler(const Quat& q) {
    // For R = Ry * Rx * Rz (glm stores m[column][row]):
    //   m[2][1] = -sin x, m[2][0] = sin y cos x, m[2][2] = cos y cos x,
    //   m[0][1] = cos x sin z, m[1][1] = cos x cos z.
    // Worked in double: close to straight up or down cos x is tiny and the
    // float round-off of the matrix would swamp y and z.
    const glm::dmat3 m = glm::mat3_cast(glm::normalize(glm::dquat(q.w, q.x, q.y, q.z)));
    const double sx = -m[2][1];
    const double cx = std::sqrt(m[2][0] * m[2][0] + m[2][2] * m[2][2]);
    const double x = std::atan2(sx, cx);
    double y, z;
    if (cx > 1e-6) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Straight up or down: y and z turn about the same axis; put it all in
        // y. m[0][0] and m[0][2] give y - z (up) or y + z (down) either way.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0;
    }
    return {Wrap360(x), Wrap360(y), Wrap360(z)};
}

Quat FromTo(const Vec3& from, const Vec3& to) {
    Vec3 a = Normalized(from), b = Normalized(to);
    if (a == vec3::zero || b == vec3::zero) return Identity();
    // q = (1 + cos, sin * axis) normalised. With s = a + b, 1 + cos = |s|^2 / 2
    // and a x b = a x s; both stay accurate when a and b are nearly opposite,
    // where 1 + dot(a, b) and a x b would lose all their digits.
    const Vec3 s = a + b;
    const float w = 0.5f * glm::dot(s, s);
    const Vec3 c = glm::cross(a, s);
    if (w * w + glm::dot(c, c) < 1e-24f) {
        // Exactly opposite: half a turn about any axis at right angles to a.
        Vec3 axis = glm::cross(vec3::right, a);
        if (glm::dot(axis, axis) < 1e-6f) axis = glm::cross(vec3::up, a);
        return glm::angleAxis(kPi, glm::normalize(axis));
    }
    return glm::normalize(Quat(w, c.x, c.y, c.z));
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
    Vec3 f = Normalized(forward);
    if (f == vec3::zero) return Identity();
    Vec3 r = glm::cross(up, f);
    if (glm::dot(r, r) < 1e-10f) {
        // up is parallel to forward: any perpendicular up will do.
        r = glm::cross(std::fabs(f.y) < 0.9f ? vec3::up : vec3::forward, f);
    }
    r = glm::normalize(r);
    Vec3 u = glm::cross(f, r);
    return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

Quat Lerp(const Quat& a, const Quat& b, float t) {
    t = Clamp01(t);
    Quat bb = glm::dot(a, b) < 0.0f ? -b : b;
    return glm::normalize(Quat(a.w + (bb.w - a.w) * t, a.x + (bb.x - a.x) * t,
                               a.y + (bb.y - a.y) * t, a.z + (bb.z - a.z) * t));
}

Quat Slerp(const Quat& a, const Quat& b, float t) {
    // glm::slerp takes the shorter arc itself.
    return glm::normalize(glm::slerp(a, b, Clamp01(t)));
}

float Angle(const Quat& a, const Quat& b) {
    // The turn from a to b. atan2 of its halves keeps small angles, which acos
    // of a dot product near 1 rounds away.
    const Quat d = glm::conjugate(glm::normalize(a)) * glm::normalize(b);
    const float sinHalf = glm::length(Vec3(d.x, d.y, d.z));
    return 2.0f * std::atan2(sinHalf, std::fabs(d.w)) * kRad2Deg;
}

Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

Quat Inverse(const Quat& q) { return glm::inverse(q); }

}  // namespace rotation

// --------------------------------------------------------- animation curve

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    // Both tangents on both keys: the keys may come latest first, and sorting
    // them must not swap a flat tangent into the segment.
    return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

void AnimationCurve::AddKey(const Keyframe& key) {
    auto at = std::upper_bound(keys_.begin(), keys_.end(), key.time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    keys_.insert(at, key);
}

float AnimationCurve::Duration() const { return keys_.empty() ? 0.0f : keys_.back().time; }

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    // Written as !(time > first) so a NaN time also stops here instead of
    // searching past the last key.
    if (!(time > keys_.front().time)) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& k1 = *next;
    const Keyframe& k0 = *(next - 1);
    float dt = k1.time - k0.time;
    if (dt <= 0.0f) return k1.value;
    float s = (time - k0.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s;
    float h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

}  // namespace engine
