/*
 * Draws the editor's readouts and preset bar, and reports the rectangles they cover. Each position
 * comes from the active skin's layout, with design-space fallbacks, and EditorGeometry scales it
 * to the editor. The pure helpers layOutPresetBar and PresetArrow build the geometry. The drawing
 * methods and the paint-area methods both use these helpers, so the area a caller repaints matches
 * the pixels that paintWithin lets through.
 */
#include "HalcyneAudioProcessorEditor.h"

#include "EditorGeometry.h"
#include "ClippedPainting.h"
#include "PanelPalette.h"
#include "SegmentDisplay.h"

#include <map>

namespace
{
    /** Design-space centres of the 58 by 22 panels used when a skin has no usable
        "lcd_" component for one of the six basic knobs. */
    const std::map<juce::String, juce::Point<float>> lcdFallbackCentres {
        { ParameterIds::morbel, { 728.0f, 470.0f } },
        { ParameterIds::detune, { 144.0f, 828.0f } },
        { ParameterIds::span, { 452.0f, 799.0f } },
        { ParameterIds::valve, { 544.0f, 356.0f } },
        { ParameterIds::width, { 372.0f, 1012.0f } },
        { ParameterIds::mix, { 1026.0f, 1012.0f } },
    };
}

// morbel is shown to one decimal place, so 0.5 reads "0.5". Every other id is scaled by 100 and
// rounded, so 0.374 reads "37".
juce::String HalcyneAudioProcessorEditor::formatParameterText (const char* id) const
{
    const float value = getParameterValue (id);

    if (juce::String (id) == ParameterIds::morbel)
        return juce::String (value, 1);

    return juce::String (juce::roundToInt (value * 100.0f));
}

std::optional<juce::Rectangle<float>> HalcyneAudioProcessorEditor::getLcdPanelBounds (const char* id) const
{
    // A layout component with positive width wins; otherwise only the six ids in the fallback
    // table get a panel.
    const auto design = getActiveLayout().findCompBounds ("lcd_" + juce::String (id));
    if (design.getWidth() > 0.0f)
        return EditorGeometry::toEditor (design, getWidth(), getHeight());

    const auto fallback = lcdFallbackCentres.find (id);
    if (fallback == lcdFallbackCentres.end())
        return std::nullopt;

    const auto centre = fallback->second;
    // The 58 by 22 panel is offset by half its size, so its centre lands on the table's point.
    return EditorGeometry::toEditor ({ centre.x - 29.0f, centre.y - 11.0f, 58.0f, 22.0f }, getWidth(), getHeight());
}

void HalcyneAudioProcessorEditor::drawLcd (juce::Graphics& g, const char* id, const juce::String& text)
{
    // An id with neither a layout component nor a fallback entry, such as drive or drift when the
    // skin lacks them, draws nothing.
    if (const auto panel = getLcdPanelBounds (id))
        drawLcdText (g, *panel, text);
}

namespace
{
    /** The parts of the preset bar: an arrow cell at each end, 0.95 of the bar's height
        wide (or what is left), and the name's area between them. */
    struct PresetBarLayout
    {
        juce::Rectangle<float> leftCell, rightCell, nameArea;
    };

    PresetBarLayout layOutPresetBar (juce::Rectangle<float> bar)
    {
        // For a 326 by 34 bar, each arrow cell is 32.3 wide and the middle 261.4. The name area
        // then starts 7.84 past the left cell and 8.16 down, and is about 245.7 by 17.68.
        const float leftWidth = juce::jmin (bar.getWidth(), 0.95f * bar.getHeight());
        // The right cell gets only what the left leaves, so a bar narrower than 0.95 of its height
        // goes wholly to the left cell.
        const float rightWidth = juce::jmin (bar.getWidth() - leftWidth, 0.95f * bar.getHeight());
        const float middleWidth = bar.getWidth() - leftWidth - rightWidth;
        return { { bar.getX(), bar.getY(), leftWidth, bar.getHeight() },
                 { bar.getRight() - rightWidth, bar.getY(), rightWidth, bar.getHeight() },
                 { bar.getX() + leftWidth + 0.03f * middleWidth,
                   bar.getY() + 0.24f * bar.getHeight(),
                   juce::jmax (0.0f, 0.94f * middleWidth),
                   juce::jmax (0.0f, bar.getHeight() - 0.48f * bar.getHeight()) } };
    }

    // The name's shadow lies this far right of and below the name.
    const juce::Point<float> nameShadowOffset { 1.5f, 2.0f };

    /** An arrow: a chevron of half-height 0.2 of its cell's height, centred arrowDrop
        below the cell's centre, stroked with rounded ends. */
    struct PresetArrow
    {
        juce::Path chevron;
        float strokeWidth;

        PresetArrow (juce::Rectangle<float> cell, float arrowDrop, bool pointsLeft)
            : strokeWidth (juce::jmax (0.07f * cell.getHeight(), 1.5f))
        {
            const float cx = cell.getCentreX();
            const float cy = cell.getCentreY() + arrowDrop;
            const float s = 0.2f * cell.getHeight();
            // tipSide puts the tip on the pointing side and both arm ends on the other; a 34-high
            // cell gives s = 6.8 and a tip 4.08 from the centre.
            const float tipSide = pointsLeft ? -0.6f * s : 0.6f * s;

            chevron.startNewSubPath (cx - tipSide, cy - s);
            chevron.lineTo (cx + tipSide, cy);
            chevron.lineTo (cx - tipSide, cy + s);
        }

        void draw (juce::Graphics& g) const
        {
            g.setColour (PanelPalette::presetLit);
            g.strokePath (chevron, juce::PathStrokeType (strokeWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        }

        /** Rounded ends and joints reach half the stroke's width beyond the path. */
        juce::Rectangle<float> getPaintArea() const { return chevron.getBounds().expanded (0.5f * strokeWidth); }
    };
}

float HalcyneAudioProcessorEditor::getPresetArrowDrop() const
{
    // The arrows sit 5 design units below the bar's centre line; the name does not.
    return 5.0f * (float) getHeight() / EditorGeometry::designHeight;
}

void HalcyneAudioProcessorEditor::drawPresetBar (juce::Graphics& g)
{
    const auto bar = getPresetBarBounds();
    const auto parts = layOutPresetBar (bar);
    const PresetArrow leftArrow (parts.leftCell, getPresetArrowDrop(), true);
    const PresetArrow rightArrow (parts.rightCell, getPresetArrowDrop(), false);

    // The clip comes from getPresetBarPaintArea, which rebuilds the same arrows and the shadowed
    // name area from the same helpers, so every stroke falls inside it.
    paintWithin (g, getPresetBarPaintArea(), [&]
    {
        leftArrow.draw (g);
        rightArrow.draw (g);

        const auto name = processorRef.getCurrentPresetName();
        // The shadow is drawn first so the name covers it. A transparent unlit colour makes
        // fillSegment skip the unlit segments, so only lit ones appear.
        drawSegmentText (g, parts.nameArea + nameShadowOffset, name, juce::Colours::black.withAlpha (0.6f), juce::Colours::transparentBlack);
        drawSegmentText (g, parts.nameArea, name, PanelPalette::presetLit, juce::Colours::transparentBlack);
    });
}

juce::Rectangle<float> HalcyneAudioProcessorEditor::getPresetBarPaintArea() const
{
    // The editor's preset-name watcher repaints exactly this rectangle, so it has to cover the
    // shadow and both arrows' rounded ends.
    const auto parts = layOutPresetBar (getPresetBarBounds());
    return parts.nameArea.getUnion (parts.nameArea + nameShadowOffset)
        .getUnion (PresetArrow (parts.leftCell, getPresetArrowDrop(), true).getPaintArea())
        .getUnion (PresetArrow (parts.rightCell, getPresetArrowDrop(), false).getPaintArea());
}

juce::Rectangle<float> HalcyneAudioProcessorEditor::getPresetBarBounds() const
{
    return EditorGeometry::toEditorOr (getActiveLayout().findCompBounds ("preset"), { 561.0f, 498.0f, 326.0f, 34.0f }, getWidth(), getHeight());
}

juce::Rectangle<float> HalcyneAudioProcessorEditor::getPresetArrowBounds() const
{
    return EditorGeometry::toEditorOr (getActiveLayout().findCompBounds ("preset_arrow"), { 765.0f, 518.0f, 26.0f, 22.0f }, getWidth(), getHeight());
}
