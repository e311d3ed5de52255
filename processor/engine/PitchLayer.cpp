#include "PitchLayer.h"

#include <cstddef>

float PitchLayer::readCubic (float delay) const
{
    auto pos = (float) writeIndex - delay;
    while (pos < 0.0f)
        pos += (float) size;

    auto k = (int) pos;
    const auto t = pos - (float) k;

    // A position a hair below zero can round up to exactly `size` once wrapped;
    // it then stands for index 0.
    if (k >= size)
        k -= size;

    auto km1 = k - 1;
    if (km1 < 0)
        km1 += size;
    auto k1 = k + 1;
    if (k1 >= size)
        k1 -= size;
    auto k2 = k1 + 1;
    if (k2 >= size)
        k2 -= size;

    const auto ym1 = buffer[(std::size_t) km1];
    const auto y0 = buffer[(std::size_t) k];
    const auto y1 = buffer[(std::size_t) k1];
    const auto y2 = buffer[(std::size_t) k2];

    const auto cubic = (ym1 - 2.5f * y0 + 2.0f * y1 - 0.5f * y2) + (1.5f * (y0 - y1) + 0.5f * (y2 - ym1)) * t;
    return (cubic * t + 0.5f * (y1 - ym1)) * t + y0;
}
