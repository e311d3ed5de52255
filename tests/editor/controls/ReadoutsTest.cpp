/*
 * Tests the editor's numeric LCD readouts and its preset bar by rendering them through the
 * EditorCanvas fixture and probing pixel colours and bounds. Readout text comes from
 * formatParameterText and is checked as strings. drawLcd and drawPresetBar are checked for where
 * they draw, compared against layout component rectangles passed through scaled. Other cases cover
 * a component that is missing, has no width or is too narrow. Several tests edit the Lab or Studio
 * layout's component map through EditorTestAccess before drawing, so the test itself sets the
 * geometry under test.
 */
#include "support/EditorCanvas.h"
#include "support/EditorTestAccess.h"

#include <gtest/gtest.h>

namespace
{
    // Body colour of the LCD panel; isLcdBody matches it within a tolerance of 2, so small shading
    // or rounding differences do not fail the probe.
    const juce::Colour lcdBody { 0xFF0A130A };

    bool isLcdBody (juce::Colour c) { return PixelProbe::isNear (c, lcdBody, 2); }

    /** The lit preset colour, also at the partly covered edges of its strokes. */
    bool isPresetLit (juce::Colour c) { return c.getAlpha() > 60 && c.getGreen() > 150 && c.getBlue() < 120; }

    /** The black name shadow where the lit pass does not cover it. */
    bool isPresetShadow (juce::Colour c) { return c.getAlpha() > 60 && c.getGreen() < 40; }
}

// Plain fixture: editor, processor, render, scaled and setParameter all come from EditorCanvas.
class ReadoutsEditor : public EditorCanvas
{
};

//==============================================================================
struct FormatCase
{
    // The parameter id to set, the value handed to setParameter, and the exact string
    // formatParameterText must then return.
    const char* id;
    float value;
    const char* expected;
};

// Lets gtest name a failing case by its id and value instead of printing the struct as raw bytes.
void PrintTo (const FormatCase& c, std::ostream* os)
{
    *os << c.id << " at " << c.value;
}

class ReadoutText : public EditorCanvas, public ::testing::WithParamInterface<FormatCase>
{
};

// The 2.99 and 4.04 cases show the main knob rounds to one decimal (2.99 gives "3.0"), and drive
// at 0.377 shows the others round to the nearest whole percent (37.7 gives "38") rather than
// truncating.
TEST_P (ReadoutText, ShowsOneDecimalForTheMainKnobAndWholePercentForTheOthers)
{
    const auto& c = GetParam();
    // The value goes through the parameter first, because formatParameterText takes only the id
    // and must read the parameter's current state.
    setParameter (c.id, c.value);
    EXPECT_EQ (editor.formatParameterText (c.id), juce::String (c.expected)) << c.id << " at " << c.value;
}

// detune at 0 gives "0" with no decimal, width at 1.0 gives "100", and valve at 0.999 also rounds
// up to "100".
INSTANTIATE_TEST_SUITE_P (Values, ReadoutText,
                          ::testing::Values (FormatCase { ParameterIds::morbel, 3.0f, "3.0" },
                                             FormatCase { ParameterIds::morbel, 2.5f, "2.5" },
                                             FormatCase { ParameterIds::morbel, 8.0f, "8.0" },
                                             FormatCase { ParameterIds::morbel, 1.0f, "1.0" },
                                             FormatCase { ParameterIds::morbel, 2.99f, "3.0" },
                                             FormatCase { ParameterIds::morbel, 4.04f, "4.0" },
                                             FormatCase { ParameterIds::mix, 0.85f, "85" },
                                             FormatCase { ParameterIds::detune, 0.0f, "0" },
                                             FormatCase { ParameterIds::width, 1.0f, "100" },
                                             FormatCase { ParameterIds::drive, 0.377f, "38" },
                                             FormatCase { ParameterIds::drift, 0.064f, "6" },
                                             FormatCase { ParameterIds::valve, 0.999f, "100" }));

TEST_F (ReadoutsEditor, ReadoutOfAnIdWithoutParameterShowsZero)
{
    // An id with no parameter behind it yields "0", not an empty string.
    EXPECT_EQ (editor.formatParameterText ("nonexistent"), "0");
}

//==============================================================================
TEST_F (ReadoutsEditor, ReadoutIsDrawnInItsLayoutComponentScaledToTheEditor)
{
    // The readout is expected at the scaled panel rectangle for this editor size.
    editor.setSize (1086, 814);
    const auto panel = scaled ({ 183.0f, 862.0f, 58.0f, 20.0f }); // Lab "lcd_detune"
    // Empty text draws only the panel, so the visible bounds are the panel's own outline.
    const auto canvas = render ([&] (juce::Graphics& g) { editor.drawLcd (g, ParameterIds::detune, ""); });

    // One pixel of slack on each edge covers antialiasing at fractional scaled coordinates.
    const auto drawn = PixelProbe::boundsOf (canvas, PixelProbe::isVisible).toFloat();
    EXPECT_NEAR (drawn.getX(), panel.getX(), 1.0f);
    EXPECT_NEAR (drawn.getY(), panel.getY(), 1.0f);
    EXPECT_NEAR (drawn.getRight(), panel.getRight(), 1.0f);
    EXPECT_NEAR (drawn.getBottom(), panel.getBottom(), 1.0f);
    // Sampled at 0.8 of the height, in the lower part of the panel away from any text, where the
    // fill should be the plain body colour.
    EXPECT_TRUE (isLcdBody (PixelProbe::at (canvas, panel.getCentreX(), panel.getY() + 0.8f * panel.getHeight())));
}

TEST_F (ReadoutsEditor, ReadoutWithoutUsableComponentUsesItsFallbackOrIsNotDrawn)
{
    // A reference into the Lab layout's component map; edits made here change what drawLcd looks
    // up, and they persist across the loop's iterations.
    auto& comps = EditorTestAccess::labLayout (editor).comps;

    struct Case
    {
        const char* id;
        juce::Rectangle<float> fallback;
    };

    // Missing, or present with a width of 0 or less: both count as absent.
    for (auto absent : { 0, 1, 2 })
    {
        // morbel and mix have fallback rectangles the drawing must land on, within 1 pixel per
        // edge, in every absent case.
        for (const auto& c : { Case { ParameterIds::morbel, { 699.0f, 459.0f, 58.0f, 22.0f } }, Case { ParameterIds::mix, { 997.0f, 1001.0f, 58.0f, 22.0f } } })
        {
            const auto key = "lcd_" + juce::String (c.id);
            // Case 0 removes the entry; cases 1 and 2 leave it in place at 300, 300 with width 0
            // and -10, which must be ignored just the same.
            if (absent == 0)
                comps.erase (key);
            else
                comps[key] = { 300.0f, 300.0f, absent == 1 ? 0.0f : -10.0f, 20.0f };

            // Drawn with its real formatted text; the visible bounds must still equal the fallback
            // panel, so the digits stay inside it.
            const auto canvas = render ([&] (juce::Graphics& g) { editor.drawLcd (g, c.id, editor.formatParameterText (c.id)); });
            const auto drawn = PixelProbe::boundsOf (canvas, PixelProbe::isVisible).toFloat();
            EXPECT_NEAR (drawn.getX(), c.fallback.getX(), 1.0f) << c.id << " case " << absent;
            EXPECT_NEAR (drawn.getY(), c.fallback.getY(), 1.0f) << c.id << " case " << absent;
            EXPECT_NEAR (drawn.getWidth(), c.fallback.getWidth(), 1.0f) << c.id << " case " << absent;
            EXPECT_NEAR (drawn.getHeight(), c.fallback.getHeight(), 1.0f) << c.id << " case " << absent;
        }

        // drive has no fallback: erasing first and then inserting the zero or negative width entry
        // for cases 1 and 2 leaves it unusable in every case, so nothing at all may be drawn.
        comps.erase ("lcd_drive");
        if (absent > 0)
            comps["lcd_drive"] = { 300.0f, 300.0f, absent == 1 ? 0.0f : -10.0f, 20.0f };
        const auto canvas = render ([&] (juce::Graphics& g) { editor.drawLcd (g, ParameterIds::drive, "37"); });
        EXPECT_EQ (PixelProbe::count (canvas, PixelProbe::isVisible), 0) << "drive, case " << absent;
    }
}

//==============================================================================
namespace
{
    /** Lit pixels of the preset bar split into the two arrow cells and the name between them. */
    struct PresetBarPixels
    {
        juce::Rectangle<float> leftArrow, rightArrow, name, shadow;
    };

    PresetBarPixels findPresetBarPixels (const juce::Image& canvas, juce::Rectangle<float> bar)
    {
        // Arrow cells are 0.95 of the bar's height wide but never wider than the bar; with a 20 by
        // 40 bar, 0.95 × 40 = 38 is cut to 20, so both cells span the whole bar.
        const float arrowWidth = juce::jmin (bar.getWidth(), 0.95f * bar.getHeight());
        // The search rows reach one bar height above and below the bar, so arrows drawn below
        // centre and the name's shadow are still found; a bar at (100, 100, 20, 40) searches rows
        // 60 to 180.
        const auto rows = bar.expanded (0.0f, bar.getHeight()).toNearestInt();
        const auto leftCells = rows.withWidth (juce::roundToInt (bar.getX() + arrowWidth) - rows.getX());
        const auto rightCells = rows.withLeft (juce::roundToInt (bar.getRight() - arrowWidth));
        // The name is searched only between the two cells, so arrow strokes never widen its
        // bounds.
        const auto middle = rows.withLeft (leftCells.getRight()).withRight (rightCells.getX());
        // Shadow pixels come from the same middle strip via isPresetShadow, which sees only the
        // dark parts the lit name leaves uncovered.
        return { PixelProbe::boundsOf (canvas, isPresetLit, leftCells).toFloat(),
                 PixelProbe::boundsOf (canvas, isPresetLit, rightCells).toFloat(),
                 PixelProbe::boundsOf (canvas, isPresetLit, middle).toFloat(),
                 PixelProbe::boundsOf (canvas, isPresetShadow, middle).toFloat() };
    }
}

TEST_F (ReadoutsEditor, PresetBarShowsTheNameCentredAndItsArrowsFiveDesignUnitsLow)
{
    editor.setSize (1086, 814);
    // The name pixels measured below depend on the loaded preset, so the test stops unless the
    // default preset is the expected one.
    ASSERT_EQ (processor.getCurrentPresetName(), "Instant Wall");

    const auto bar = editor.getPresetBarBounds();
    EXPECT_EQ (bar, scaled ({ 516.0f, 975.0f, 354.0f, 45.0f })); // Lab "preset"

    const auto canvas = render ([&] (juce::Graphics& g) { editor.drawPresetBar (g); });
    const auto pixels = findPresetBarPixels (canvas, bar);
    // Asserted rather than expected: empty bounds would make every centre comparison below
    // meaningless.
    ASSERT_FALSE (pixels.leftArrow.isEmpty());
    ASSERT_FALSE (pixels.rightArrow.isEmpty());
    ASSERT_FALSE (pixels.name.isEmpty());

    // Five design units at the ratio 814 / 1086, about 3.75 pixels, is how far below the bar's
    // centre both arrows must sit.
    const float drop = 5.0f * 814.0f / 1086.0f;
    EXPECT_NEAR (pixels.leftArrow.getCentreY(), bar.getCentreY() + drop, 0.75f);
    EXPECT_NEAR (pixels.rightArrow.getCentreY(), bar.getCentreY() + drop, 0.75f);
    EXPECT_NEAR (pixels.name.getCentreY(), bar.getCentreY(), 0.75f);

    // Arrows centred in cells 0.95 of the bar's height wide at both ends.
    const float arrowCell = 0.95f * bar.getHeight();
    EXPECT_NEAR (pixels.leftArrow.getCentreX(), bar.getX() + arrowCell / 2, 0.75f);
    EXPECT_NEAR (pixels.rightArrow.getCentreX(), bar.getRight() - arrowCell / 2, 0.75f);

    // The name stays inside its area and casts its shadow 1.5 right and 2 down.
    const float nameWidth = bar.getWidth() - 2 * arrowCell;
    // The name area is the strip between the cells, inset 3 percent of its width on each side,
    // running from 0.24 to 0.76 of the bar's height.
    const juce::Rectangle<float> nameArea (bar.getX() + arrowCell + 0.03f * nameWidth, bar.getY() + 0.24f * bar.getHeight(),
                                           0.94f * nameWidth, 0.52f * bar.getHeight());
    EXPECT_TRUE (nameArea.expanded (1.0f).contains (pixels.name)) << pixels.name.toString() << " in " << nameArea.toString();
    // The glyphs must fill the area's height within 2 pixels, not merely fit inside it.
    EXPECT_NEAR (pixels.name.getHeight(), nameArea.getHeight(), 2.0f);
    // Only the right and bottom edges are compared, since the shadow extends past the lit name
    // only on those sides.
    EXPECT_NEAR (pixels.shadow.getRight() - pixels.name.getRight(), 1.5f, 1.0f);
    EXPECT_NEAR (pixels.shadow.getBottom() - pixels.name.getBottom(), 2.0f, 1.0f);
}

TEST_F (ReadoutsEditor, PresetBarArrowsPointOutwards)
{
    const auto bar = editor.getPresetBarBounds();
    const auto canvas = render ([&] (juce::Graphics& g) { editor.drawPresetBar (g); });
    const auto pixels = findPresetBarPixels (canvas, bar);

    // A chevron's tip is the one lit pixel on its centre row nearest the outer edge.
    const auto tipX = [&] (juce::Rectangle<float> arrow, bool fromLeft) {
        // Truncating to int picks the pixel row and columns that contain the centre and the
        // bounds' edges.
        const int y = (int) arrow.getCentreY();
        for (int i = 0; i < (int) arrow.getWidth(); ++i)
        {
            // Scanning from the outer edge inwards, the first lit pixel found is taken as the tip.
            const int x = fromLeft ? (int) arrow.getX() + i : (int) arrow.getRight() - 1 - i;
            if (isPresetLit (canvas.getPixelAt (x, y)))
                return (float) x;
        }
        // -1 marks a centre row with no lit pixel at all.
        return -1.0f;
    };
    // The left tip must lie within 2 pixels of the left arrow's outer edge, and the right tip
    // within 3 pixels of the right arrow's outer edge.
    EXPECT_LT (tipX (pixels.leftArrow, true), pixels.leftArrow.getX() + 2.0f);
    EXPECT_GT (tipX (pixels.rightArrow, false), pixels.rightArrow.getRight() - 3.0f);

    // The open ends sit on the inner side, above and below the centre row, which stays dark there.
    EXPECT_FALSE (isPresetLit (PixelProbe::at (canvas, pixels.leftArrow.getRight() - 1.0f, pixels.leftArrow.getCentreY())));
    EXPECT_FALSE (isPresetLit (PixelProbe::at (canvas, pixels.rightArrow.getX() + 1.0f, pixels.rightArrow.getCentreY())));
}

TEST_F (ReadoutsEditor, NarrowPresetBarGivesTheLeftArrowTheWholeWidthAndShowsNoName)
{
    // A bar 20 wide and 40 high: the arrow cell width, 0.95 × 40 = 38, exceeds the bar, which
    // forces the narrow case.
    EditorTestAccess::labLayout (editor).comps["preset"] = { 100.0f, 100.0f, 20.0f, 40.0f };
    const auto bar = editor.getPresetBarBounds();
    // Equality to the raw rectangle means no scaling applies at the default size, so the numbers
    // below are plain pixels.
    ASSERT_EQ (bar, juce::Rectangle<float> (100.0f, 100.0f, 20.0f, 40.0f));

    const auto canvas = render ([&] (juce::Graphics& g) { editor.drawPresetBar (g); });

    // The arrows overlap here; the outer tips show where they are centred: the left one on
    // the whole bar (x 110), the right one on the bar's right edge (x 120), both 5 units low.
    const float reach = 0.6f * 0.2f * 40.0f + 0.5f * 0.07f * 40.0f; // tip offset plus half the stroke
    const auto arrows = PixelProbe::boundsOf (canvas, isPresetLit).toFloat();
    ASSERT_FALSE (arrows.isEmpty());
    EXPECT_NEAR (arrows.getX(), 110.0f - reach, 0.75f);
    EXPECT_NEAR (arrows.getRight(), 120.0f + reach, 0.75f);
    EXPECT_NEAR (arrows.getCentreY(), 125.0f, 0.75f);

    // No name: nothing but the two arrows anywhere.
    EXPECT_EQ (PixelProbe::count (canvas, PixelProbe::isVisible, { 0, 0, 1448, 100 }), 0);
    // Together with the region above row 100, this covers everything from row 141 down across 1448
    // pixels, so any stray name glyph outside the bar's rows would be counted.
    EXPECT_EQ (PixelProbe::count (canvas, PixelProbe::isVisible, { 0, 141, 1448, 945 }), 0);
    // No shadow pixel anywhere confirms that no name was drawn, even one hidden under the arrows.
    EXPECT_EQ (PixelProbe::count (canvas, isPresetShadow), 0);
}

TEST_F (ReadoutsEditor, PresetBarAndArrowAnchorFallBackWithoutTheirComponents)
{
    // Without a Lab "preset" component, the bar and the arrow anchor both fall back to fixed
    // rectangles, scaled like layout ones.
    EditorTestAccess::labLayout (editor).comps.erase ("preset");
    editor.setSize (1086, 814);
    EXPECT_EQ (editor.getPresetBarBounds(), scaled ({ 561.0f, 498.0f, 326.0f, 34.0f }));
    EXPECT_EQ (editor.getPresetArrowBounds(), scaled ({ 765.0f, 518.0f, 26.0f, 22.0f }));

    const auto canvas = render ([&] (juce::Graphics& g) { editor.drawPresetBar (g); });
    const auto drawn = PixelProbe::boundsOf (canvas, PixelProbe::isVisible).toFloat();
    ASSERT_FALSE (drawn.isEmpty());
    // Two pixels of slack all round covers antialiasing of the name and arrows at the fallback's
    // scaled edges.
    EXPECT_TRUE (editor.getPresetBarBounds().expanded (2.0f).contains (drawn)) << drawn.toString();

    // A usable "preset_arrow" component replaces the anchor's fallback.
    EditorTestAccess::studioLayout (editor).comps["preset_arrow"] = { 100.0f, 200.0f, 30.0f, 20.0f };
    // Setting the studio parameter to 1 switches to the Studio layout, whose just-added
    // "preset_arrow" entry and own "preset" component now give the bounds.
    setParameter (ParameterIds::studio, 1.0f);
    EXPECT_EQ (editor.getPresetArrowBounds(), scaled ({ 100.0f, 200.0f, 30.0f, 20.0f }));
    EXPECT_EQ (editor.getPresetBarBounds(), scaled ({ 874.0f, 799.0f, 523.0f, 53.0f })); // Studio "preset"
}
