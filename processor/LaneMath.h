#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#if defined(__SSE2__) || defined(_M_X64) || defined(_M_AMD64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
    #define HALCYNE_SSE2 1
    #include <emmintrin.h>
#else
    #define HALCYNE_SSE2 0
#endif

/** Sine and base-2 exponential of eight floats at once, evaluated in double
    precision and rounded once to float. Where the exact value lies within a
    small margin of the midpoint between two floats, the lane takes the standard
    library's float result instead, so the results equal std::sin and std::exp2
    on floats bit for bit wherever those are accurate to within that margin.
    The pitch shifters integrate the resulting ratios over millions of samples,
    so anything less exact would drift away from the scalar reference. */
namespace LaneMath
{
    // sin on [-pi/4, pi/4]: r + r^3 * S(r^2); cos: 1 - r^2 / 2 + r^4 * C(r^2). The
    // polynomials stop where their error falls below 1e-9 of the result, well
    // inside the midpoint margin below.
    constexpr double s1 = -1.66666666666666324348e-01, s2 = 8.33333333332248946124e-03,
                     s3 = -1.98412698298579493134e-04, s4 = 2.75573137070700676789e-06,
                     s5 = -2.50507602534068634195e-08;
    constexpr double c1 = 4.16666666666666019037e-02, c2 = -1.38888888888741095749e-03,
                     c3 = 2.48015872894767294178e-05, c4 = -2.75573143513906633035e-07;

    // pi/2 in two parts; the first has trailing zero bits, so n * pio2Hi is exact for small n.
    constexpr double twoOverPi = 6.36619772367581382433e-01;
    constexpr double pio2Hi = 1.57079632673412561417e+00, pio2Lo = 6.07710050650619224932e-11;

    // 2^r = sum (ln 2)^k r^k / k! for |r| <= 0.5, to degree 8.
    constexpr double e1 = 6.93147180559945309417e-1, e2 = 2.40226506959100712334e-1,
                     e3 = 5.55041086648215799531e-2, e4 = 9.61812910762847716198e-3,
                     e5 = 1.33335581464284434234e-3, e6 = 1.54035303933816099544e-4,
                     e7 = 1.52527338040598402800e-5, e8 = 1.32154867901443094884e-6;

    // Largest distance (in ulps) from a rounding midpoint at which the standard
    // library may still round differently from the exact value; measured for
    // glibc's sinf (0.061) and exp2f (0.0017) over the ranges the engine uses.
    constexpr double sinMidpointMargin = 0.08, exp2MidpointMargin = 0.02;

    // The batch functions take `count` values, a multiple of four. Long batches
    // run faster than repeated short ones: the values are independent, so the
    // processor overlaps their evaluation.

    /** sin of each value; for arguments of moderate size (|x| < 1e5). */
    void sinBatch (const float* x, float* out, int count) noexcept;

    /** 2^x of each value; for |x| < 120. */
    void exp2Batch (const float* x, float* out, int count) noexcept;

    /** tanh of each value, to within a few parts in 1e10 (not bit for bit the
        standard library's). */
    void tanhBatch (const float* x, float* out, int count) noexcept;
}
