#include "LaneMath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
    float fromBits (uint32_t bits)
    {
        float f;
        std::memcpy (&f, &bits, sizeof (float));
        return f;
    }

    uint32_t bitsOf (float f)
    {
        uint32_t bits;
        std::memcpy (&bits, &f, sizeof (float));
        return bits;
    }

    // About `count` floats spread evenly over the representations between two
    // non-negative bounds (so small values are sampled as densely as large
    // ones), mirrored to negative values with `bothSigns`; padded to a
    // multiple of four.
    std::vector<float> floatsBetween (float from, float to, uint32_t count, bool bothSigns = false)
    {
        const auto first = bitsOf (from), last = bitsOf (to);
        const auto step = std::max<uint32_t> (1, (last - first) / count);
        std::vector<float> values;
        for (auto bits = first; bits < last; bits += step)
        {
            values.push_back (fromBits (bits));
            if (bothSigns)
                values.push_back (-fromBits (bits));
        }
        while (values.size() % 4 != 0)
            values.push_back (to);
        return values;
    }

    bool sameBits (float a, float b)
    {
        return std::memcmp (&a, &b, sizeof (float)) == 0;
    }

    struct Range
    {
        const char* name;
        float from, to;
        uint32_t count;
    };
}

// The engine integrates these results sample after sample, so they must equal
// the standard library's float functions exactly, not just closely.
TEST (LaneMath, SineEqualsTheStandardLibraryBitForBitOverTheLfoRange)
{
    for (const auto& range : { Range { "near zero", 0.0f, 0.8f, 1000000 }, Range { "full turn", 0.8f, 6.2831855f, 2000000 } })
    {
        const auto x = floatsBetween (range.from, range.to, range.count);
        std::vector<float> out (x.size());
        LaneMath::sinBatch (x.data(), out.data(), (int) x.size());

        int mismatches = 0;
        for (size_t i = 0; i < x.size(); ++i)
            if (! sameBits (out[i], std::sin (x[i])) && ++mismatches <= 5)
                ADD_FAILURE() << range.name << ": sin (" << x[i] << ") gave " << out[i] << ", expected " << std::sin (x[i]);
        EXPECT_EQ (mismatches, 0) << range.name << ", " << x.size() << " values";
    }
}

TEST (LaneMath, Exp2EqualsTheStandardLibraryBitForBitOverThePitchRange)
{
    // Two octaves either way plus drift and detune.
    const auto x = floatsBetween (0.0f, 2.2f, 2000000, true);
    std::vector<float> out (x.size());
    LaneMath::exp2Batch (x.data(), out.data(), (int) x.size());

    int mismatches = 0;
    for (size_t i = 0; i < x.size(); ++i)
        if (! sameBits (out[i], std::exp2 (x[i])) && ++mismatches <= 5)
            ADD_FAILURE() << "exp2 (" << x[i] << ") gave " << out[i] << ", expected " << std::exp2 (x[i]);
    EXPECT_EQ (mismatches, 0) << x.size() << " values";
}

TEST (LaneMath, TanhStaysWithinAFewUlpsAndSaturates)
{
    const auto x = floatsBetween (0.0f, 12.0f, 200000, true);
    std::vector<float> out (x.size());
    LaneMath::tanhBatch (x.data(), out.data(), (int) x.size());

    for (size_t i = 0; i < x.size(); ++i)
        ASSERT_NEAR (out[i], std::tanh (x[i]), 2.0e-7f * std::max (1.0e-3f, std::abs (std::tanh (x[i])))) << "tanh (" << x[i] << ")";

    const float ends[] = { -1000.0f, -20.0f, 20.0f, 1000.0f };
    float endOut[4];
    LaneMath::tanhBatch (ends, endOut, 4);
    EXPECT_EQ (endOut[0], -1.0f);
    EXPECT_EQ (endOut[3], 1.0f);
}
