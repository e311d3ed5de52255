#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

/** Segment fonts of the readouts and the preset bar. These routines keep no
    state and know nothing of the editor: they draw into the rectangle given. */

/** Seven-segment masks of the digits 0 to 9; bits 0 to 6 light the segments a to g
    (a top, b upper right, c lower right, d bottom, e lower left, f upper left, g middle). */
extern const std::array<int, 10> sevenSegmentDigitMasks;

/** Fourteen-segment masks of "0" to "9" followed by "A" to "Z". Bits: 0 top bar,
    1 upper right, 2 lower right, 3 bottom bar, 4 lower left, 5 upper left,
    6 middle left half, 7 middle right half, 8 diagonal from the upper-left corner,
    9 upper centre stroke, 10 diagonal from the upper-right corner, 11 diagonal from
    the lower-left corner, 12 lower centre stroke, 13 diagonal from the lower-right corner. */
extern const std::array<int, 36> fourteenSegmentCharacterMasks;

/** The fourteen-segment mask of a character as it stands (callers upper-case first);
    0 for anything but "0" to "9" and "A" to "Z". */
int fourteenSegmentMaskFor (juce::juce_wchar character);

/** A backlit LCD panel with the text centred in seven-segment digits; nothing is clipped. */
void drawLcdText (juce::Graphics& g, const juce::Rectangle<float>& panel, const juce::String& text);

/** Everything drawLcdText paints for this panel and text: the panel, and the row of
    digits where it is wider than the panel. */
juce::Rectangle<float> getLcdTextPaintArea (const juce::Rectangle<float>& panel, const juce::String& text);

/** One seven-segment digit in its cell: every segment is drawn, lit or unlit by the mask. */
void drawSevenSegDigit (juce::Graphics& g, juce::Rectangle<float> cell, int mask, juce::Colour lit, juce::Colour unlit);

/** One line of upper-cased fourteen-segment text, centred in the area in equal cells.
    A text so long that its spacing alone fills the area draws nothing. */
void drawSegmentText (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text, juce::Colour lit, juce::Colour unlit);

/** One fourteen-segment character in its cell: every segment is drawn, lit or unlit by the mask. */
void drawSegmentGlyph (juce::Graphics& g, juce::Rectangle<float> cell, int mask, juce::Colour lit, juce::Colour unlit);
