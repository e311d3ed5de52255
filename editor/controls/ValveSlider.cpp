#include "ValveSlider.h"

#include "StudioPalette.h"

#include <cmath>

namespace
{
    // The knob sweeps 280 degrees: -140 degrees (lower left) to +140 degrees (lower right).
    constexpr float startAngle = -2.443461f;
    constexpr float endAngle = 2.443461f;

    /** The knob's angle (radians, clockwise from straight up) at a proportion of its range. */
    float angleAt (float proportion)
    {
        return startAngle + proportion * (endAngle - startAngle);
    }
}

ValveSlider::ValveSlider()
{
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // JUCE's debug build asserts on negative angles here; the slider only uses them for
    // its own look-and-feel drawing and circular drags, neither of which this knob uses.
    setRotaryParameters (startAngle, endAngle, true);
    setMouseDragSensitivity (220);
}

ValveSlider::~ValveSlider() = default;

void ValveSlider::paint (juce::Graphics& g)
{
    if (studioStyle)
    {
        paintStudioKnob (g);
        return;
    }

    if (! knobImage.isValid())
        return;

    const auto bounds = getLocalBounds().toFloat();
    const float imageWidth = (float) knobImage.getWidth();
    const float imageHeight = (float) knobImage.getHeight();
    const float scale = juce::jmin (bounds.getHeight() / imageHeight, bounds.getWidth() / imageWidth);

    const float angle = angleAt ((float) valueToProportionOfLength (getValue()));

    const auto transform = juce::AffineTransform::translation (-imageWidth * 0.5f, -imageHeight * 0.5f)
                               .scaled (scale)
                               .rotated (angle)
                               .translated (bounds.getX() + bounds.getWidth() * 0.5f,
                                            bounds.getY() + bounds.getHeight() * 0.5f);

    const float opacity = isMouseOverOrDragging (false) ? 1.0f : 0.97f;
    const float deviceScale = g.getInternalContext().getPhysicalPixelScaleFactor();

    // Resampling the rotated face is most of a knob's cost, and the face only turns
    // with the value. Kept at device resolution, it is copied 1:1 unless the knob
    // lies between device pixels.
    if (cacheRotatedFace && isOnWholeDevicePixels (deviceScale))
    {
        rotatedFace.drawWithOpacity (g, { bounds, { getWidth(), getHeight() }, knobImage, { angle, {} }, false }, opacity,
                                     [&] (juce::Graphics& face) { face.drawImageTransformed (knobImage, transform, false); });
        return;
    }

    g.setOpacity (opacity);
    g.drawImageTransformed (knobImage, transform, false);
}

bool ValveSlider::isOnWholeDevicePixels (float scale) const
{
    if (scale == 1.0f)
        return true;

    const auto* topLevel = getTopLevelComponent();
    const auto origin = topLevel->getLocalPoint (this, juce::Point<float>()) * scale;
    return origin.x == std::round (origin.x) && origin.y == std::round (origin.y);
}

void ValveSlider::paintStudioKnob (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    const float cx = bounds.getCentreX();
    const float cy = bounds.getCentreY();
    const float radius = 0.46f * juce::jmin (bounds.getWidth(), bounds.getHeight());
    const float arcRadius = 0.74f * radius;

    const bool hovered = isMouseOverOrDragging (false);
    const float valueAngle = angleAt ((float) valueToProportionOfLength (getValue()));

    const auto strokeOf = [] (float width)
    {
        return juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    };

    const auto drawValueArc = [&] (float strokeWidth, juce::Colour colour)
    {
        juce::Path arc;
        arc.addCentredArc (cx, cy, arcRadius, arcRadius, 0.0f, startAngle, valueAngle, true);
        g.setColour (colour);
        g.strokePath (arc, strokeOf (strokeWidth), juce::AffineTransform());
    };

    g.setColour (StudioPalette::knobBody);
    g.fillEllipse (cx - radius, cy - radius, 2.0f * radius, 2.0f * radius);

    g.setColour (StudioPalette::knobLime.withAlpha (hovered ? 0.4f : 0.22f));
    g.drawEllipse (cx - 0.98f * radius, cy - 0.98f * radius, 1.96f * radius, 1.96f * radius, 0.04f * radius);

    juce::Path track;
    track.addCentredArc (cx, cy, arcRadius, arcRadius, 0.0f, startAngle, endAngle, true);
    g.setColour (StudioPalette::knobLime.withAlpha (0.12f));
    g.strokePath (track, strokeOf (0.13f * radius), juce::AffineTransform());

    // Widest and faintest first, so the glow sits under the bright core.
    drawValueArc (0.34f * radius, StudioPalette::knobLime.withAlpha (hovered ? 0.3f : 0.2f));
    drawValueArc (0.18f * radius, StudioPalette::knobLime.withAlpha (hovered ? 0.7f : 0.55f));
    drawValueArc (0.09f * radius, StudioPalette::knobHighlight.withAlpha (hovered ? 1.0f : 0.92f));

    const float pointerX = cx + arcRadius * std::sin (valueAngle);
    const float pointerY = cy - arcRadius * std::cos (valueAngle);

    g.setColour (StudioPalette::knobLime.withAlpha (0.45f));
    g.fillEllipse (pointerX - 0.2f * radius, pointerY - 0.2f * radius, 0.4f * radius, 0.4f * radius);

    g.setColour (StudioPalette::knobHighlight);
    g.fillEllipse (pointerX - 0.09f * radius, pointerY - 0.09f * radius, 0.18f * radius, 0.18f * radius);
}
