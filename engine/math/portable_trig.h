// The part of the portable trigonometry (portable_trig.cpp) that tests check
// on its own: which quarter turn a whole number of quarter turns ends on.
#pragma once

namespace engine::portable_trig {

// k mod 4 in 0..3 for a whole number k (a double), negative k and -0 included.
int QuarterOf(double k);

}  // namespace engine::portable_trig
