/*
 * Renders single layers of the editor (layer stack, freeze button, animation toggle, options
 * button) onto transparent canvases through the EditorCanvas fixture and checks their pixels with
 * PixelProbe. setParameter sets parameters before each render. EditorTestAccess reaches into the
 * editor to edit a skin's component rectangles, replace the pushed freeze image or raise the
 * update flag, so fallback and missing-component paths get drawn too. Expected rectangles are
 * written in layout coordinates and passed through the fixture's scaled before comparison.
 */
#include "PanelFonts.h"
#include "support/EditorCanvas.h"
#include "support/EditorTestAccess.h"

#include <gtest/gtest.h>

namespace
{
    const juce::Colour layerCell { 0xFFD6FF3A };

    /** Alpha of a layer cell drawn on a transparent canvas: 0.92 lit, 0.12 unlit. */
    bool isLitCell (juce::Colour c) { return std::abs ((int) c.getAlpha() - 235) <= 3 && PixelProbe::isNear (c.withAlpha ((juce::uint8) 255), layerCell, 4); }
    // Unlit cells sit near alpha 31. The colour tolerance is wider because recovering colour from
    // so faint a pixel magnifies rounding.
    bool isUnlitCell (juce::Colour c) { return std::abs ((int) c.getAlpha() - 31) <= 3 && PixelProbe::isNear (c.withAlpha ((juce::uint8) 255), layerCell, 12); }
}

class PanelControls : public EditorCanvas
{
protected:
    /** Which of the eight cells of the stack are lit, listed from the top (vertical) or the left (horizontal). */
    juce::String litPattern (const juce::Image& canvas, juce::Rectangle<float> stack, bool vertical)
    {
        juce::String pattern;
        for (int i = 0; i < 8; ++i)
        {
            // Probes the centre of slice i of eight equal slices; e.g. a vertical stack 278 tall
            // has 34.75-tall slices, so cell 0 is probed 17.375 below the top.
            const auto centre = vertical ? juce::Point<float> (stack.getCentreX(), stack.getY() + ((float) i + 0.5f) * stack.getHeight() / 8)
                                         : juce::Point<float> (stack.getX() + ((float) i + 0.5f) * stack.getWidth() / 8, stack.getCentreY());
            const auto colour = PixelProbe::at (canvas, centre.x, centre.y);
            // Any pixel that is neither lit nor unlit, such as a gap or a wrong colour, shows as
            // "?", so a misplaced cell is visible in the failure message.
            pattern << (isLitCell (colour) ? "#" : (isUnlitCell (colour) ? "." : "?"));
        }
        return pattern;
    }
};

//==============================================================================
struct LayerCase
{
    // Value set on the morbel parameter before rendering; the two strings are the expected
    // litPattern results.
    float morbel;
    const char* verticalFromTop;
    const char* horizontalFromLeft;
};

// Google Test calls this to name each parameter in failure output instead of dumping its bytes.
void PrintTo (const LayerCase& c, std::ostream* os)
{
    *os << "morbel " << c.morbel;
}

class LayerStack : public PanelControls, public ::testing::WithParamInterface<LayerCase>
{
};

TEST_P (LayerStack, LightsOneCellPerWholeLayerFromTheBottomOrTheLeft)
{
    const auto& c = GetParam();
    // Only whole layers light cells: 2.99 lights two and 5.5 lights five, as the instantiated
    // cases require.
    setParameter (ParameterIds::morbel, c.morbel);

    // Lab: 41 by 278, vertical.
    const auto labStack = scaled ({ 1239.0f, 740.0f, 41.0f, 278.0f });
    const auto lab = render ([&] (juce::Graphics& g) { editor.drawExtraControls (g); });
    EXPECT_EQ (litPattern (lab, labStack, true), c.verticalFromTop) << "morbel " << c.morbel;

    // Studio: 267 by 31, horizontal.
    setParameter (ParameterIds::studio, 1.0f);
    // The Studio stack is read from the left, so its expected pattern starts with the lit cells.
    const auto studioStack = scaled ({ 585.0f, 451.0f, 267.0f, 31.0f });
    const auto studio = render ([&] (juce::Graphics& g) { editor.drawExtraControls (g); });
    EXPECT_EQ (litPattern (studio, studioStack, false), c.horizontalFromLeft) << "morbel " << c.morbel;

    // A square stack is laid out horizontally.
    EditorTestAccess::studioLayout (editor).comps["layer_stack"] = { 200.0f, 200.0f, 160.0f, 160.0f };
    // Equal width and height must take the horizontal layout, so the horizontal pattern is
    // expected.
    const auto square = render ([&] (juce::Graphics& g) { editor.drawExtraControls (g); });
    EXPECT_EQ (litPattern (square, { 200.0f, 200.0f, 160.0f, 160.0f }, false), c.horizontalFromLeft) << "morbel " << c.morbel;
    // Horizontal cells sit lower in the square and leave its top 25 rows without a visible pixel.
    EXPECT_EQ (PixelProbe::count (square, PixelProbe::isVisible, { 200, 200, 160, 25 }), 0) << "horizontal cells leave the top fifth empty";
}

// Each case pairs a morbel value with the same lit count, read from the bottom of the vertical
// stack and from the left of the horizontal one.
INSTANTIATE_TEST_SUITE_P (Morbel, LayerStack,
                          ::testing::Values (LayerCase { 1.0f, ".......#", "#......." },
                                             LayerCase { 2.99f, "......##", "##......" },
                                             LayerCase { 5.5f, "...#####", "#####..." },
                                             LayerCase { 8.0f, "########", "########" }));

TEST_F (PanelControls, LayerCellsAreInsetWithinTheirSlices)
{
    setParameter (ParameterIds::morbel, 8.0f);
    const auto stack = scaled ({ 1239.0f, 740.0f, 41.0f, 278.0f });
    const auto canvas = render ([&] (juce::Graphics& g) { editor.drawExtraControls (g); });

    // Top cell of the vertical stack: 0.6 of the width, 0.64 of its slice, centred in it.
    const float slice = stack.getHeight() / 8;
    // Visible pixels in the top slice only. For the unscaled 41 by 278 stack this means about 24.6
    // wide and 0.64 × 34.75 ≈ 22.2 tall.
    const auto top = PixelProbe::boundsOf (canvas, PixelProbe::isVisible, stack.withHeight (slice).toNearestInt()).toFloat();
    EXPECT_NEAR (top.getWidth(), 0.6f * stack.getWidth(), 1.5f);
    EXPECT_NEAR (top.getHeight(), 0.64f * slice, 1.5f);
    EXPECT_NEAR (top.getCentreX(), stack.getCentreX(), 1.0f);
    EXPECT_NEAR (top.getCentreY(), stack.getY() + slice / 2, 1.0f);
}

TEST_F (PanelControls, MissingLayerStackOrFreezeComponentSkipsOnlyThatControl)
{
    setParameter (ParameterIds::freeze, 1.0f);
    auto& comps = EditorTestAccess::labLayout (editor).comps;
    comps.erase ("layer_stack");
    // A zero-width freeze rectangle counts as missing even with freeze on, so neither glow nor
    // image may appear.
    comps["freeze"] = { 100.0f, 100.0f, 0.0f, 50.0f };

    const auto canvas = render ([&] (juce::Graphics& g) { editor.drawExtraControls (g); });
    // The bounding box of everything drawn must equal the readouts' area exactly, so any trace of
    // the stack or the freeze button would widen it.
    const auto drawn = PixelProbe::boundsOf (canvas, PixelProbe::isVisible);

    // Only the drive and drift readouts remain (Lab "lcd_drive" and "lcd_drift").
    EXPECT_EQ (drawn.toFloat().getSmallestIntegerContainer(), scaled ({ 984.0f, 862.0f, 160.0f, 20.0f }).getSmallestIntegerContainer());
}

//==============================================================================
namespace
{
    // Strong red with little green and blue, the glow's colour at any visible strength.
    bool isGlow (juce::Colour c) { return c.getAlpha() > 0 && c.getRed() > 200 && c.getGreen() < 80 && c.getBlue() < 60; }
}

TEST_F (PanelControls, FreezeOnDrawsTheGlowAroundThePushedButton)
{
    // Lab's "freeze" is 109 by 128; moved up so that its glow stays on the canvas.
    const juce::Rectangle<float> button (400.0f, 300.0f, 109.0f, 128.0f);
    // The glow then reaches 54.5 pixels left of x 400 and about 53.8 above y 300.
    EditorTestAccess::labLayout (editor).comps["freeze"] = button;
    const auto glowCentreY = button.getCentreY();

    // A tall blue stand-in for the pushed image shows how it is placed.
    juce::Image pushed (juce::Image::ARGB, 50, 100, true);
    pushed.clear (pushed.getBounds(), juce::Colours::blue);
    // A solid blue 50 by 100 image makes the drawn image's placement measurable by colour alone.
    EditorTestAccess::freezePushedImage (editor) = pushed;

    const auto isImage = [] (juce::Colour c) { return c.getBlue() > 200 && c.getRed() < 40; };

    const auto off = render ([&] (juce::Graphics& g) { editor.drawExtraControls (g); });
    // Before freeze is set, neither glow nor image appears.
    EXPECT_EQ (PixelProbe::count (off, isGlow), 0);
    EXPECT_EQ (PixelProbe::count (off, isImage), 0);

    setParameter (ParameterIds::freeze, 1.0f);
    const auto on = render ([&] (juce::Graphics& g) { editor.drawExtraControls (g); });

    // The glow ellipse reaches half the button's width beyond each side and 0.42 of its height above and below.
    EXPECT_TRUE (isGlow (PixelProbe::at (on, button.getX() - 0.5f * button.getWidth() + 2.0f, glowCentreY)));
    EXPECT_FALSE (PixelProbe::isVisible (PixelProbe::at (on, button.getX() - 0.5f * button.getWidth() - 2.0f, glowCentreY)));
    EXPECT_TRUE (isGlow (PixelProbe::at (on, button.getRight() + 0.5f * button.getWidth() - 3.0f, glowCentreY)));
    EXPECT_FALSE (PixelProbe::isVisible (PixelProbe::at (on, button.getRight() + 0.5f * button.getWidth() + 2.0f, glowCentreY)));
    EXPECT_TRUE (isGlow (PixelProbe::at (on, button.getCentreX(), button.getY() - 0.42f * button.getHeight() + 8.0f)));
    EXPECT_FALSE (PixelProbe::isVisible (PixelProbe::at (on, button.getCentreX(), button.getY() - 0.42f * button.getHeight() - 2.0f)));
    EXPECT_TRUE (isGlow (PixelProbe::at (on, button.getCentreX(), button.getBottom() + 0.42f * button.getHeight() - 8.0f)));
    EXPECT_FALSE (PixelProbe::isVisible (PixelProbe::at (on, button.getCentreX(), button.getBottom() + 0.42f * button.getHeight() + 2.0f)));

    // Brightest at the centre: the red glow fades outwards.
    const auto near = PixelProbe::at (on, button.getX() - 5.0f, glowCentreY);
    const auto far = PixelProbe::at (on, button.getX() - 40.0f, glowCentreY);
    // 5 pixels from the button against 40: alpha must fall with distance from the centre.
    EXPECT_GT (near.getAlpha(), far.getAlpha());

    // The image keeps its 1:2 aspect ratio, fitted to the button's height and centred in it.
    const auto image = PixelProbe::boundsOf (on, isImage).toFloat();
    EXPECT_NEAR (image.getHeight(), button.getHeight(), 1.0f);
    // Fitted to the 128-pixel height, the image is 64 wide and centred on (454.5, 364).
    EXPECT_NEAR (image.getWidth(), button.getHeight() / 2, 1.0f);
    EXPECT_NEAR (image.getCentreX(), button.getCentreX(), 1.0f);
    EXPECT_NEAR (image.getCentreY(), button.getCentreY(), 1.0f);
}

TEST_F (PanelControls, FreezeWithoutAValidImageDrawsNeitherGlowNorImage)
{
    setParameter (ParameterIds::freeze, 1.0f);
    EditorTestAccess::freezePushedImage (editor) = juce::Image();
    const auto canvas = render ([&] (juce::Graphics& g) { editor.drawExtraControls (g); });
    // An invalid pushed image suppresses the glow as well as the image.
    EXPECT_EQ (PixelProbe::count (canvas, isGlow), 0);
}

//==============================================================================
namespace
{
    const juce::Colour ledOn { 0xFF39FF14 };
    const juce::Colour ledOff { 0xFF803020 };

    // Yellow-green pixels with enough alpha, used to find the label's bounding box.
    bool isLabel (juce::Colour c) { return c.getAlpha() > 100 && c.getRed() > 150 && c.getGreen() > 200 && c.getBlue() < 120; }
}

TEST_F (PanelControls, AnimationToggleShowsTheLedHaloAndLabel)
{
    const juce::Rectangle<float> anim (45.0f, 145.0f, 138.0f, 24.0f); // Lab "anim" at scale 1
    // d is the LED diameter, half the toggle's height: 12 here, putting the LED centre at (51,
    // 157), the halo probe at x 42.6 just left of the toggle, and the label's start at 63.
    const float d = anim.getHeight() / 2;
    const juce::Point<float> ledCentre (anim.getX() + d / 2, anim.getCentreY());
    const juce::Point<float> inHalo (anim.getX() - 0.2f * d, anim.getCentreY());
    const auto labelArea = anim.withLeft (anim.getX() + 1.5f * d).expanded (0.0f, 2.0f).toNearestInt();

    // The first render uses the fixture's starting parameters, in which the LED must be lit.
    const auto on = render ([&] (juce::Graphics& g) { editor.drawAnimToggle (g); });
    EXPECT_TRUE (PixelProbe::isNear (PixelProbe::at (on, ledCentre.x, ledCentre.y), ledOn, 1));
    // The halo is the on colour at alpha 0.35.
    EXPECT_TRUE (PixelProbe::isNear (PixelProbe::at (on, inHalo.x, inHalo.y), ledOn.withAlpha (0.35f), 3));
    const auto onLabel = PixelProbe::boundsOf (on, isLabel, labelArea).toFloat();

    setParameter (ParameterIds::animate, 0.0f);
    const auto off = render ([&] (juce::Graphics& g) { editor.drawAnimToggle (g); });
    EXPECT_TRUE (PixelProbe::isNear (PixelProbe::at (off, ledCentre.x, ledCentre.y), ledOff, 1));
    // When off, there is no halo, so the probe point left of the toggle stays empty.
    EXPECT_FALSE (PixelProbe::isVisible (PixelProbe::at (off, inHalo.x, inHalo.y)));
    const auto offLabel = PixelProbe::boundsOf (off, isLabel, labelArea).toFloat();

    // Left-aligned label at 1.5 LED diameters, vertically centred; "ANIM OFF" is one letter longer.
    ASSERT_FALSE (onLabel.isEmpty());
    ASSERT_FALSE (offLabel.isEmpty());
    EXPECT_NEAR (onLabel.getX(), anim.getX() + 1.5f * d, 3.0f);
    EXPECT_NEAR (offLabel.getX(), onLabel.getX(), 0.5f);
    EXPECT_NEAR (onLabel.getCentreY(), anim.getCentreY(), 2.0f);
    // Wider by more than half the text height, about one extra letter.
    EXPECT_GT (offLabel.getWidth(), onLabel.getWidth() + 0.5f * onLabel.getHeight());
    // Every visible pixel lies within the toggle expanded by 0.35 × 12 + 2 = 6.2 pixels, the
    // halo's reach plus 2.
    EXPECT_EQ (PixelProbe::count (on, PixelProbe::isVisible, anim.expanded (0.35f * d + 2.0f).getSmallestIntegerContainer()),
               PixelProbe::count (on, PixelProbe::isVisible));
}

TEST_F (PanelControls, AnimationToggleWithoutComponentDrawsNothing)
{
    EditorTestAccess::labLayout (editor).comps.erase ("anim");
    const auto canvas = render ([&] (juce::Graphics& g) { editor.drawAnimToggle (g); });
    // Without an "anim" rectangle nothing at all is drawn.
    EXPECT_EQ (PixelProbe::count (canvas, PixelProbe::isVisible), 0);
}

//==============================================================================
namespace
{
    // The button face, mostly transparent; isNear compares its alpha too.
    const juce::Colour optionsFace { 0x59060A08 };

    // Orange: strong red, middling green, little blue.
    bool isUpdateDot (juce::Colour c) { return c.getAlpha() > 150 && c.getRed() > 200 && c.getGreen() > 100 && c.getGreen() < 180 && c.getBlue() < 80; }
}

TEST_F (PanelControls, OptionsButtonFallsBackToItsDefaultRectangle)
{
    EditorTestAccess::labLayout (editor).comps.erase ("options");
    editor.setSize (1086, 814);
    // The default options rectangle, in layout coordinates, used when the skin has no "options"
    // entry.
    const auto expected = scaled ({ 26.0f, 20.0f, 132.0f, 34.0f });
    EXPECT_EQ (editor.getOptionsBounds(), expected);

    const auto canvas = render ([&] (juce::Graphics& g) { editor.drawOptionsButton (g); });
    const auto drawn = PixelProbe::boundsOf (canvas, PixelProbe::isVisible).toFloat();
    EXPECT_NEAR (drawn.getX(), expected.getX(), 1.0f);
    EXPECT_NEAR (drawn.getY(), expected.getY(), 1.0f);
    EXPECT_NEAR (drawn.getRight(), expected.getRight(), 1.0f);
    EXPECT_NEAR (drawn.getBottom(), expected.getBottom(), 1.0f);

    // The face: above the text, away from the outline.
    EXPECT_TRUE (PixelProbe::isNear (PixelProbe::at (canvas, expected.getCentreX(), expected.getY() + 4.0f), optionsFace, 3));
}

TEST_F (PanelControls, UpdateDotShowsOnlyWhileAnUpdateIsAvailable)
{
    const auto bounds = editor.getOptionsBounds();
    // A 7 by 7 area 2 pixels in from the button's right edge and 3 down from its top.
    const auto dotArea = juce::Rectangle<float> (bounds.getRight() - 9.0f, bounds.getY() + 3.0f, 7.0f, 7.0f);

    const auto without = render ([&] (juce::Graphics& g) { editor.drawOptionsButton (g); });
    EXPECT_EQ (PixelProbe::count (without, isUpdateDot), 0);

    EditorTestAccess::updateAvailable (editor) = true;
    const auto with = render ([&] (juce::Graphics& g) { editor.drawOptionsButton (g); });
    const auto dot = PixelProbe::boundsOf (with, isUpdateDot).toFloat();
    ASSERT_FALSE (dot.isEmpty());
    // Half a pixel of slack allows for antialiased edges.
    EXPECT_TRUE (dotArea.expanded (0.5f).contains (dot)) << dot.toString();
    EXPECT_TRUE (isUpdateDot (PixelProbe::at (with, dotArea.getCentreX(), dotArea.getCentreY())));
}

namespace
{
    /** The outline the typeface draws for one character. JUCE's Windows typefaces number
        their glyphs by their place in the font (a missing one gets no outline), the Linux
        ones by character. */
    juce::Path outlineOf (juce::Typeface& typeface, juce::juce_wchar character)
    {
        juce::Path outline;
       #if JUCE_WINDOWS
        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        typeface.getGlyphPositions (juce::String::charToString (character), glyphs, offsets);
        // A character that maps to no glyph or to several is left with an empty outline.
        if (glyphs.size() == 1)
            typeface.getOutlineForGlyph (glyphs.getFirst(), outline);
       #else
        // Linux typefaces take the character code itself as the glyph number.
        typeface.getOutlineForGlyph ((int) character, outline);
       #endif
        return outline;
    }
}

TEST_F (PanelControls, OptionsTextRendersItsGearAndTriangle)
{
    // Without per-glyph fallback a missing symbol comes out as the font's ".notdef" box, which is
    // also what a code point no font has (U+10FFFD, private use) gives.
    const auto font = PanelFonts::makeOptionsFont (11.0f);
    auto typeface = font.getTypefacePtr();
    ASSERT_NE (typeface, nullptr);

    // Reference outline of the font's missing-glyph box.
    const auto missing = outlineOf (*typeface, 0x10FFFD);

    for (const juce::juce_wchar symbol : { (juce::juce_wchar) 0x2699, (juce::juce_wchar) 0x25BE, (juce::juce_wchar) 'O' })
    {
        const auto outline = outlineOf (*typeface, symbol);
        EXPECT_FALSE (outline.isEmpty()) << std::hex << (int) symbol;
        // An outline equal to the missing box means the font lacks that character, even though the
        // outline is not empty.
        EXPECT_FALSE (outline == missing) << std::hex << (int) symbol << " has no glyph in " << font.getTypefaceName();
    }

    // On the button both symbols show at the text's ends, at the minimum text height at the default size.
    editor.setSize (1086, 814);
    const auto bounds = editor.getOptionsBounds();
    const auto canvas = render ([&] (juce::Graphics& g) { editor.drawOptionsButton (g); });
    const auto isText = [] (juce::Colour c) { return c.getAlpha() > 100 && c.getGreen() > 70; };
    // Rows around the centre and columns inside the outline: text only.
    const juce::Rectangle<float> inside (bounds.getX() + 2.5f, bounds.getCentreY() - 7.0f, bounds.getWidth() - 5.0f, 14.0f);
    // Rows 7 above and below the centre and columns 2.5 inside each edge keep the outline out of
    // the text search.
    const auto text = PixelProbe::boundsOf (canvas, isText, inside.toNearestInt()).toFloat();
    ASSERT_FALSE (text.isEmpty());
    EXPECT_NEAR (text.getCentreX(), bounds.getCentreX(), 2.0f);
    EXPECT_NEAR (text.getCentreY(), bounds.getCentreY(), 2.0f);
    // Squares as wide as the text is tall at each end must each hold more than 3 text pixels: the
    // gear at the left, the triangle at the right.
    EXPECT_GT (PixelProbe::count (canvas, isText, text.withWidth (text.getHeight()).toNearestInt()), 3) << "gear";
    EXPECT_GT (PixelProbe::count (canvas, isText, text.withLeft (text.getRight() - text.getHeight()).toNearestInt()), 3) << "triangle";
}
