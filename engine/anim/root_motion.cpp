/*
 * Turns a clip's root path into the move made between two playback times, cutting the path at each
 * loop boundary and chaining the pieces.
 */
#include "engine/anim/root_motion.h"

#include <cstdlib>

namespace engine::anim::detail {

namespace {

RootMove Segment(const Clip& clip, float from, float to) {
    Vec3 p0, p1;
    Quat q0, q1;
    clip.RootAt(from, p0, q0);
    clip.RootAt(to, p1, q1);
    // Undoing the rotation at `from` expresses the move in the frame the root had there, which is
    // what Then expects of its second move.
    const Quat back = rotation::Inverse(q0);
    return {back * (p1 - p0), glm::normalize(back * q1)};
}

}  // namespace

RootMove Then(const RootMove& a, const RootMove& b) {
    return {a.position + a.rotation * b.position, glm::normalize(a.rotation * b.rotation)};
}

RootMove MixMoves(const RootMove& a, const RootMove& b, float t) {
    return {Lerp(a.position, b.position, t), rotation::Slerp(a.rotation, b.rotation, t)};
}

bool ClipMove(const Clip& clip, float from, float to, long long wraps, RootMove& move) {
    Vec3 p;
    Quat q;
    // Probing once here lets Segment ignore RootAt's result.
    if (!clip.RootAt(0, p, q)) return false;
    if (wraps == 0) {
        move = Segment(clip, from, to);
        return true;
    }
    const float length = clip.Length();
    const float end = wraps > 0 ? length : 0.0f;    // the boundary it runs into
    const float start = wraps > 0 ? 0.0f : length;  // where it comes back in
    move = Segment(clip, from, end);
    const RootMove whole = Segment(clip, start, end);
    // With length 1, from 0.8, to 0.3 and wraps 2, the pieces are 0.8 to 1, one whole pass, then 0
    // to 0.3.
    for (long long i = 1; i < std::llabs(wraps); ++i) move = Then(move, whole);
    move = Then(move, Segment(clip, start, to));
    return true;
}

}  // namespace engine::anim::detail
