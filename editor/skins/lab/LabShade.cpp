/*
 * Shades the whole Lab window: a vignette from the centre to the corners, then a soft oval shadow
 * under five knobs. It reads only the layout and window size.
 */
#include "LabShade.h"

#include "EditorGeometry.h"
#include "ParameterIds.h"

namespace
{
    void drawKnobShadow (juce::Graphics& g, KnobGeometry knob, float sx, float sy)
    {
        if (knob.r <= 0.0f)
            return;

        const float X = knob.cx * sx, Y = (knob.cy + 0.8f * knob.r) * sy;
        // The gradient fades out 0.55 radius from the centre in every direction, matching the
        // ellipse's half-height.
        const float radius = 1.8f * knob.r * sx;
        g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.72f), X, Y,
                                                 juce::Colours::transparentBlack, X, Y + 0.55f * radius, true));
        g.fillEllipse (X - radius, Y - 0.55f * radius, 2.0f * radius, 1.1f * radius);
    }
}

void drawLabShade (juce::Graphics& g, const SkinLayout& layout, int width, int height)
{
    const juce::Rectangle<float> bounds (0.0f, 0.0f, (float) width, (float) height);
    // Radial, reaching 0.68 black at the corner; clear within 28 % of the half-diagonal, for
    // example 140 pixels from the centre of an 800 × 600 window.
    juce::ColourGradient vignette (juce::Colours::transparentBlack, bounds.getCentreX(), bounds.getCentreY(),
                                   juce::Colours::black.withAlpha (0.68f), bounds.getX(), bounds.getBottom(), true);
    vignette.addColour (0.28, juce::Colours::transparentBlack);
    g.setGradientFill (vignette);
    g.fillRect (bounds);

    const auto [sx, sy] = EditorGeometry::scaleFor (width, height);
    // A knob missing from the layout has no radius and gets no shadow.
    for (const auto* id : { ParameterIds::morbel, ParameterIds::detune, ParameterIds::span, ParameterIds::width, ParameterIds::mix })
        drawKnobShadow (g, layout.findKnobGeometry (id), sx, sy);
}
