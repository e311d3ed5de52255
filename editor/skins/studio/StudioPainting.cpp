/*
 * Paints the Studio skin's live overlay: a 40-bar visualiser and a level meter, each placed from
 * the active layout's design rectangle and clipped to it, and then the LCD readouts, preset bar
 * and other controls on top. addStudioMovingArea reports the same two rectangles in editor
 * coordinates, so the region that changes each frame matches what paintStudioOverlay draws. Both
 * functions look up components by the same two id strings and skip any whose design rectangle has
 * zero width.
 */
#include "HalcyneAudioProcessorEditor.h"

#include "ClippedPainting.h"
#include "EditorGeometry.h"
#include "LabPainters.h"
#include "StudioPalette.h"

#include <cmath>

namespace
{
    constexpr const char* visualiserId = "visualizer";
    constexpr const char* meterId = "input_meter";
}

void HalcyneAudioProcessorEditor::paintStudioOverlay (juce::Graphics& g)
{
    const auto& accent = StudioPalette::accent;
    const float m = mainKnobIntensity (getParameterValue (ParameterIds::morbel));
    const float out = processorRef.engine.outputLevel.load();
    // The bar level mixes the knob intensity and the output level, clamped to 0..1; for example, m
    // = 0.5 and out = 0.3 give 0.2 + 0.22 + 0.18 = 0.6.
    const float level = juce::jlimit (0.0f, 1.0f, 0.4f * m + 0.22f + 0.6f * out);

    const auto& layout = getActiveLayout();
    const auto visualiser = layout.findCompBounds (visualiserId);
    if (visualiser.getWidth() > 0.0f)
    {
        const auto area = EditorGeometry::toEditor (visualiser, getWidth(), getHeight());
        // The bars stand inside the rectangle: none is taller than it.
        paintWithin (g, area, [&]
        {
            // Each of the 40 bars gets an equal slot and fills the middle 0.64 of it, leaving 0.18
            // on each side; a 200 px area gives slots of 5 px and bars 3.2 px wide, starting 0.9
            // px into their slot.
            const float pitch = area.getWidth() / 40.0f;
            // With animation off the phase stays 0, so the bars hold one still shape.
            const float phase = isAnimationOn() ? 2.2f * animTime : 0.0f;
            g.setColour (accent.withAlpha (0.14f + 0.45f * level));
            for (int i = 0; i < 40; ++i)
            {
                // The sine term keeps each bar between 0.3 and 1.0 of level times the area height;
                // for bar 0 at phase 0 that is 0.3 * level * height.
                const float height = (0.3f + 0.7f * std::abs (std::sin (0.45f * (float) i + phase))) * level * area.getHeight();
                g.fillRect (area.getX() + (float) i * pitch + 0.18f * pitch, area.getBottom() - height, 0.64f * pitch, height);
            }
        });
    }

    const auto meter = layout.findCompBounds (meterId);
    if (meter.getWidth() > 0.0f)
    {
        const auto area = EditorGeometry::toEditor (meter, getWidth(), getHeight());
        // The meter never drops below 0.2 full, even when the output is 0, and reaches full once
        // out is about 1.14.
        const float fill = juce::jlimit (0.0f, 1.0f, 0.7f * out + 0.2f);
        paintWithin (g, area, [&]
        {
            g.setColour (accent.withAlpha (0.62f));
            // The bar is inset by 2.5 px on every side, and jmax keeps its size at zero or more on
            // a meter smaller than 5 px.
            g.fillRoundedRectangle (area.getX() + 2.5f, area.getY() + 2.5f,
                                    juce::jmax (area.getWidth() - 5.0f, 0.0f) * fill, juce::jmax (area.getHeight() - 5.0f, 0.0f), 2.0f);
        });
    }

    drawAnimToggle (g);

    // The LCDs and controls are drawn after the bars, so they paint over them.
    for (const auto* id : { ParameterIds::morbel, ParameterIds::detune, ParameterIds::span, ParameterIds::valve, ParameterIds::width, ParameterIds::mix })
        drawLcd (g, id, formatParameterText (id));

    drawPresetBar (g);
    drawExtraControls (g);
    drawOptionsButton (g);
}

void HalcyneAudioProcessorEditor::addStudioMovingArea (juce::RectangleList<int>& area) const
{
    // The bars stand inside the visualiser's rectangle (never taller than it), the
    // meter's bar inside the meter's.
    const auto& layout = getActiveLayout();
    // These are the same ids paintStudioOverlay uses, so the area added here is exactly where the
    // bars and meter can change.
    for (const auto* compId : { visualiserId, meterId })
    {
        const auto design = layout.findCompBounds (compId);
        if (design.getWidth() > 0.0f)
            EditorGeometry::addPaintedArea (area, EditorGeometry::toEditor (design, getWidth(), getHeight()));
    }
}
