// The trigonometric functions of the C library, computed the same way on
// every build.
//
// A ride must come out the same on the desktop and in the browser (a replay
// recorded on one plays on the other). The two builds have different C
// libraries, and their sin, cos, tan, asin, acos, atan and atan2 (float and
// double) differ in the last bit for some arguments; Bullet integrates every
// body's rotation with sinf/cosf and its joints use acosf, asinf and atan2f,
// so one differing bit grows into a different ride. These definitions take
// the place of the C library's in the program (and, through the dynamic
// linker, in the shared Bullet library too): they use only +, -, *, / and
// sqrt, which IEEE 754 makes exact on both builds, so both compute the same
// bits. Float versions are computed in double and rounded once.
//
// Accuracy: within a few units in the last place of a double, far below what
// a float result can show. Arguments beyond about 1e9 radians lose accuracy
// in the range reduction, as no game value comes near them.

// No <cmath> here: it declares these functions itself, with
// noexcept markings that differ between the two C libraries. The compiler's
// builtins below are the exact operations (or exact queries) they name.
#define TR_SQRT __builtin_sqrt
#define TR_FABS __builtin_fabs
#define TR_COPYSIGN __builtin_copysign
#define TR_NEARBYINT __builtin_nearbyint
#define TR_FMOD __builtin_fmod
#define TR_ISNAN __builtin_isnan
#define TR_ISINF __builtin_isinf
#define TR_ISFINITE __builtin_isfinite
#define TR_SIGNBIT __builtin_signbit

#include "engine/math/portable_trig.h"

namespace engine::portable_trig {

int QuarterOf(double k) {
    // Below 2^31 k fits an integer, whose two lowest bits (two's complement)
    // are k mod 4, for negative k too; fmod serves the arguments beyond.
    if (TR_FABS(k) < 2147483648.0) return static_cast<int>(static_cast<long long>(k) & 3);
    double quarter = TR_FMOD(k, 4.0);  // exact
    if (quarter < 0) quarter += 4.0;
    return static_cast<int>(quarter);
}

}  // namespace engine::portable_trig

namespace {

constexpr double kPi = 3.14159265358979311600e+00;
constexpr double kPiOver2 = 1.57079632679489655800e+00;
constexpr double kPiOver4 = 7.85398163397448278999e-01;
// pi/2 split so that k * kPiOver2Hi is exact for |k| < 2^20.
constexpr double kPiOver2Hi = 1.57079632673412561417e+00;
constexpr double kPiOver2Lo = 6.07710050650619224932e-11;
constexpr double kTwoOverPi = 6.36619772367581382433e-01;

// Reduces x to r in [-pi/4, pi/4] with x = r + k * pi/2; returns k mod 4.
int Reduce(double x, double& r) {
    double k = TR_NEARBYINT(x * kTwoOverPi);
    r = (x - k * kPiOver2Hi) - k * kPiOver2Lo;
    return engine::portable_trig::QuarterOf(k);
}

// sin and cos on [-pi/4, pi/4] by their Taylor series (the first omitted
// term is below 2e-17).
double SinKernel(double r) {
    double z = r * r;
    double p = 1.0 / 1307674368000.0;        // 1/15!
    p = p * -z + 1.0 / 6227020800.0;         // 1/13!
    p = p * -z + 1.0 / 39916800.0;           // 1/11!
    p = p * -z + 1.0 / 362880.0;             // 1/9!
    p = p * -z + 1.0 / 5040.0;               // 1/7!
    p = p * -z + 1.0 / 120.0;                // 1/5!
    p = p * -z + 1.0 / 6.0;                  // 1/3!
    return r - r * z * p;
}

double CosKernel(double r) {
    double z = r * r;
    double p = 1.0 / 20922789888000.0;       // 1/16!
    p = p * -z + 1.0 / 87178291200.0;        // 1/14!
    p = p * -z + 1.0 / 479001600.0;          // 1/12!
    p = p * -z + 1.0 / 3628800.0;            // 1/10!
    p = p * -z + 1.0 / 40320.0;              // 1/8!
    p = p * -z + 1.0 / 720.0;                // 1/6!
    p = p * -z + 1.0 / 24.0;                 // 1/4!
    return 1.0 - z * (0.5 - z * p);
}

double Sin(double x) {
    if (!TR_ISFINITE(x)) return x - x;
    if (TR_FABS(x) < 1e-9) return x;  // keeps -0 and the tiniest values exact
    double r;
    switch (Reduce(x, r)) {
        case 0: return SinKernel(r);
        case 1: return CosKernel(r);
        case 2: return -SinKernel(r);
        default: return -CosKernel(r);
    }
}

double Cos(double x) {
    if (!TR_ISFINITE(x)) return x - x;
    double r;
    switch (Reduce(x, r)) {
        case 0: return CosKernel(r);
        case 1: return -SinKernel(r);
        case 2: return -CosKernel(r);
        default: return SinKernel(r);
    }
}

// Sin(x) and Cos(x) with one range reduction (the same bits as the two calls).
void SinCos(double x, double& s, double& c) {
    if (!TR_ISFINITE(x)) {
        s = c = x - x;
        return;
    }
    double r;
    const int quarter = Reduce(x, r);
    const double sr = SinKernel(r), cr = CosKernel(r);
    switch (quarter) {
        case 0: s = sr; c = cr; break;
        case 1: s = cr; c = -sr; break;
        case 2: s = -sr; c = -cr; break;
        default: s = -cr; c = sr; break;
    }
    if (TR_FABS(x) < 1e-9) s = x;  // keeps -0 and the tiniest values exact
}

double Tan(double x) {
    if (!TR_ISFINITE(x)) return x - x;
    if (TR_FABS(x) < 1e-9) return x;
    double r;
    int quarter = Reduce(x, r);
    double s = SinKernel(r), c = CosKernel(r);
    return (quarter & 1) ? -c / s : s / c;
}

// atan on [0, 1]: two halvings of the angle (atan x = 2 atan(x / (1 + sqrt(1 + x^2))))
// bring the argument below tan(pi/16) ~ 0.199, where the series converges fast.
double AtanUnit(double x) {
    double t = x / (1.0 + TR_SQRT(1.0 + x * x));
    t = t / (1.0 + TR_SQRT(1.0 + t * t));
    double z = t * t;
    double p = 1.0 / 25.0;
    for (int n = 23; n >= 3; n -= 2) p = p * -z + 1.0 / n;
    return 4.0 * (t - t * z * p);
}

double Atan(double x) {
    if (TR_ISNAN(x)) return x + x;
    if (x == 0.0) return x;
    double a = TR_FABS(x);
    double angle = a <= 1.0 ? AtanUnit(a) : kPiOver2 - AtanUnit(1.0 / a);
    return TR_COPYSIGN(angle, x);
}

double Atan2(double y, double x) {
    if (TR_ISNAN(x) || TR_ISNAN(y)) return x + y;
    if (y == 0.0) return (x > 0.0 || (x == 0.0 && !TR_SIGNBIT(x))) ? y : TR_COPYSIGN(kPi, y);
    if (x == 0.0) return TR_COPYSIGN(kPiOver2, y);
    if (TR_ISINF(x)) {
        if (TR_ISINF(y)) return TR_COPYSIGN(x > 0.0 ? kPiOver4 : 3.0 * kPiOver4, y);
        return x > 0.0 ? TR_COPYSIGN(0.0, y) : TR_COPYSIGN(kPi, y);
    }
    if (TR_ISINF(y)) return TR_COPYSIGN(kPiOver2, y);
    double ay = TR_FABS(y), ax = TR_FABS(x);
    // The smaller over the larger, so the quotient neither overflows nor
    // loses the angle's accuracy.
    double angle = ay <= ax ? AtanUnit(ay / ax) : kPiOver2 - AtanUnit(ax / ay);
    if (x < 0.0) angle = kPi - angle;
    return TR_COPYSIGN(angle, y);
}

double Asin(double x) {
    if (TR_ISNAN(x) || TR_FABS(x) > 1.0) return (x - x) / (x - x);
    return Atan2(x, TR_SQRT((1.0 - x) * (1.0 + x)));
}

double Acos(double x) {
    if (TR_ISNAN(x) || TR_FABS(x) > 1.0) return (x - x) / (x - x);
    return Atan2(TR_SQRT((1.0 - x) * (1.0 + x)), x);
}

}  // namespace

extern "C" {

double sin(double x) { return Sin(x); }
double cos(double x) { return Cos(x); }
double tan(double x) { return Tan(x); }
double asin(double x) { return Asin(x); }
double acos(double x) { return Acos(x); }
double atan(double x) { return Atan(x); }
double atan2(double y, double x) { return Atan2(y, x); }

float sinf(float x) { return static_cast<float>(Sin(x)); }
float cosf(float x) { return static_cast<float>(Cos(x)); }
float tanf(float x) { return static_cast<float>(Tan(x)); }
float asinf(float x) { return static_cast<float>(Asin(x)); }
float acosf(float x) { return static_cast<float>(Acos(x)); }
float atanf(float x) { return static_cast<float>(Atan(x)); }
float atan2f(float y, float x) { return static_cast<float>(Atan2(y, x)); }

// Compilers join sin(x) and cos(x) of one argument into one sincos call.
void sincos(double x, double* s, double* c) { SinCos(x, *s, *c); }
void sincosf(float x, float* s, float* c) {
    double sd, cd;
    SinCos(x, sd, cd);
    *s = static_cast<float>(sd);
    *c = static_cast<float>(cd);
}

}  // extern "C"
