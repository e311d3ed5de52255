// What the editor draws over its knobs in the Lab skin, and when it draws nothing.

#include "support/EditorRendering.h"

#include <gtest/gtest.h>

using namespace EditorRendering;

namespace
{
    int alphaAt (const juce::Image& image, int x, int y) { return image.getPixelAt (x, y).getAlpha(); }

    /** The pixels in which two images differ, as one rectangle (empty when identical). */
    juce::Rectangle<int> differingArea (const juce::Image& a, const juce::Image& b)
    {
        // Grows the union of every differing pixel, so the result is their bounding box, not the
        // exact set; only a's size is scanned.
        juce::Rectangle<int> area;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    area = area.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : area.getUnion ({ x, y, 1, 1 });
        return area;
    }

    juce::Rectangle<int> dripColumn (const KnobGeometry& knob, float sx, float sy)
    {
        // Moves the knob from layout to overlay pixels: drips start 0.88 radii below the centre,
        // and the column is 0.4 scaled radii wide, reaching 0.4 above that start and 6.2 below it.
        // For cx 100, cy 100, r 50 at scale 1: X0 100, Y0 144, radius 47.5, giving (90.5, 125, 19,
        // 313.5), contained by (90, 125, 20, 314).
        const float X0 = knob.cx * sx, Y0 = (knob.cy + 0.88f * knob.r) * sy, radius = 0.95f * knob.r * sx;
        return juce::Rectangle<float> (X0 - 0.2f * radius, Y0 - 0.4f * radius, 0.4f * radius, 6.6f * radius).getSmallestIntegerContainer();
    }
}

TEST (LabOverlay, DrawsNothingWhileTheTourShowsInEitherSkin)
{
    for (const bool studio : { false, true })
    {
        EditorUnderTest fixture (studio);
        // The overlay must draw something before the tour shows, or the next check would prove
        // nothing.
        EXPECT_FALSE (isFullyTransparent (fixture.renderOverlay())) << studio;

        EditorTestAccess::tourOverlay (*fixture.editor).setVisible (true);
        EXPECT_TRUE (isFullyTransparent (fixture.renderOverlay())) << studio;

        // With literal painting off, painting over children straight into a cleared layer must
        // leave it clear too.
        EditorTestAccess::setLiteralPainting (*fixture.editor, false);
        juce::Image layer (juce::Image::ARGB, fixture.editor->getWidth(), fixture.editor->getHeight(), true);
        juce::Graphics g (layer);
        fixture.editor->paintOverChildren (g);
        EXPECT_TRUE (isFullyTransparent (layer)) << studio;
    }
}

TEST (LabOverlay, DarkensTheCornersInLabButNotInStudio)
{
    EditorUnderTest lab (false), studio (true);
    const auto labLayer = lab.renderOverlay(), studioLayer = studio.renderOverlay();
    const int bottom = labLayer.getHeight() - 1;

    // Lab's bottom-left corner carries about 0.68 × 255 ≈ 173 alpha, within 3; Studio leaves both
    // probed corner pixels clear.
    EXPECT_NEAR (alphaAt (labLayer, 0, bottom), 0.68f * 255.0f, 3.0f);
    EXPECT_EQ (alphaAt (studioLayer, 0, bottom), 0);
    EXPECT_EQ (alphaAt (studioLayer, studioLayer.getWidth() - 1, bottom - 40), 0);
}

TEST (LabOverlay, DripsMoveWithTheClockOnlyWhileAnimating)
{
    EditorUnderTest fixture (false);
    fixture.set (ParameterIds::morbel, 6.0f);
    fixture.set (ParameterIds::detune, 0.8f);
    fixture.set (ParameterIds::span, 0.5f);

    fixture.set (ParameterIds::animate, 1.0f);
    fixture.animTime() = 1.0f;
    const auto early = fixture.renderOverlay();
    // Rendering twice at one time gives the same pixels, so any difference found below comes from
    // the clock alone.
    EXPECT_TRUE (areIdentical (early, fixture.renderOverlay()));
    fixture.animTime() = 1.4f;
    const auto later = fixture.renderOverlay();

    // Only the drips under the main, detune and span knobs moved.
    const auto& layout = EditorTestAccess::labLayout (*fixture.editor);
    // Ratios that turn layout coordinates into overlay pixels, about 0.75 in both directions.
    const float sx = 1086.0f / 1448.0f, sy = 814.0f / 1086.0f;
    juce::RectangleList<int> dripColumns;
    for (const auto* id : { ParameterIds::morbel, ParameterIds::detune, ParameterIds::span })
        dripColumns.add (dripColumn (layout.findKnobGeometry (id), sx, sy));
    // Every changed pixel must lie in one of the three drip columns; the assert stops at the first
    // stray one.
    for (int y = 0; y < early.getHeight(); ++y)
    {
        for (int x = 0; x < early.getWidth(); ++x)
        {
            if (early.getPixelAt (x, y) != later.getPixelAt (x, y))
            {
                ASSERT_TRUE (dripColumns.containsPoint (juce::Point<int> (x, y))) << x << "," << y;
            }
        }
    }
    // At least one pixel must also have changed.
    EXPECT_FALSE (differingArea (early, later).isEmpty());

    // Animation off: no drips, so the clock changes nothing; the rest still shows.
    fixture.set (ParameterIds::animate, 0.0f);
    fixture.animTime() = 1.0f;
    const auto still = fixture.renderOverlay();
    fixture.animTime() = 1.4f;
    EXPECT_TRUE (areIdentical (still, fixture.renderOverlay()));
    // The corner vignette stays drawn with the animation off.
    EXPECT_NEAR (alphaAt (still, 0, still.getHeight() - 1), 0.68f * 255.0f, 3.0f);

    // Where a drip was drawn under the main knob, only the halo and the shade remain.
    const auto mainDrips = dripColumn (layout.findKnobGeometry (ParameterIds::morbel), sx, sy);
    // The main knob's column differs between the animated and still renders, so drips were drawn
    // there.
    EXPECT_FALSE (differingArea (early.getClippedImage (mainDrips), still.getClippedImage (mainDrips)).isEmpty());
}

TEST (LabOverlay, GlowsAndHalosFollowTheirKnobs)
{
    EditorUnderTest fixture (false);
    // Animation off keeps the clock from changing any probed pixel.
    fixture.set (ParameterIds::animate, 0.0f);
    const float sx = 1086.0f / 1448.0f, sy = 814.0f / 1086.0f;
    const auto& layout = EditorTestAccess::labLayout (*fixture.editor);

    // Beside the detune tube, outside the span glow: only the vignette and the detune glow.
    const auto tube = layout.findCompBounds ("detune_fluid");
    // Probe 0.3 tube widths left of the detune tube at its vertical centre, scaled to overlay
    // pixels.
    const int probeX = juce::roundToInt ((tube.getX() - 0.3f * tube.getWidth()) * sx);
    const int probeY = juce::roundToInt (tube.getCentreY() * sy);

    fixture.set (ParameterIds::detune, 0.0f);
    const auto dim = fixture.renderOverlay().getPixelAt (probeX, probeY);
    fixture.set (ParameterIds::detune, 1.0f);
    const auto bright = fixture.renderOverlay().getPixelAt (probeX, probeY);
    EXPECT_GT (bright.getAlpha(), dim.getAlpha());
    EXPECT_GT (bright.getRed(), bright.getBlue()) << "yellow";

    // The main knob's halo: the same from four layers up, dimmer at one.
    const auto knob = layout.findKnobGeometry (ParameterIds::morbel);
    // Probe half a radius above the main knob's centre.
    const int haloX = juce::roundToInt (knob.cx * sx), haloY = juce::roundToInt ((knob.cy - 0.5f * knob.r) * sy);
    const auto haloAt = [&] (float morbel) { fixture.set (ParameterIds::morbel, morbel); return fixture.renderOverlay().getPixelAt (haloX, haloY); };
    // The halo at four layers equals the one at eight, matching the intensity that saturates at
    // four.
    EXPECT_EQ (haloAt (4.0f), haloAt (8.0f));
    EXPECT_LT (haloAt (1.0f).getAlpha(), haloAt (4.0f).getAlpha());
    // At most (int) (0.22 × 255) + 2 = 58 alpha.
    EXPECT_LE (haloAt (8.0f).getAlpha(), (int) (0.22f * 255.0f) + 2) << "the halo alone, above the vignette's clear middle";
}
