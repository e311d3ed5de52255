/*
 * Draws segment-display text with JUCE Graphics: seven-segment digits on a backlit LCD panel for
 * the readouts, and a line of fourteen-segment characters for the preset bar. Each drawing routine
 * works out its layout from the rectangle it is given, then paints inside paintWithin, so only the
 * pixels around that rectangle are touched. Characters become bit masks through the two tables,
 * and the glyph routines turn each bit into one bar or line. fillSegment is where every bar is
 * filled, and it skips fully transparent colours.
 */
#include "SegmentDisplay.h"

#include "ClippedPainting.h"
#include "PanelPalette.h"

// clang-format off
const std::array<int, 10> sevenSegmentDigitMasks {
    0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F
};

// Indexed by fourteenSegmentMaskFor: digits at 0 to 9 and letters at 10 to 35, so 'A' is entry 10
// and 'Z' entry 35.
const std::array<int, 36> fourteenSegmentCharacterMasks {
    // 0 to 9
    0x3F, 0x06, 0xDB, 0x8F, 0xE6, 0xED, 0xFD, 0x07, 0xFF, 0xE7,
    // A to Z
    0xF7, 0x128F, 0x39, 0x120F, 0xF9, 0xF1, 0xBD, 0xF6, 0x1209, 0x1E, 0x2470, 0x38, 0x536,
    0x2136, 0x3F, 0xF3, 0x203F, 0x20F3, 0xED, 0x1201, 0x3E, 0xC30, 0x2836, 0x2D00, 0x1500, 0xC09
};
// clang-format on

namespace
{
    // Bits run 0 to 6 for the seven-segment masks and 0 to 13 for the fourteen-segment ones.
    bool isBitSet (int mask, int bit) { return (mask & (1 << bit)) != 0; }

    // Filling with a fully transparent colour leaves every pixel as it was, so such
    // segments (the preset bar's unlit ones) are skipped rather than rasterised.
    void fillSegment (juce::Graphics& g, float x, float y, float w, float h, bool lit, juce::Colour litColour, juce::Colour unlitColour)
    {
        const auto colour = lit ? litColour : unlitColour;
        if (colour.isTransparent())
            return;

        g.setColour (colour);
        // A corner radius of 0.45 of the shorter side nearly rounds the short ends, so each bar
        // reads as a capsule; a 3 by 12 bar gets a radius of 1.35.
        g.fillRoundedRectangle (x, y, w, h, 0.45f * juce::jmin (w, h));
    }
}

int fourteenSegmentMaskFor (juce::juce_wchar character)
{
    // There is no case folding here: 'a' gives 0, so drawSegmentText upper-cases its text before
    // looking characters up.
    if (character >= '0' && character <= '9')
        return fourteenSegmentCharacterMasks[(size_t) (character - '0')];
    if (character >= 'A' && character <= 'Z')
        return fourteenSegmentCharacterMasks[(size_t) (10 + character - 'A')];
    // Punctuation, lower-case letters and other symbols all get the empty mask, which draws every
    // segment unlit.
    return 0;
}

namespace
{
    /** Where a readout's digits go: a row of seven-segment cells and decimal points
        centred in the panel's text area. The row may be wider than the panel. */
    struct LcdTextRow
    {
        juce::Rectangle<float> area; // the panel's text area
        float digitWidth, gap, pointWidth, left, width;
    };

    LcdTextRow layOutLcdText (const juce::Rectangle<float>& panel, const juce::String& text)
    {
        const float h = panel.getHeight();
        // The text area is the panel inset by 0.26 of its height on the left and right and 0.22 at
        // the top and bottom, clamped at zero; a 58 by 22 panel gives 46.56 by 12.32.
        const juce::Rectangle<float> textArea (panel.getX() + 0.26f * h,
                                               panel.getY() + 0.22f * h,
                                               juce::jmax (0.0f, panel.getWidth() - 0.52f * h),
                                               juce::jmax (0.0f, h - 0.44f * h));
        const float ih = textArea.getHeight();
        // Every cell size follows the text area's height: with ih 50, digits are 29 wide, gaps 6
        // and points 12.
        const float digitWidth = 0.58f * ih;
        const float gap = 0.12f * ih;
        const float pointWidth = 0.24f * ih;

        float total = 0.0f;
        for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
            total += *p == '.' ? pointWidth : digitWidth + gap;
        // One gap is taken back so the row does not end in spacing; with ih 50, "42" totals 2 × 35
        // − 6 = 64, and left is the area's centre minus 32. An empty text stays at 0.
        if (total > gap)
            total -= gap;

        return { textArea, digitWidth, gap, pointWidth, textArea.getCentreX() - total / 2.0f, total };
    }
}

juce::Rectangle<float> getLcdTextPaintArea (const juce::Rectangle<float>& panel, const juce::String& text)
{
    const auto row = layOutLcdText (panel, text);
    // The union is bigger than the panel only where the row overflows it, which lets drawLcdText
    // paint digits past the panel's edge without clipping them.
    return panel.getUnion ({ row.left, row.area.getY(), row.width, row.area.getHeight() });
}

void drawLcdText (juce::Graphics& g, const juce::Rectangle<float>& panel, const juce::String& text)
{
    const auto row = layOutLcdText (panel, text);
    // Clipping to the rectangle that getLcdTextPaintArea reports keeps a caller's repaint and the
    // painted pixels in agreement.
    paintWithin (g, getLcdTextPaintArea (panel, text), [&]
    {
        const float h = panel.getHeight();
        const float corner = 0.24f * h;

        g.setColour (PanelPalette::lcdBody);
        g.fillRoundedRectangle (panel, corner);

        // Darkens the upper half only: below the midline the gradient's last, transparent colour applies.
        g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.55f), panel.getX(), panel.getY(),
                                                 juce::Colours::black.withAlpha (0.0f), panel.getX(), panel.getY() + h / 2.0f,
                                                 false));
        g.fillRoundedRectangle (panel, corner);

        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.drawRoundedRectangle (panel.reduced (0.5f), corner, 1.0f);

        g.setColour (PanelPalette::lcdGlow.withAlpha (0.22f));
        g.drawRoundedRectangle (panel.reduced (1.3f), 0.85f * corner, 1.0f);

        const auto& textArea = row.area;
        const float ih = textArea.getHeight();
        // Unlit segments are the glow colour at 10% alpha, so every digit cell shows its full
        // figure faintly.
        const auto unlit = PanelPalette::lcdGlow.withAlpha (0.1f);
        float pen = row.left;

        for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        {
            const auto c = *p;
            if (c == '.')
            {
                // The dot is 0.55 of pointWidth across, rests on the text area's bottom and starts
                // 0.15 of pointWidth into its cell; with pointWidth 12 that is a 6.6 dot starting
                // 1.8 in.
                const float d = 0.55f * row.pointWidth;
                g.setColour (PanelPalette::lcdLit);
                g.fillEllipse (pen + 0.15f * row.pointWidth, textArea.getBottom() - d, d, d);
                pen += row.pointWidth;
                continue;
            }

            // Anything that is not a digit still takes a cell and shows the faint unlit segments.
            const int mask = (c >= '0' && c <= '9') ? sevenSegmentDigitMasks[(size_t) (c - '0')] : 0;
            drawSevenSegDigit (g, { pen, textArea.getY(), row.digitWidth, ih }, mask, PanelPalette::lcdLit, unlit);
            pen += row.digitWidth + row.gap;
        }
    });
}

void drawSevenSegDigit (juce::Graphics& g, juce::Rectangle<float> cell, int mask, juce::Colour lit, juce::Colour unlit)
{
    // t is the bar thickness, m the margin from the cell edge to the bars' centre lines, and q how
    // far bar ends stop short of the corners so neighbouring bars do not touch.
    const float t = 0.17f * juce::jmin (cell.getWidth(), cell.getHeight());
    const float m = 0.7f * t;
    const float q = 0.45f * t;

    const float L = cell.getX() + m;
    const float R = cell.getRight() - m;
    const float T = cell.getY() + m;
    const float B = cell.getBottom() - m;
    const float M = cell.getY() + cell.getHeight() / 2.0f;

    // For a 29 by 50 cell, t = 4.93, m = 3.451 and q = 2.2185, so horizontal bars are 29 − 6.902 −
    // 4.437 ≈ 17.66 long.
    const float hl = R - L - 2.0f * q;
    const float uh = M - T - 2.0f * q;
    const float lh = B - M - 2.0f * q;
    const float e = t / 2.0f;

    fillSegment (g, L + q, T - e, hl, t, isBitSet (mask, 0), lit, unlit); // a
    fillSegment (g, R - e, T + q, t, uh, isBitSet (mask, 1), lit, unlit); // b
    fillSegment (g, R - e, M + q, t, lh, isBitSet (mask, 2), lit, unlit); // c
    fillSegment (g, L + q, B - e, hl, t, isBitSet (mask, 3), lit, unlit); // d
    fillSegment (g, L - e, M + q, t, lh, isBitSet (mask, 4), lit, unlit); // e
    fillSegment (g, L - e, T + q, t, uh, isBitSet (mask, 5), lit, unlit); // f
    fillSegment (g, L + q, M - e, hl, t, isBitSet (mask, 6), lit, unlit); // g
}

void drawSegmentText (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text, juce::Colour lit, juce::Colour unlit)
{
    // Every glyph's cell lies inside the area, and every segment inside its cell.
    paintWithin (g, area, [&]
    {
        const auto upper = text.toUpperCase();
        // An empty text still counts as one cell for sizing, and the loop below then draws
        // nothing.
        const int n = juce::jmax (1, upper.length());

        // From 101 code points on the spacing alone fills the area and the cells would have no
        // width left: rather than drawing inverted glyphs outside the area, draw nothing.
        if (n > 100)
            return;

        const float w = area.getWidth();
        const float spacing = 0.01f * w;
        // For a 200 by 30 area holding "AB": spacing is 2, and each cell is 99 wide before the
        // height limit.
        const float cellWidthBeforeLimit = (w - (float) (n - 1) * spacing) / (float) n;
        if (cellWidthBeforeLimit <= 0.0f)
            return;

        // Glyphs are 1.7 times as tall as wide, and when the height binds the cell narrows.
        // Continuing the example: the glyph height is min(168.3, 30) = 30, the cell width 30 / 1.7
        // ≈ 17.65 and the row ≈ 37.29 wide, so the pen starts about 81.35 in from the area's left.
        const float glyphHeight = juce::jmin (1.7f * cellWidthBeforeLimit, area.getHeight());
        const float cellWidth = juce::jmin (glyphHeight / 1.7f, cellWidthBeforeLimit);
        const float rowWidth = (float) n * cellWidth + (float) (n - 1) * spacing;
        const float top = area.getCentreY() - glyphHeight / 2.0f;

        float pen = area.getX() + (w - rowWidth) / 2.0f;

        for (auto p = upper.getCharPointer(); ! p.isEmpty(); ++p)
        {
            // A space advances the pen like any character but draws no cell, not even its unlit
            // segments.
            if (*p != ' ')
                drawSegmentGlyph (g, { pen, top, cellWidth, glyphHeight }, fourteenSegmentMaskFor (*p), lit, unlit);
            pen += cellWidth + spacing;
        }
    });
}

void drawSegmentGlyph (juce::Graphics& g, juce::Rectangle<float> cell, int mask, juce::Colour lit, juce::Colour unlit)
{
    // The bars are thinner than the seven-segment ones (0.13 rather than 0.17 of the shorter
    // side), which leaves room for the centre strokes and diagonals.
    const float t = 0.13f * juce::jmin (cell.getWidth(), cell.getHeight());
    const float m = 0.7f * t;
    const float e = t / 2.0f;

    const float L = cell.getX() + m;
    const float R = cell.getRight() - m;
    const float T = cell.getY() + m;
    const float B = cell.getBottom() - m;
    const float cx = cell.getCentreX();
    const float cy = cell.getCentreY();

    fillSegment (g, L + e, T - e, R - L - t, t, isBitSet (mask, 0), lit, unlit);                  // top bar
    fillSegment (g, L + e, B - e, R - L - t, t, isBitSet (mask, 3), lit, unlit);                  // bottom bar
    // The middle bar is two halves split at cx: the left ends 0.4e short of cx and the right
    // starts 0.4e past it, leaving a gap of 0.8e.
    fillSegment (g, L + e, cy - e, cx - L - 1.4f * e, t, isBitSet (mask, 6), lit, unlit);         // middle left
    fillSegment (g, cx + 0.4f * e, cy - e, R - cx - 1.4f * e, t, isBitSet (mask, 7), lit, unlit); // middle right
    fillSegment (g, L - e, T + e, t, cy - T - t, isBitSet (mask, 5), lit, unlit);                 // upper left
    fillSegment (g, R - e, T + e, t, cy - T - t, isBitSet (mask, 1), lit, unlit);                 // upper right
    fillSegment (g, L - e, cy + e, t, B - cy - t, isBitSet (mask, 4), lit, unlit);                // lower left
    fillSegment (g, R - e, cy + e, t, B - cy - t, isBitSet (mask, 2), lit, unlit);                // lower right
    fillSegment (g, cx - e, T + e, t, cy - T - t, isBitSet (mask, 9), lit, unlit);                // upper centre
    fillSegment (g, cx - e, cy + e, t, B - cy - t, isBitSet (mask, 12), lit, unlit);              // lower centre

    const float stroke = 0.85f * t;
    const auto diagonal = [&] (float x1, float y1, float x2, float y2, int bit) {
        const auto colour = isBitSet (mask, bit) ? lit : unlit;
        if (colour.isTransparent())
            return;

        g.setColour (colour);
        g.drawLine (x1, y1, x2, y2, stroke);
    };
    diagonal (L + e, T + e, cx - e, cy - e, 8);
    diagonal (R - e, T + e, cx + e, cy - e, 10);
    diagonal (L + e, B - e, cx - e, cy + e, 11);
    diagonal (R - e, B - e, cx + e, cy + e, 13);
}
