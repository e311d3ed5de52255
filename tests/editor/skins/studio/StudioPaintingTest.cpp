// The Studio skin's visualiser and level meter, probed in the overlay's pixels.

#include "support/EditorRendering.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace EditorRendering;

namespace
{
    // Builds a Studio-skin editor, sets the layer count, output level and animation clock, renders
    // the overlay layer and measures it pixel by pixel. Rectangles from the Studio layout are
    // scaled to the editor's current size. Bar heights are read from alpha up each bar's middle
    // column, and the meter's fill is read along its centre row. Expected heights and fills are
    // worked out in each test from the level and alpha it assumes, so most checks are tolerance
    // comparisons. Where two renders of the visualiser are compared, they must be identical.
    struct StudioFixture : EditorUnderTest
    {
        StudioFixture() : EditorUnderTest (true) {}

        // Treats layout coordinates as given at 1448 by 1086 and maps them to the editor's real
        // pixels; an editor 1086 wide gives sx = 0.75.
        float sx() const { return (float) editor->getWidth() / 1448.0f; }
        float sy() const { return (float) editor->getHeight() / 1086.0f; }

        juce::Rectangle<float> scaled (const char* id) const
        {
            // Bounds are looked up by component id in the Studio layout, then each coordinate is
            // scaled by sx or sy.
            const auto r = EditorTestAccess::studioLayout (*editor).findCompBounds (id);
            return { r.getX() * sx(), r.getY() * sy(), r.getWidth() * sx(), r.getHeight() * sy() };
        }

        /** Bar i's height: the run of covered pixels up its middle column, counting
            the partly covered top pixel by its coverage. */
        float barHeight (const juce::Image& layer, int i, float barAlpha) const
        {
            // Forty bars share the visualiser width, and bar i is sampled at its centre column: a
            // width of 400 gives pitch 10, putting bar 3 at area x + 35.
            const auto area = scaled ("visualizer");
            const float pitch = area.getWidth() / 40.0f;
            const int x = (int) (area.getX() + (float) i * pitch + 0.5f * pitch);
            float height = 0.0f;
            // Runs from the bottom row up to one row above the area, so antialiased spill at the
            // top still counts. Each pixel adds its alpha over the bar's full alpha, so a fully
            // covered pixel adds 1 and a partly covered top pixel adds its fraction.
            for (int y = (int) area.getBottom() - 1; y >= (int) area.getY() - 1; --y)
                height += (float) layer.getPixelAt (x, y).getAlpha() / (barAlpha * 255.0f);
            return height;
        }

        // Clips to the whole-pixel rectangle around the visualiser, so identity comparisons ignore
        // the rest of the overlay.
        juce::Image visualiser (const juce::Image& layer) const { return layer.getClippedImage (scaled ("visualizer").getSmallestIntegerContainer()); }
    };
}

TEST (StudioVisualiser, OneLayerInSilenceIsLowAndFaint)
{
    StudioFixture fixture;
    fixture.set (ParameterIds::morbel, 1.0f);
    fixture.set (ParameterIds::animate, 0.0f);
    // Zero output is silence, so only the one-layer setting shapes the bars.
    fixture.processor.engine.outputLevel.store (0.0f);
    // A non-zero time, so any phase taken from the clock would change the heights checked below
    // even though animate is off.
    fixture.animTime() = 3.0f;
    const auto layer = fixture.renderOverlay();

    // One layer in silence is expected at level 0.22, giving a bar alpha of 0.14 + 0.45 * 0.22 =
    // 0.239, about 61 of 255.
    const float level = 0.22f, alpha = 0.14f + 0.45f * level;
    const auto area = fixture.scaled ("visualizer");
    const float pitch = area.getWidth() / 40.0f;
    // Three rows above the bottom, bar 0 is expected to be fully covered, so its alpha must equal
    // the bar alpha within 1.5.
    EXPECT_NEAR (layer.getPixelAt ((int) (area.getX() + 0.5f * pitch), (int) area.getBottom() - 3).getAlpha(), alpha * 255.0f, 1.5f);

    for (const int i : { 0, 3, 7, 20, 39 })
    {
        // A fixed sine profile with no time term: bar 0 gives 0.3 * 0.22 = 0.066 of the area
        // height, and bar 3 gives (0.3 + 0.7 * 0.976) * 0.22, about 0.216.
        const float expected = (0.3f + 0.7f * std::abs (std::sin (0.45f * (float) i))) * level * area.getHeight();
        EXPECT_NEAR (fixture.barHeight (layer, i, alpha), expected, 1.0f) << i;
    }
    // Since sin 0 is 0, bar 0 must show only the 0.3 floor even with the clock at 3.
    EXPECT_NEAR (fixture.barHeight (layer, 0, alpha), 0.3f * level * area.getHeight(), 1.0f) << "frozen at phase 0";
}

TEST (StudioVisualiser, IsTheSameFromFourLayersUpAndFullFromTwoThirdsOutput)
{
    StudioFixture fixture;
    fixture.set (ParameterIds::animate, 0.0f);
    fixture.processor.engine.outputLevel.store (0.3f);
    fixture.set (ParameterIds::morbel, 4.0f);
    // The four-layer image is the reference, and higher counts, including the fractional 6.5, must
    // match it pixel for pixel.
    const auto atFour = fixture.visualiser (fixture.renderOverlay());
    for (const float morbel : { 5.0f, 6.5f, 8.0f })
    {
        fixture.set (ParameterIds::morbel, morbel);
        EXPECT_TRUE (areIdentical (atFour, fixture.visualiser (fixture.renderOverlay()))) << morbel;
    }

    // At output 0.64 the test expects full level 1. That gives alpha 0.14 + 0.45 = 0.59, and bar 0
    // reaches 0.3 of the area height.
    fixture.processor.engine.outputLevel.store (0.64f);
    const auto layer = fixture.renderOverlay();
    const float alpha = 0.14f + 0.45f;
    EXPECT_NEAR (fixture.barHeight (layer, 0, alpha), 0.3f * fixture.scaled ("visualizer").getHeight(), 1.0f);
}

TEST (StudioVisualiser, TravelsWithTheClockOnlyWhileAnimating)
{
    StudioFixture fixture;
    fixture.set (ParameterIds::morbel, 3.0f);
    fixture.processor.engine.outputLevel.store (0.2f);

    // With animate off, moving the clock from 1 to 2 must leave the visualiser unchanged.
    fixture.set (ParameterIds::animate, 0.0f);
    fixture.animTime() = 1.0f;
    const auto still = fixture.visualiser (fixture.renderOverlay());
    fixture.animTime() = 2.0f;
    EXPECT_TRUE (areIdentical (still, fixture.visualiser (fixture.renderOverlay())));

    // Turning animate on at time 2 must move the bars away from the still image.
    fixture.set (ParameterIds::animate, 1.0f);
    const auto moving = fixture.visualiser (fixture.renderOverlay());
    EXPECT_FALSE (areIdentical (still, moving));
    // At time 0 the animated phase equals the frozen one, so the render matches the still image
    // again.
    fixture.animTime() = 0.0f;
    EXPECT_TRUE (areIdentical (still, fixture.visualiser (fixture.renderOverlay()))) << "phase 0 at time 0";
}

TEST (StudioMeter, FillsAFifthInSilenceAndNineTenthsAtFullLevel)
{
    StudioFixture fixture;
    const auto meter = fixture.scaled ("input_meter");
    // The fill is measured along the meter's centre row only.
    const int row = (int) meter.getCentreY();
    const auto filledWidth = [&] (float output)
    {
        fixture.processor.engine.outputLevel.store (output);
        const auto layer = fixture.renderOverlay();
        float width = 0.0f;
        // Sums alpha across the meter, including its right edge column, over the fill's 0.62
        // alpha, so a fully covered pixel counts as 1.
        for (int x = (int) meter.getX(); x <= (int) meter.getRight(); ++x)
            width += (float) layer.getPixelAt (x, row).getAlpha() / (0.62f * 255.0f);
        return width;
    };

    // The expected fill is 0.2 + 0.7 * output of the width less 5 px: output 0 gives 0.2, 1 gives
    // 0.9, and 0.5 gives 0.55, which checks the mapping is linear in between.
    const float inner = meter.getWidth() - 5.0f;
    EXPECT_NEAR (filledWidth (0.0f), 0.2f * inner, 0.3f);
    EXPECT_NEAR (filledWidth (1.0f), 0.9f * inner, 0.3f);
    EXPECT_NEAR (filledWidth (0.5f), 0.55f * inner, 0.3f);
}
