// Sine, cosine, arc tangent and exponentials that give the same bits in every build: a run
// recorded in the browser is played again natively, and the C libraries' own (glibc's,
// emscripten's musl) part in the last bit on about one angle in a hundred. Only additions,
// multiplications, divisions, square roots, floor and ldexp, which IEEE 754 rounds one way
// everywhere; the sums are done in double, so the float results are rounded once, and within
// an ulp of the libraries' own.
//
// Header only, since Box2D's own sources take it too (cmake/box2d/b2_stable_math.h). Every file
// that includes it is built with -ffp-contract=off: a fused multiply-add would round differently.
#pragma once

#include <cmath>

class StableMath {
  public:
    /// sin(x), x in radians. Not a number for infinity or not a number.
    static float Sin(float x) { return static_cast<float>(SinD(static_cast<double>(x))); }
    /// cos(x), x in radians. Not a number for infinity or not a number.
    static float Cos(float x) { return static_cast<float>(CosD(static_cast<double>(x))); }
    /// sin(x) in double: for callers whose sums are in double already.
    static double SinD(double x) {
        int quadrant = 0;
        const double r = Reduce(x, quadrant);
        return SinOfQuadrant(r, quadrant);
    }
    /// cos(x) in double: the sine a quadrant on, cos(x) = sin(x + pi/2).
    static double CosD(double x) {
        int quadrant = 0;
        const double r = Reduce(x, quadrant);
        return SinOfQuadrant(r, (quadrant + 1) & 3);
    }
    /// The angle of (x, y) in radians, in [-pi, pi], with atan2's signs and quadrants
    /// (atan2(0, -1) is pi, atan2(-0, -1) is -pi, atan2(0, 0) is 0).
    static float Atan2(float y, float x) {
        return static_cast<float>(Atan2D(static_cast<double>(y), static_cast<double>(x)));
    }
    static double Atan2D(double y, double x) {
        if (std::isnan(x) || std::isnan(y)) return x + y;
        const double ax = std::fabs(x), ay = std::fabs(y);
        double a;
        if (ax == 0.0 && ay == 0.0) {
            a = 0.0;
        } else if (std::isinf(ax) || std::isinf(ay)) {
            // The directions at infinity, exactly as atan2 gives them.
            if (std::isinf(ax) && std::isinf(ay))
                a = kPi / 4.0;
            else
                a = std::isinf(ay) ? kPi / 2.0 : 0.0;
        } else if (ay <= ax) {
            a = AtanUnit(ay / ax);
        } else {
            a = kPi / 2.0 - AtanUnit(ax / ay);
        }
        if (std::signbit(x)) a = kPi - a;
        return std::signbit(y) ? -a : a;
    }
    /// e to the power x; 0 far below and infinity far above the float range.
    static float Exp(float x) { return static_cast<float>(Exp2D(static_cast<double>(x) * kLog2E)); }
    /// 2 to the power x.
    static float Exp2(float x) { return static_cast<float>(Exp2D(static_cast<double>(x))); }
    static double Exp2D(double x) {
        if (std::isnan(x)) return x;
        if (x > 1100.0) return HUGE_VAL;
        if (x < -1100.0) return 0.0;
        const double k = std::floor(x + 0.5);
        // f in [-1/2, 1/2]: e^(f ln 2) by its series, to below a double's last bit.
        const double g = (x - k) * kLn2;
        double term = 1.0, sum = 1.0;
        for (int n = 1; n <= 15; ++n) {
            term = term * g / n;
            sum += term;
        }
        return std::ldexp(sum, static_cast<int>(k));
    }

  private:
    static constexpr double kPi = 3.14159265358979311600e+00;
    // pi/2 in three parts, each exact in a double with room for a multiple up to 2^20.
    static constexpr double kPio2Hi = 1.57079632673412561417e+00;
    static constexpr double kPio2Mid = 6.07710050630396597660e-11;
    static constexpr double kPio2Lo = 2.02226624879595063154e-21;
    static constexpr double kFar = 1.0e6;
    static constexpr double kTwoOverPi = 6.36619772367581382433e-01;
    static constexpr double kLn2 = 6.93147180559945286227e-01;
    static constexpr double kLog2E = 1.44269504088896338700e+00;

    /// x less the nearest multiple k of pi/2, which picks the quadrant (k mod 4).
    static double Reduce(double x, int& quadrant) {
        if (!std::isfinite(x)) {
            quadrant = 0;
            return x - x;  // not a number
        }
        // Far out, first a whole number of turns off (fmod is exact): the angle keeps little
        // meaning there, but it stays finite and the same everywhere.
        if (std::fabs(x) > kFar) x = std::fmod(x, 4.0 * kPio2Hi);
        const double k = std::floor(x * kTwoOverPi + 0.5);
        const double r = ((x - k * kPio2Hi) - k * kPio2Mid) - k * kPio2Lo;
        const double m = k - 4.0 * std::floor(k / 4.0);
        quadrant = static_cast<int>(m);
        return r;
    }
    /// sin(r + quadrant * pi/2) for r reduced to [-pi/4, pi/4].
    static double SinOfQuadrant(double r, int quadrant) {
        switch (quadrant) {
            case 0:
                return SinKernel(r);
            case 1:
                return CosKernel(r);
            case 2:
                return -SinKernel(r);
            default:
                return -CosKernel(r);
        }
    }
    // Taylor series on [-pi/4, pi/4], nested from the smallest term: 1 - z/(2*3) (1 - z/(4*5)
    // (1 - ...)) for the sine, 1 - z/(1*2) (1 - z/(3*4) (...)) for the cosine.
    static double SinKernel(double r) {
        const double z = r * r;
        double p = 1.0;
        for (int n = 18; n >= 2; n -= 2) p = 1.0 - z * p / (static_cast<double>(n) * (n + 1));
        return r * p;
    }
    static double CosKernel(double r) {
        const double z = r * r;
        double p = 1.0;
        for (int n = 19; n >= 1; n -= 2) p = 1.0 - z * p / (static_cast<double>(n) * (n + 1));
        return p;
    }
    /// atan(t) for t in [0, 1]: halved twice (atan t = 2 atan(t / (1 + sqrt(1 + t^2)))), then
    /// its series, which converges fast below 0.2.
    static double AtanUnit(double t) {
        const double u = t / (1.0 + std::sqrt(1.0 + t * t));
        const double v = u / (1.0 + std::sqrt(1.0 + u * u));
        const double z = v * v;
        double sum = 0.0;
        for (int n = 25; n >= 3; n -= 2) sum = z * (1.0 / n - sum);
        return 4.0 * (v * (1.0 - sum));
    }
};
