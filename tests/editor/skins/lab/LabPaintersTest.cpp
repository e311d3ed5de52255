// The Lab glassware painters, probed through the pixels they draw.

#include "LabPainters.h"
#include "support/EditorRendering.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

using namespace EditorRendering;

namespace
{
    using Painter = std::function<void (juce::Graphics&)>;

    juce::Image render (int width, int height, const Painter& paint, juce::Colour background = juce::Colours::transparentBlack)
    {
        // Images start cleared; the background fill then lets a test draw the same painter over
        // different grounds.
        juce::Image image (juce::Image::ARGB, width, height, true);
        juce::Graphics g (image);
        g.fillAll (background);
        paint (g);
        return image;
    }

    int alphaAt (const juce::Image& image, int x, int y) { return image.getPixelAt (x, y).getAlpha(); }

    /** Number of 8-connected groups of pixels for which isMarked holds. */
    int countBlobs (const juce::Image& image, const std::function<bool (int, int)>& isMarked)
    {
        const int w = image.getWidth(), h = image.getHeight();
        // One flag per pixel, indexed y × w + x.
        std::vector<char> seen ((size_t) (w * h), 0);
        int blobs = 0;
        std::vector<juce::Point<int>> stack;
        for (int y = 0; y < h; ++y)
        {
            for (int x = 0; x < w; ++x)
            {
                // A new blob starts only at a marked pixel that no earlier fill has reached.
                if (seen[(size_t) (y * w + x)] || ! isMarked (x, y))
                    continue;
                ++blobs;
                stack.push_back ({ x, y });
                seen[(size_t) (y * w + x)] = 1;
                while (! stack.empty())
                {
                    const auto p = stack.back();
                    stack.pop_back();
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx)
                        {
                            const int nx = p.x + dx, ny = p.y + dy;
                            if (nx < 0 || ny < 0 || nx >= w || ny >= h || seen[(size_t) (ny * w + nx)] || ! isMarked (nx, ny))
                                continue;
                            seen[(size_t) (ny * w + nx)] = 1;
                            stack.push_back ({ nx, ny });
                        }
                }
            }
        }
        return blobs;
    }

    // Both colours are opaque; the last opaque-area check shows that the same yellow at alpha 0.9
    // has no opaque area.
    const juce::Colour yellow (0xFFE8FF14);
    const juce::Colour green (0xFF4DFF2A);
}

TEST (MainKnobIntensity, RisesFromOneLayerAndSaturatesAtFour)
{
    // Below one layer the intensity is 0 and from four layers it is 1; the points fit (morbel − 1)
    // / 3 clamped to 0..1, so 2.5 gives 1.5 / 3 = 0.5.
    const struct { float morbel, expected; } cases[] = { { 0.0f, 0.0f }, { 1.0f, 0.0f }, { 2.5f, 0.5f }, { 4.0f, 1.0f }, { 8.0f, 1.0f } };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (mainKnobIntensity (c.morbel), c.expected) << c.morbel;
}

TEST (LabPainters, AreFunctionsOfTheirInputsAndMoveOnlyWithTheClock)
{
    const juce::Rectangle<float> area (20.0f, 20.0f, 120.0f, 260.0f);
    // Each entry turns a time into a painter; the inner lambdas copy area and t, so a painter can
    // be called after its builder returns.
    const std::vector<std::pair<const char*, std::function<Painter (float)>>> painters {
        { "tube", [&] (float t) { return Painter ([=] (juce::Graphics& g) { drawFluidTube (g, area, yellow, 0.6f, t, 11); }); } },
        { "chamber", [&] (float t) { return Painter ([=] (juce::Graphics& g) { drawChamber (g, area, green, 0.7f, t); }); } },
        { "shine", [&] (float t) { return Painter ([=] (juce::Graphics& g) { drawGlassShine (g, area, t, 0.85f); }); } },
        { "drops", [&] (float t) { return Painter ([=] (juce::Graphics& g) { drawFallingDrops (g, { 80.0f, 20.0f }, 0.5f, 1.0f, t); }); } },
    };

    for (const auto& [name, painterAt] : painters)
    {
        // The same time must give the same pixels, a later time different ones, and the frame must
        // not be blank.
        const auto first = render (160, 300, painterAt (2.0f));
        EXPECT_TRUE (areIdentical (first, render (160, 300, painterAt (2.0f)))) << name;
        EXPECT_FALSE (areIdentical (first, render (160, 300, painterAt (2.5f)))) << name;
        EXPECT_FALSE (isFullyTransparent (first)) << name;
    }
}

TEST (FluidTube, HidesWhatLiesUnderItsOpaqueAreaAtAnyTime)
{
    // Drawn over two different grounds, the tube's pixels in its opaque area are the
    // same: the ground never shows there. Odd sizes at fractional positions.
    const juce::Rectangle<float> areas[] = { { 20.3f, 15.6f, 121.7f, 262.2f }, { 11.0f, 9.0f, 138.0f, 270.0f }, { 30.5f, 40.25f, 47.9f, 181.3f } };
    for (const auto& area : areas)
    {
        for (const float level : { 0.0f, 0.3f, 0.62f, 0.94f, 1.0f })
        {
            // getFluidTubeOpaqueArea takes no time, so this one area must hold for every time
            // checked below.
            const auto opaque = getFluidTubeOpaqueArea (area, yellow, level);
            if (level >= 0.3f) // a nearly empty tube has no pixel that only liquid covers
            {
                EXPECT_FALSE (opaque.isEmpty()) << area.toString() << " at level " << level;
            }
            for (const float time : { 0.0f, 0.77f, 3.1f, 12.9f })
            {
                const auto draw = [&] (juce::Graphics& g) { drawFluidTube (g, area, yellow, level, time, 17); };
                // Drawn over black and over white, a pixel in the opaque area can only differ if
                // the ground shows through.
                const auto overDark = render (180, 320, draw, juce::Colours::black);
                const auto overLight = render (180, 320, draw, juce::Colours::white);
                int showing = 0;
                for (int y = opaque.getY(); y < opaque.getBottom(); ++y)
                    for (int x = opaque.getX(); x < opaque.getRight(); ++x)
                        showing += overDark.getPixelAt (x, y) != overLight.getPixelAt (x, y) ? 1 : 0;
                EXPECT_EQ (showing, 0) << area.toString() << " at level " << level << ", " << time << " s";
            }
        }
    }

    // A colour that is not fully opaque gives an empty opaque area.
    EXPECT_TRUE (getFluidTubeOpaqueArea (areas[0], yellow.withAlpha (0.9f), 0.5f).isEmpty());
}

TEST (FluidTube, IsNeverShownEmptierThanFourPercentAndFillsToTheTopAtFullLevel)
{
    const juce::Rectangle<float> area (0.0f, 0.0f, 100.0f, 400.0f);
    const auto tubeAt = [&] (float level) { return render (100, 400, [=] (juce::Graphics& g) { drawFluidTube (g, area, yellow, level, 0.0f, 11); }); };

    const auto empty = tubeAt (0.0f);
    // A negative level draws the same as 0.
    EXPECT_TRUE (areIdentical (empty, tubeAt (-1.0f)));
    // Four percent of the 400-pixel tube is 16 pixels, so the empty surface sits at row 384 and
    // the wave may move it by 4: rows 398 and 389 must be fully opaque and rows 0 to 373 clear.
    const int surface = 400 - 16, amplitude = 4;
    EXPECT_EQ (alphaAt (empty, 50, 398), 255);
    EXPECT_EQ (alphaAt (empty, 50, surface + amplitude + 1), 255);
    for (int y = 0; y < surface - amplitude - 6; ++y)
        ASSERT_EQ (alphaAt (empty, 50, y), 0) << y;

    const auto full = tubeAt (1.0f);
    // Levels above 1 draw as 1.
    EXPECT_TRUE (areIdentical (full, tubeAt (3.0f)));
    // Every row from 5, just below the wave's reach, to 397 shows liquid.
    for (int y = amplitude + 1; y < 398; ++y)
        ASSERT_GT (alphaAt (full, 50, y), 0) << y;
    // The liquid darkens from its surface to the bottom.
    EXPECT_GT (full.getPixelAt (50, 20).getBrightness(), full.getPixelAt (50, 390).getBrightness());
}

TEST (Chamber, IsThirtyPercentFullAtLevelZeroAndEightyFivePercentAtOne)
{
    const juce::Rectangle<float> area (0.0f, 0.0f, 200.0f, 400.0f);
    const auto chamberAt = [&] (float level, float time)
    { return render (200, 400, [=] (juce::Graphics& g) { drawChamber (g, area, green, level, time); }); };

    const auto empty = chamberAt (0.0f, 1.0f);
    // Thirty percent of 400 is 120, so the surface is at row 280: row 278 is clear and row 281
    // holds about 0.25 × 255 ≈ 64 alpha.
    EXPECT_EQ (alphaAt (empty, 100, 400 - 120 - 2), 0);
    EXPECT_NEAR (alphaAt (empty, 100, 400 - 120 + 1), 0.25f * 255.0f, 4.0f);
    // Its bubbles are there but invisible: nothing moves.
    EXPECT_TRUE (areIdentical (empty, chamberAt (0.0f, 7.3f)));
    // Negative levels draw as level 0.
    EXPECT_TRUE (areIdentical (empty, chamberAt (-2.0f, 1.0f)));

    const auto full = chamberAt (1.0f, 1.0f);
    // Eighty-five percent of 400 is 340, so the surface is at row 60: row 58 is clear and row 61
    // holds about 0.7 × 255 ≈ 179 alpha.
    EXPECT_EQ (alphaAt (full, 100, 400 - 340 - 2), 0);
    EXPECT_NEAR (alphaAt (full, 100, 400 - 340 + 1), 0.7f * 255.0f, 6.0f);
    EXPECT_TRUE (areIdentical (full, chamberAt (2.0f, 1.0f)));
    // At full level the bubbles show, so moving the clock changes the image.
    EXPECT_FALSE (areIdentical (full, chamberAt (1.0f, 1.2f)));
}

TEST (Chamber, HasTenToThirtySixBubblesWithTheLevel)
{
    // A wide, flat chamber: the liquid is the same along each row, so every pixel
    // that differs from its row's edge belongs to a bubble.
    const juce::Rectangle<float> area (0.0f, 0.0f, 4000.0f, 1000.0f);
    const auto countBubbles = [&] (float level)
    {
        const auto image = render (4000, 1000, [=] (juce::Graphics& g) { drawChamber (g, area, green, level, 0.0f); });
        // One read-only bitmap is shared by every call of the predicate below.
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
        return countBlobs (image, [&] (int x, int y)
        {
            // Only an inner region counts, leaving margins at the sides, top and bottom.
            if (x < 300 || x > 3700 || y < 100 || y > 990)
                return false;
            // Each row is compared with its own pixel at column 290, inside the excluded left
            // margin.
            const auto reference = storedPixel (pixels, 290, y);
            const auto pixel = storedPixel (pixels, x, y);
            // A green difference above 2 marks a bubble pixel, so tiny rounding differences do
            // not.
            return std::abs ((int) pixel.getGreen() - (int) reference.getGreen()) > 2;
        });
    };

    // Bubbles near the surface have almost faded and a few may touch: some may not
    // count, but never more than drawn.
    const int atFull = countBubbles (1.0f), atHalf = countBubbles (0.5f);
    // The upper bounds are the counts drawn: 36 at full level and 23 at half.
    EXPECT_LE (atFull, 36);
    EXPECT_GE (atFull, 27);
    EXPECT_LE (atHalf, 23);
    EXPECT_GE (atHalf, 15);
}

TEST (GlassShine, DrawsNothingOnOnePixelAreasAndLeavesTheClipAsItWas)
{
    for (const auto area : { juce::Rectangle<float> (10.0f, 10.0f, 1.0f, 80.0f), juce::Rectangle<float> (10.0f, 10.0f, 80.0f, 1.0f),
                             juce::Rectangle<float> (10.0f, 10.0f, 80.0f, 80.0f) })
    {
        juce::Image image (juce::Image::ARGB, 100, 100, true);
        juce::Graphics g (image);
        // A clip smaller than the image shows whether the painter restores it.
        g.reduceClipRegion (5, 5, 90, 90);
        drawGlassShine (g, area, 1.0f, 1.15f);
        EXPECT_EQ (g.getClipBounds(), juce::Rectangle<int> (5, 5, 90, 90));

        // The clip is still the full rectangle: a fill reaches its corner.
        g.setColour (juce::Colours::red);
        g.fillAll();
        EXPECT_EQ (image.getPixelAt (5, 5), juce::Colours::red);
    }

    // An area one pixel wide, or half a pixel high, draws nothing at all.
    EXPECT_TRUE (isFullyTransparent (render (100, 100, [] (juce::Graphics& g) { drawGlassShine (g, { 10.0f, 10.0f, 1.0f, 80.0f }, 1.0f, 1.15f); })));
    EXPECT_TRUE (isFullyTransparent (render (100, 100, [] (juce::Graphics& g) { drawGlassShine (g, { 10.0f, 10.0f, 80.0f, 0.5f }, 1.0f, 1.15f); })));
}

TEST (GlassShine, StaysInsideItsArea)
{
    const auto image = render (100, 100, [] (juce::Graphics& g) { drawGlassShine (g, { 20.0f, 20.0f, 60.0f, 60.0f }, 1.0f, 1.15f); });
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
        {
            // Every pixel outside the 20..80 square must stay clear.
            if (x < 20 || y < 20 || x >= 80 || y >= 80)
            {
                ASSERT_EQ (alphaAt (image, x, y), 0) << x << "," << y;
            }
        }
    EXPECT_GT (alphaAt (image, 21, 50), alphaAt (image, 50, 50)) << "the edges are darker than the middle";
}

TEST (FallingDrops, FourFaintDropsAtOneLayerAndTwelveFromFourLayersUp)
{
    // A large scale spreads the drops apart; each drop (head and trail) is one blob.
    const float sx = 6.0f;
    const juce::Point<float> origin (600.0f, 40.0f);
    const auto dropsAt = [&] (float morbel, float time)
    { return render (1200, 3000, [=] (juce::Graphics& g) { drawFallingDrops (g, origin, sx, mainKnobIntensity (morbel), time); }); };
    const auto maxAlpha = [] (const juce::Image& image)
    {
        int largest = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                largest = std::max (largest, alphaAt (image, x, y));
        return largest;
    };
    const auto blobs = [] (const juce::Image& image) { return countBlobs (image, [&] (int x, int y) { return alphaAt (image, x, y) > 0; }); };

    // A drop's head has alpha a, its trail 0.4 a; where they overlap they add up
    // to 1 - (1 - a)(1 - 0.4 a).
    const auto combined = [] (float a) { return (int) std::ceil ((1.0f - (1.0f - a) * (1.0f - 0.4f * a)) * 255.0f) + 1; };

    const auto single = dropsAt (1.0f, 0.4f);
    // At intensity 0 there are still four drops, but faint: their brightest alpha lies between 10
    // and 48.
    EXPECT_EQ (blobs (single), 4);
    EXPECT_LE (maxAlpha (single), combined (0.75f * 0.18f));
    EXPECT_GE (maxAlpha (single), 10);

    const auto four = dropsAt (4.0f, 0.4f);
    EXPECT_EQ (blobs (four), 12);
    EXPECT_LE (maxAlpha (four), combined (0.75f));
    EXPECT_GT (maxAlpha (four), combined (0.75f * 0.18f));
    // Beyond four layers the intensity stays 1, so the frames for morbel 5 to 8 equal this one.
    EXPECT_TRUE (areIdentical (four, dropsAt (8.0f, 0.4f)));
    for (const float morbel : { 5.0f, 6.0f, 7.0f })
        EXPECT_TRUE (areIdentical (four, dropsAt (morbel, 0.4f))) << morbel;

    // The four faint drops fall where four of the twelve do.
    for (int y = 0; y < single.getHeight(); ++y)
        for (int x = 0; x < single.getWidth(); ++x)
        {
            if (alphaAt (single, x, y) > 0)
            {
                ASSERT_GT (alphaAt (four, x, y), 0) << x << "," << y;
            }
        }

    // Every drop stays inside the bounds given for the stream.
    const auto bounds = getFallingDropsBounds (origin, sx).getSmallestIntegerContainer();
    for (const float time : { 0.0f, 0.3f, 0.77f, 5.1f })
    {
        const auto frame = dropsAt (8.0f, time);
        for (int y = 0; y < frame.getHeight(); ++y)
            for (int x = 0; x < frame.getWidth(); ++x)
            {
                if (alphaAt (frame, x, y) > 0)
                {
                    ASSERT_TRUE (bounds.contains (x, y)) << x << "," << y << " at " << time;
                }
            }
    }
}
