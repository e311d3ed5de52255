/*
 * Checks the segment drawing routines pixel by pixel: single seven segment digits, fourteen
 * segment glyphs, the LCD readout text from drawLcdText and whole names set by drawSegmentText.
 * Each test draws onto a PixelProbe canvas, then samples colours at computed segment centres or
 * compares bounds and counts of matching pixels. These are checked against geometry the test
 * derives from the same proportions the drawing is expected to use. Pure probe colours for lit and
 * unlit segments let classify sort every sampled pixel into lit, unlit or nothing. The LCD tests
 * match the readout's own lit, ghost and body colours instead. The anonymous helpers hold those
 * layouts so expected cell rectangles can be built without calling the code under test.
 */
#include "SegmentDisplay.h"
#include "support/PixelProbe.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
    // The drawing routines take lit and unlit colours as arguments, so a strongly red or strongly
    // blue pixel can only come from a lit or an unlit segment.
    const juce::Colour probeLit { 0xFFFF0000 };
    const juce::Colour probeUnlit { 0xFF0000FF };

    enum class Segment
    {
        lit,
        unlit,
        nothing
    };

    // The thresholds are wide, so antialiased but mostly covered pixels still classify; nearly
    // transparent pixels and mixed colours, such as a blend where lit meets unlit, count as
    // nothing.
    Segment classify (juce::Colour c)
    {
        if (c.getAlpha() < 10)
            return Segment::nothing;
        if (c.getRed() > 200 && c.getBlue() < 50)
            return Segment::lit;
        if (c.getBlue() > 200 && c.getRed() < 50)
            return Segment::unlit;
        return Segment::nothing;
    }

    const char* describe (Segment s)
    {
        // Gives failure messages a readable name instead of the enum's underlying value.
        return s == Segment::lit ? "lit" : (s == Segment::unlit ? "unlit" : "nothing");
    }

    /** Centres of the seven segments a to g of a digit drawn in the cell. */
    std::array<juce::Point<float>, 7> sevenSegmentCentres (juce::Rectangle<float> cell)
    {
        // Stroke thickness t is 0.17 of the cell's shorter side, and the outer segments sit 0.7 t
        // in from the edges; for the 80 by 140 cell at (40, 30), t = 13.6 and the margin is 9.52,
        // giving L 49.52, R 110.48, T 39.52, B 160.48, M 100 and cx 80.
        const float t = 0.17f * juce::jmin (cell.getWidth(), cell.getHeight());
        const float m = 0.7f * t;
        const float L = cell.getX() + m, R = cell.getRight() - m, T = cell.getY() + m, B = cell.getBottom() - m;
        const float M = cell.getCentreY(), cx = cell.getCentreX();
        // Order a to g: top, upper right, lower right, bottom, lower left, upper left, middle;
        // side segments are probed halfway between the middle row and the top or bottom row.
        return { { { cx, T }, { R, (T + M) / 2 }, { R, (M + B) / 2 }, { cx, B }, { L, (M + B) / 2 }, { L, (T + M) / 2 }, { cx, M } } };
    }

    /** Centres of the fourteen segments of a glyph drawn in the cell, indexed by bit. */
    std::array<juce::Point<float>, 14> fourteenSegmentCentres (juce::Rectangle<float> cell)
    {
        // Thinner strokes than the digit: t is 0.13 of the shorter side and e is half a stroke;
        // for the 200 by 340 cell at (50, 40), t = 26, m = 18.2 and e = 13, so L 68.2, R 231.8, T
        // 58.2, B 361.8, cx 150, cy 210, upper 134.1 and lower 285.9.
        const float t = 0.13f * juce::jmin (cell.getWidth(), cell.getHeight());
        const float m = 0.7f * t, e = t / 2;
        const float L = cell.getX() + m, R = cell.getRight() - m, T = cell.getY() + m, B = cell.getBottom() - m;
        const float cx = cell.getCentreX(), cy = cell.getCentreY();
        const float upper = (T + cy) / 2, lower = (cy + B) / 2;
        // Diagonals are probed at the midpoint of their ends, with each end pulled half a stroke
        // in from the corner and from the centre, so the point lies on the stroke itself.
        const auto mid = [] (float x1, float y1, float x2, float y2) { return juce::Point<float> ((x1 + x2) / 2, (y1 + y2) / 2); };
        // The middle bar is split at cx with 0.4 e left clear on each side; in the example cell,
        // bit 6 is probed at (81.2 + 144.8) / 2 = 113.
        return { {
            { cx, T },                                  // 0 top bar
            { R, upper },                               // 1 upper right
            { R, lower },                               // 2 lower right
            { cx, B },                                  // 3 bottom bar
            { L, lower },                               // 4 lower left
            { L, upper },                               // 5 upper left
            { (L + e + cx - 0.4f * e) / 2, cy },        // 6 middle left
            { (cx + 0.4f * e + R - e) / 2, cy },        // 7 middle right
            mid (L + e, T + e, cx - e, cy - e),         // 8 diagonal from upper left
            { cx, upper },                              // 9 upper centre
            mid (R - e, T + e, cx + e, cy - e),         // 10 diagonal from upper right
            mid (L + e, B - e, cx - e, cy + e),         // 11 diagonal from lower left
            { cx, lower },                              // 12 lower centre
            mid (R - e, B - e, cx + e, cy + e),         // 13 diagonal from lower right
        } };
    }

    /** Parses a list of bits such as "0, 2-5, 13". */
    std::set<int> parseBits (const juce::String& list)
    {
        // Each comma separated item is a single bit or an inclusive range, so "0, 2-5, 13" gives
        // 0, 2, 3, 4, 5 and 13; an empty list gives an empty set, meaning every segment is
        // expected unlit.
        std::set<int> bits;
        for (auto item : juce::StringArray::fromTokens (list, ",", ""))
        {
            item = item.trim();
            // Skipping blank items tolerates stray or trailing commas.
            if (item.isEmpty())
                continue;
            const int first = item.upToFirstOccurrenceOf ("-", false, false).getIntValue();
            // An item without a dash is a range of one; a range whose end is below its start adds
            // nothing.
            const int last = item.contains ("-") ? item.fromFirstOccurrenceOf ("-", false, false).getIntValue() : first;
            for (int b = first; b <= last; ++b)
                bits.insert (b);
        }
        return bits;
    }
}

//==============================================================================
struct SevenSegmentCase
{
    // The digit indexes sevenSegmentDigitMasks directly; litSegments lists, by letter a to g, the
    // segments that must come out lit.
    int digit;
    const char* litSegments;
};

void PrintTo (const SevenSegmentCase& c, std::ostream* os)
{
    *os << "digit " << c.digit;
}

class SevenSegmentDigits : public ::testing::TestWithParam<SevenSegmentCase>
{
};

TEST_P (SevenSegmentDigits, LightsExactlyItsSegmentsAndDrawsTheOthersUnlit)
{
    const auto& c = GetParam();
    // A 200 by 200 canvas leaves margin around the 80 by 140 cell, so strokes at the cell's edges
    // are not clipped.
    auto canvas = PixelProbe::makeCanvas (200, 200);
    const juce::Rectangle<float> cell (40.0f, 30.0f, 80.0f, 140.0f);
    {
        // The Graphics context is scoped so it is gone before the canvas is sampled.
        juce::Graphics g (canvas);
        drawSevenSegDigit (g, cell, sevenSegmentDigitMasks[(size_t) c.digit], probeLit, probeUnlit);
    }

    const auto centres = sevenSegmentCentres (cell);
    const juce::String lit (c.litSegments);
    for (int s = 0; s < 7; ++s)
    {
        // The segment letter comes from its index, 0 giving 'a' and 6 giving 'g', matching the
        // order of sevenSegmentCentres.
        const auto name = juce::String::charToString ((juce::juce_wchar) ('a' + s));
        // Segments not named in the case must still be drawn, in the unlit colour, so a missing
        // segment fails as surely as an extra lit one.
        const auto expected = lit.contains (name) ? Segment::lit : Segment::unlit;
        const auto actual = classify (PixelProbe::at (canvas, centres[(size_t) s].x, centres[(size_t) s].y));
        EXPECT_EQ (actual, expected) << "digit " << c.digit << " segment " << name << " is " << describe (actual);
    }

    // The cell's centre, between the segments, stays empty.
    EXPECT_EQ (classify (PixelProbe::at (canvas, cell.getCentreX(), (cell.getY() + cell.getCentreY()) / 2)), Segment::nothing);
}

// 6 includes the top segment a and 9 includes the bottom segment d, so each lights six segments.
INSTANTIATE_TEST_SUITE_P (Digits, SevenSegmentDigits,
                          ::testing::Values (SevenSegmentCase { 0, "abcdef" },
                                             SevenSegmentCase { 1, "bc" },
                                             SevenSegmentCase { 2, "abdeg" },
                                             SevenSegmentCase { 3, "abcdg" },
                                             SevenSegmentCase { 4, "bcfg" },
                                             SevenSegmentCase { 5, "acdfg" },
                                             SevenSegmentCase { 6, "acdefg" },
                                             SevenSegmentCase { 7, "abc" },
                                             SevenSegmentCase { 8, "abcdefg" },
                                             SevenSegmentCase { 9, "abcdfg" }));

//==============================================================================
struct FourteenSegmentCase
{
    // The character handed to fourteenSegmentMaskFor, and the bits expected lit, in parseBits
    // notation.
    char character;
    const char* bitsSet;
};

void PrintTo (const FourteenSegmentCase& c, std::ostream* os)
{
    *os << "'" << c.character << "'";
}

class FourteenSegmentGlyphs : public ::testing::TestWithParam<FourteenSegmentCase>
{
};

TEST_P (FourteenSegmentGlyphs, LightsExactlyItsSegmentsAndDrawsTheOthersUnlit)
{
    const auto& c = GetParam();
    // 300 by 420 leaves 50 pixels of margin on each side of the 200 by 340 cell and 40 above and
    // below it.
    auto canvas = PixelProbe::makeCanvas (300, 420);
    const juce::Rectangle<float> cell (50.0f, 40.0f, 200.0f, 340.0f);
    {
        juce::Graphics g (canvas);
        drawSegmentGlyph (g, cell, fourteenSegmentMaskFor ((juce::juce_wchar) c.character), probeLit, probeUnlit);
    }

    const auto bits = parseBits (c.bitsSet);
    const auto centres = fourteenSegmentCentres (cell);
    for (int bit = 0; bit < 14; ++bit)
    {
        // Every bit from 0 to 13 is checked, lit when listed and unlit otherwise, so a case with
        // an empty list requires all fourteen segments drawn unlit.
        const auto expected = bits.count (bit) > 0 ? Segment::lit : Segment::unlit;
        const auto actual = classify (PixelProbe::at (canvas, centres[(size_t) bit].x, centres[(size_t) bit].y));
        EXPECT_EQ (actual, expected) << "'" << c.character << "' segment bit " << bit << " is " << describe (actual);
    }
}

// '0' and 'O' share bits 0 to 5, and '5' and 'S' share one bit list, so each pair must draw alike.
INSTANTIATE_TEST_SUITE_P (Characters, FourteenSegmentGlyphs,
                          ::testing::Values (FourteenSegmentCase { '0', "0-5" },
                                             FourteenSegmentCase { '1', "1, 2" },
                                             FourteenSegmentCase { '2', "0, 1, 3, 4, 6, 7" },
                                             FourteenSegmentCase { '3', "0-3, 7" },
                                             FourteenSegmentCase { '4', "1, 2, 5, 6, 7" },
                                             FourteenSegmentCase { '5', "0, 2, 3, 5, 6, 7" },
                                             FourteenSegmentCase { '6', "0, 2-7" },
                                             FourteenSegmentCase { '7', "0, 1, 2" },
                                             FourteenSegmentCase { '8', "0-7" },
                                             FourteenSegmentCase { '9', "0, 1, 2, 5, 6, 7" },
                                             FourteenSegmentCase { 'A', "0, 1, 2, 4-7" },
                                             FourteenSegmentCase { 'B', "0-3, 7, 9, 12" },
                                             FourteenSegmentCase { 'C', "0, 3, 4, 5" },
                                             FourteenSegmentCase { 'D', "0-3, 9, 12" },
                                             FourteenSegmentCase { 'E', "0, 3-7" },
                                             FourteenSegmentCase { 'F', "0, 4-7" },
                                             FourteenSegmentCase { 'G', "0, 2-5, 7" },
                                             FourteenSegmentCase { 'H', "1, 2, 4-7" },
                                             FourteenSegmentCase { 'I', "0, 3, 9, 12" },
                                             FourteenSegmentCase { 'J', "1-4" },
                                             FourteenSegmentCase { 'K', "4, 5, 6, 10, 13" },
                                             FourteenSegmentCase { 'L', "3, 4, 5" },
                                             FourteenSegmentCase { 'M', "1, 2, 4, 5, 8, 10" },
                                             FourteenSegmentCase { 'N', "1, 2, 4, 5, 8, 13" },
                                             FourteenSegmentCase { 'O', "0-5" },
                                             FourteenSegmentCase { 'P', "0, 1, 4-7" },
                                             FourteenSegmentCase { 'Q', "0-5, 13" },
                                             FourteenSegmentCase { 'R', "0, 1, 4-7, 13" },
                                             FourteenSegmentCase { 'S', "0, 2, 3, 5, 6, 7" },
                                             FourteenSegmentCase { 'T', "0, 9, 12" },
                                             FourteenSegmentCase { 'U', "1-5" },
                                             FourteenSegmentCase { 'V', "4, 5, 10, 11" },
                                             FourteenSegmentCase { 'W', "1, 2, 4, 5, 11, 13" },
                                             FourteenSegmentCase { 'X', "8, 10, 11, 13" },
                                             FourteenSegmentCase { 'Y', "8, 10, 12" },
                                             FourteenSegmentCase { 'Z', "0, 3, 10, 11" },
                                             // No glyph: punctuation, the seven between "9" and "A", lower case as it stands.
                                             FourteenSegmentCase { ':', "" },
                                             FourteenSegmentCase { '@', "" },
                                             FourteenSegmentCase { '-', "" },
                                             FourteenSegmentCase { '[', "" },
                                             FourteenSegmentCase { 'a', "" }));

//==============================================================================
namespace
{
    // Lit colour of the LCD readout; isLcdLit matches it within a tolerance of 4.
    const juce::Colour lcdLit { 0xFF86FF42 };
    const juce::Colour lcdBody { 0xFF0A130A };

    bool isLcdLit (juce::Colour c) { return PixelProbe::isNear (c, lcdLit, 4); }

    /** A faint ghost segment: greener than the body, far from lit. */
    bool isLcdGhost (juce::Colour c)
    {
        // Only opaque pixels qualify, so the transparent area outside the panel is never taken for
        // a ghost; green must exceed the body's by more than 8 yet stay under 90, and red must
        // stay under 40.
        return c.getAlpha() == 255 && ! isLcdLit (c) && c.getGreen() > lcdBody.getGreen() + 8 && c.getGreen() < 90 && c.getRed() < 40;
    }

    struct LcdLayout
    {
        // The text area inside the panel and its height ih; digitWidth, gap and pointWidth are the
        // widths the readout gives a digit, the space after it and a decimal point, all fractions
        // of ih.
        juce::Rectangle<float> textArea;
        float ih, digitWidth, gap, pointWidth;
    };

    LcdLayout lcdLayoutFor (juce::Rectangle<float> panel)
    {
        const float h = panel.getHeight();
        // The insets scale with panel height: 0.26 h on each side and 0.22 h top and bottom; for
        // the 200 by 100 panel at (50, 25), the text area is (76, 47, 148, 56).
        const juce::Rectangle<float> textArea (panel.getX() + 0.26f * h, panel.getY() + 0.22f * h, panel.getWidth() - 0.52f * h, 0.56f * h);
        const float ih = textArea.getHeight();
        // With ih = 56: digit width 32.48, gap 6.72, point width 13.44.
        return { textArea, ih, 0.58f * ih, 0.12f * ih, 0.24f * ih };
    }

    juce::Image renderLcd (juce::Rectangle<float> panel, const juce::String& text, int width, int height)
    {
        auto canvas = PixelProbe::makeCanvas (width, height);
        juce::Graphics g (canvas);
        drawLcdText (g, panel, text);
        return canvas;
    }

    // Unlit segments must show as faint ghosts rather than be left out, so an empty litSegments
    // string requires a cell drawn with all seven segments dim.
    void expectDigit (const juce::Image& canvas, juce::Rectangle<float> cell, const char* litSegments, const char* what)
    {
        const auto centres = sevenSegmentCentres (cell);
        const juce::String lit (litSegments);
        for (int s = 0; s < 7; ++s)
        {
            const auto name = juce::String::charToString ((juce::juce_wchar) ('a' + s));
            const auto colour = PixelProbe::at (canvas, centres[(size_t) s].x, centres[(size_t) s].y);
            if (lit.contains (name))
                EXPECT_TRUE (isLcdLit (colour)) << what << " segment " << name << " should be lit, is " << colour.toDisplayString (true);
            else
                EXPECT_TRUE (isLcdGhost (colour)) << what << " segment " << name << " should be a faint ghost, is " << colour.toDisplayString (true);
        }
    }
}

TEST (LcdText, DecimalNumberLaysOutDigitPointDigitCentredWithThePointOnTheBaseline)
{
    const juce::Rectangle<float> panel (50.0f, 25.0f, 200.0f, 100.0f);
    // A 300 by 150 canvas holds the whole 200 by 100 panel placed at (50, 25).
    const auto canvas = renderLcd (panel, "2.5", 300, 150);
    const auto layout = lcdLayoutFor (panel);

    // Row width for "2.5": two digits, one gap and the point, 64.96 + 6.72 + 13.44 = 85.12,
    // centred on the text area's centre at 150, so the row starts at 107.44.
    const float total = 2 * layout.digitWidth + layout.gap + layout.pointWidth;
    const float left = layout.textArea.getCentreX() - total / 2;
    const juce::Rectangle<float> firstCell (left, layout.textArea.getY(), layout.digitWidth, layout.ih);
    // The point follows the first digit after one gap, at 146.64, and the second digit follows the
    // point with no further gap, at 160.08.
    const float pointLeft = left + layout.digitWidth + layout.gap;
    const juce::Rectangle<float> secondCell (pointLeft + layout.pointWidth, layout.textArea.getY(), layout.digitWidth, layout.ih);

    expectDigit (canvas, firstCell, "abdeg", "'2'");
    expectDigit (canvas, secondCell, "acdfg", "'5'");

    // The point: a lit dot resting on the text area's bottom edge, nothing lit below it.
    const float d = 0.55f * layout.pointWidth;
    // The dot's diameter d is 0.55 of the point width, 7.392, and it starts 0.15 of that width in
    // from the point's left, giving a centre near 152.35.
    const float dotCentreX = pointLeft + 0.15f * layout.pointWidth + d / 2;
    EXPECT_TRUE (isLcdLit (PixelProbe::at (canvas, dotCentreX, layout.textArea.getBottom() - d / 2)));
    // Probes 1.5 pixels beyond the dot's bottom and top show it rests on the baseline and is no
    // taller than d.
    EXPECT_FALSE (isLcdLit (PixelProbe::at (canvas, dotCentreX, layout.textArea.getBottom() + 1.5f)));
    EXPECT_FALSE (isLcdLit (PixelProbe::at (canvas, dotCentreX, layout.textArea.getBottom() - d - 1.5f)));

    // The whole row is centred: lit pixels span symmetric margins of the text area.
    const auto litBounds = PixelProbe::boundsOf (canvas, isLcdLit).toFloat();
    // Left and right margins must agree within 3 pixels.
    EXPECT_NEAR (litBounds.getX() - layout.textArea.getX(), layout.textArea.getRight() - litBounds.getRight(), 3.0f);
}

TEST (LcdText, NonDigitTakesACellWithEverySegmentUnlit)
{
    const juce::Rectangle<float> panel (50.0f, 25.0f, 200.0f, 100.0f);
    // '-' has no digit shape here, so it tests how a non-digit is laid out.
    const auto canvas = renderLcd (panel, "-5", 300, 150);
    const auto layout = lcdLayoutFor (panel);

    // Without a point the row is two digit cells and one gap, 71.68 wide, starting at 150 - 35.84
    // = 114.16.
    const float total = 2 * layout.digitWidth + layout.gap;
    const float left = layout.textArea.getCentreX() - total / 2;

    // An empty lit list requires all seven segments as ghosts: the character still takes a full
    // digit cell, which keeps the '5' in its place.
    expectDigit (canvas, { left, layout.textArea.getY(), layout.digitWidth, layout.ih }, "", "'-'");
    expectDigit (canvas, { left + layout.digitWidth + layout.gap, layout.textArea.getY(), layout.digitWidth, layout.ih }, "acdfg", "'5'");
}

TEST (LcdText, PanelShowsBodyAndDarkerTopHalf)
{
    const juce::Rectangle<float> panel (50.0f, 25.0f, 200.0f, 100.0f);
    // Canvas point (150, 110) lies below the panel's midline at y 75, (150, 30) lies above it, and
    // (20, 20) lies outside the panel entirely.
    const auto canvas = renderLcd (panel, "", 300, 150);

    // An empty text leaves the bare panel: body colour below the midline, shaded above it.
    EXPECT_TRUE (PixelProbe::isNear (PixelProbe::at (canvas, 150.0f, 110.0f), lcdBody, 1));
    const auto top = PixelProbe::at (canvas, 150.0f, 30.0f);
    // The shaded top half must be darker in green by more than 5, not merely different.
    EXPECT_LT (top.getGreen(), lcdBody.getGreen() - 5);
    EXPECT_EQ (PixelProbe::count (canvas, isLcdLit), 0);
    // Zero alpha shows the panel draws nothing outside its own rectangle.
    EXPECT_EQ (PixelProbe::at (canvas, 20.0f, 20.0f).getAlpha(), 0);
}

TEST (LcdText, ThreeDigitsFitInsideASmallPanelAndLongTextsSpillUnclipped)
{
    // The text area of this 58 by 20 panel is (105.2, 24.4, 47.6, 11.2), with 6.496 per digit and
    // 1.344 per gap.
    const juce::Rectangle<float> panel (100.0f, 20.0f, 58.0f, 20.0f);
    const auto layout = lcdLayoutFor (panel);

    // Three digits need 3 × 6.496 + 2 × 1.344 ≈ 22.18 pixels, well inside the 47.6 wide text area.
    const auto fits = renderLcd (panel, "100", 260, 60);
    // A green threshold of 120 sits above the ghost range isLcdGhost accepts, so it selects lit
    // strokes rather than ghosts or the body.
    const auto litBounds = PixelProbe::boundsOf (fits, [] (juce::Colour c) { return c.getGreen() > 120; });
    ASSERT_FALSE (litBounds.isEmpty());
    EXPECT_TRUE (layout.textArea.expanded (1.0f).contains (litBounds.toFloat())) << litBounds.toString();

    // Twelve digits need 12 × 6.496 + 11 × 1.344 ≈ 92.7 pixels; centred on 129, they run from
    // about 82.6 to 175.4, past both panel edges at 100 and 158, which can show only because the
    // text is not clipped to the panel.
    const auto spills = renderLcd (panel, "888888888888", 260, 60);
    const auto spillBounds = PixelProbe::boundsOf (spills, [] (juce::Colour c) { return c.getGreen() > 120; }).toFloat();
    EXPECT_LT (spillBounds.getX(), panel.getX() - 5.0f);
    EXPECT_GT (spillBounds.getRight(), panel.getRight() + 5.0f);
}

//==============================================================================
namespace
{
    // Lit segments are always drawn in probeLit; only the unlit colour varies, so a test can make
    // ghost segments visible or transparent.
    juce::Image renderSegmentText (juce::Rectangle<float> area, const juce::String& text, juce::Colour unlit, int width, int height)
    {
        auto canvas = PixelProbe::makeCanvas (width, height);
        juce::Graphics g (canvas);
        drawSegmentText (g, area, text, probeLit, unlit);
        return canvas;
    }

    bool isProbeLit (juce::Colour c) { return classify (c) == Segment::lit; }
}

TEST (SegmentText, NameIsSetInEqualCellsInCapitalsWithTheSpaceCellEmpty)
{
    const juce::Rectangle<float> area (20.0f, 30.0f, 600.0f, 60.0f);
    const juce::String name ("Instant Wall");
    const auto actual = renderSegmentText (area, name, probeUnlit, 640, 120);

    // Expected: twelve equal cells, as high as the area, centred in it, each glyph drawn on its own.
    const int n = 12;
    // Spacing is 1 percent of the width, 6 here; cell width is the smaller of 60 / 1.7 ≈ 35.29 and
    // (600 - 11 × 6) / 12 = 44.5, so the height sets it.
    const float spacing = 0.01f * area.getWidth();
    const float cellWidth = juce::jmin (area.getHeight() / 1.7f, (area.getWidth() - (n - 1) * spacing) / n);
    // The row is 12 × 35.29 + 66 ≈ 489.5 wide, so it starts at 20 + (600 - 489.5) / 2 ≈ 75.2.
    const float rowLeft = area.getX() + (area.getWidth() - (n * cellWidth + (n - 1) * spacing)) / 2;

    // The expected image is built glyph by glyph with drawSegmentGlyph, and drawSegmentText must
    // match it to within 2.
    auto expected = PixelProbe::makeCanvas (640, 120);
    {
        juce::Graphics g (expected);
        const juce::String capitals ("INSTANT WALL");
        float pen = rowLeft;
        // The pen advances one cell plus one spacing per character; the space is skipped, so its
        // cell stays blank.
        for (int i = 0; i < n; ++i, pen += cellWidth + spacing)
            if (capitals[i] != ' ')
                drawSegmentGlyph (g, { pen, area.getY(), cellWidth, area.getHeight() }, fourteenSegmentMaskFor (capitals[i]), probeLit, probeUnlit);
    }
    EXPECT_LE (PixelProbe::maxDifference (actual, expected), 2);

    // Index 7 is the space in "INSTANT WALL"; the cell spans the canvas's full height and is
    // trimmed by 1 pixel on each side, so antialiased edges of neighbouring glyphs are not
    // counted.
    const auto spaceCell = juce::Rectangle<float> (rowLeft + 7 * (cellWidth + spacing), 0.0f, cellWidth, 120.0f).reduced (1.0f, 0.0f);
    EXPECT_EQ (PixelProbe::count (actual, PixelProbe::isVisible, spaceCell.toNearestInt()), 0);

    // Lower case is shown as capitals.
    EXPECT_EQ (PixelProbe::maxDifference (actual, renderSegmentText (area, "INSTANT WALL", probeUnlit, 640, 120)), 0);
}

TEST (SegmentText, CharacterWithoutGlyphTakesAFullCellOfUnlitSegments)
{
    const juce::Rectangle<float> area (20.0f, 30.0f, 600.0f, 60.0f);
    // Three height-limited characters get cells 60 / 1.7 ≈ 35.29 wide with the 1 percent spacing
    // of 6, so the row starts at 320 - (105.88 + 12) / 2 ≈ 261.06.
    const float spacing = 6.0f;
    const float cellWidth = 60.0f / 1.7f;
    const float rowLeft = area.getCentreX() - (3 * cellWidth + 2 * spacing) / 2;
    const auto middleCell = juce::Rectangle<float> (rowLeft + cellWidth + spacing, area.getY(), cellWidth, area.getHeight()).toNearestInt();

    // The literal is split after the last escape because a hex escape keeps consuming hex digits
    // and would otherwise swallow the B; each text puts a glyphless character in the middle cell.
    for (auto* text : { "A?B", "A\xc3\xa9" "B" })
    {
        const auto withGhosts = renderSegmentText (area, juce::String::fromUTF8 (text), probeUnlit, 640, 120);
        // No lit pixel and more than 50 unlit ones in the middle cell, with over 100 lit overall:
        // the cell is drawn as unlit segments while 'A' and 'B' around it are lit.
        EXPECT_EQ (PixelProbe::count (withGhosts, isProbeLit, middleCell), 0) << text;
        EXPECT_GT (PixelProbe::count (withGhosts, [] (juce::Colour c) { return classify (c) == Segment::unlit; }, middleCell), 50) << text;
        EXPECT_GT (PixelProbe::count (withGhosts, isProbeLit), 100) << text;

        // With invisible unlit segments, as on the preset bar, the cell is empty.
        const auto invisible = renderSegmentText (area, juce::String::fromUTF8 (text), juce::Colours::transparentBlack, 640, 120);
        EXPECT_EQ (PixelProbe::count (invisible, PixelProbe::isVisible, middleCell), 0) << text;
    }
}

TEST (SegmentText, ShortNamesTakeTheAreaHeightAndLongNamesTheAreaWidth)
{
    const juce::Rectangle<float> area (20.0f, 30.0f, 600.0f, 60.0f);

    // Two height-limited cells of 35.29 should fill the area's 60 pixel height and stay under
    // three cells in width.
    const auto shortName = PixelProbe::boundsOf (renderSegmentText (area, "AB", juce::Colours::transparentBlack, 640, 120), isProbeLit).toFloat();
    EXPECT_NEAR (shortName.getHeight(), area.getHeight(), 3.0f);
    EXPECT_NEAR (shortName.getCentreX(), area.getCentreX(), 1.0f);
    EXPECT_LT (shortName.getWidth(), 3 * area.getHeight() / 1.7f);

    // Twenty characters are width limited: (600 - 19 × 6) / 20 = 24.3 per cell, giving glyphs 1.7
    // × 24.3 ≈ 41.3 high, centred vertically, with the row spanning the whole width.
    const auto longName = PixelProbe::boundsOf (renderSegmentText (area, "ABCDEFGHIJKLMNOPQRSW", juce::Colours::transparentBlack, 640, 120), isProbeLit).toFloat();
    EXPECT_NEAR (longName.getX(), area.getX(), 2.0f);
    EXPECT_NEAR (longName.getRight(), area.getRight(), 2.0f);
    const float cellWidth = (area.getWidth() - 19 * 6.0f) / 20;
    EXPECT_NEAR (longName.getHeight(), 1.7f * cellWidth, 3.0f);
    EXPECT_NEAR (longName.getCentreY(), area.getCentreY(), 1.0f);
}

TEST (SegmentText, NameOfMoreThanOneHundredCodePointsDrawsNothing)
{
    const juce::Rectangle<float> area (100.0f, 100.0f, 400.0f, 40.0f);

    // Long names still fit, in narrow cells, inside the area.
    const auto sixty = renderSegmentText (area, juce::String::repeatedString ("W", 60), probeUnlit, 600, 240);
    // Sixty characters at 4 pixels spacing leave (400 - 59 × 4) / 60 ≈ 2.73 per cell, yet
    // everything drawn must stay within the area.
    const auto sixtyBounds = PixelProbe::boundsOf (sixty, PixelProbe::isVisible);
    ASSERT_FALSE (sixtyBounds.isEmpty());
    EXPECT_TRUE (area.expanded (1.0f).contains (sixtyBounds.toFloat())) << sixtyBounds.toString();

    // 101 is the first length drawn as nothing, and the larger lengths show the cut-off still
    // holds well beyond it; since probeUnlit is visible, not even unlit segments may appear.
    for (int length : { 101, 102, 150, 1000 })
    {
        const auto tooLong = renderSegmentText (area, juce::String::repeatedString ("W", length), probeUnlit, 600, 240);
        EXPECT_EQ (PixelProbe::count (tooLong, PixelProbe::isVisible), 0) << length << " code points";
    }
}
