/*
 * Paints the Lab skin's static shade and works out which pixels of a Lab frame can change between
 * frames. drawLabShade depends only on the layout and the size, so its result can be cached with
 * the background. findLabLiveArea unions the painted bounds of the glassware, the drops, the
 * readouts, the preset bar and the visible children. The caller redraws that union each frame and
 * takes everything outside it from a cached image. getPresetBarPaintArea and getLabDropsOrigin
 * repeat the geometry the painters use, so any change to those painters must be matched here.
 */
#include "LabShade.h"

#include "EditorGeometry.h"
#include "HalcyneAudioProcessorEditor.h"
#include "LabPainters.h"

namespace
{
    // Knobs the layout lacks come back with a radius of 0 or less and get no shadow. The shadow is
    // a flattened ellipse 1.1 radius tall, centred 0.8 r below the knob's centre and fading out
    // over 0.55 radius.
    void drawKnobShadow (juce::Graphics& g, KnobGeometry knob, float sx, float sy)
    {
        if (knob.r <= 0.0f)
            return;

        const float X = knob.cx * sx, Y = (knob.cy + 0.8f * knob.r) * sy;
        const float radius = 1.8f * knob.r * sx;
        g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.72f), X, Y,
                                                 juce::Colours::transparentBlack, X, Y + 0.55f * radius, true));
        g.fillEllipse (X - radius, Y - 0.55f * radius, 2.0f * radius, 1.1f * radius);
    }
}

void drawLabShade (juce::Graphics& g, const SkinLayout& layout, int width, int height)
{
    const juce::Rectangle<float> bounds (0.0f, 0.0f, (float) width, (float) height);
    // A radial gradient that stays transparent over the inner 28% of the distance from the centre
    // to a bottom corner and darkens to 0.68 black at that corner.
    juce::ColourGradient vignette (juce::Colours::transparentBlack, bounds.getCentreX(), bounds.getCentreY(),
                                   juce::Colours::black.withAlpha (0.68f), bounds.getX(), bounds.getBottom(), true);
    vignette.addColour (0.28, juce::Colours::transparentBlack);
    g.setGradientFill (vignette);
    g.fillRect (bounds);

    const auto [sx, sy] = EditorGeometry::scaleFor (width, height);
    for (const auto* id : { ParameterIds::morbel, ParameterIds::detune, ParameterIds::span, ParameterIds::width, ParameterIds::mix })
        drawKnobShadow (g, layout.findKnobGeometry (id), sx, sy);
}

// At design height, a bar 34 pixels high gives arrow boxes of about 12.5 by 18 pixels, centred 5
// pixels below the bar's middle.
juce::Rectangle<float> getPresetBarPaintArea (const HalcyneAudioProcessorEditor& editor)
{
    // The name and its shadow stay inside the bar's margin; the arrows are chevrons of
    // half-height 0.2 h centred on their cells, stroked at 0.07 h (at least 1.5).
    const auto bar = editor.getPresetBarBounds();
    const float h = bar.getHeight();
    const float arrowDrop = 5.0f * (float) editor.getHeight() / EditorGeometry::designHeight;
    const float leftWidth = juce::jmin (bar.getWidth(), 0.95f * h);
    const float rightWidth = juce::jmin (bar.getWidth() - leftWidth, 0.95f * h);
    const float reach = 0.2f * h;
    const float edge = 0.5f * juce::jmax (0.07f * h, 1.5f) + 1.0f;

    auto area = bar.expanded (4.0f);
    const float halfWidth = 0.6f * reach + edge, halfHeight = reach + edge;
    for (const float cx : { bar.getX() + 0.5f * leftWidth, bar.getRight() - 0.5f * rightWidth })
    {
        const float cy = bar.getCentreY() + arrowDrop;
        area = area.getUnion ({ cx - halfWidth, cy - halfHeight, 2.0f * halfWidth, 2.0f * halfHeight });
    }
    return area;
}

juce::Point<float> getLabDropsOrigin (const SkinLayout& layout, int width, int height)
{
    const auto [sx, sy] = EditorGeometry::scaleFor (width, height);
    const auto mainKnob = layout.findKnobGeometry (ParameterIds::morbel);
    return { mainKnob.cx * sx, (mainKnob.cy + 0.75f * mainKnob.r) * sy };
}

bool findLabLiveArea (juce::Graphics& g, const HalcyneAudioProcessorEditor& editor, juce::RectangleList<int>& area)
{
    area.clear();
    // At other scales, whole editor pixels do not match device pixels, so the caller paints
    // without the split.
    if (g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f)
        return false;

    const auto& layout = editor.getActiveLayout();
    const int width = editor.getWidth(), height = editor.getHeight();
    const auto addArea = [&area] (juce::Rectangle<float> r, float margin) { area.add (r.expanded (margin).getSmallestIntegerContainer()); };

    // Glass parts the layout lacks are skipped. The 1-pixel margin covers antialiased edges.
    for (const auto* id : { "detune_fluid", "span_fluid", "chamber", "drive_fluid", "drift_fluid" })
    {
        const auto comp = layout.findCompBounds (id);
        if (comp.getWidth() > 0.0f)
            addArea (EditorGeometry::toEditor (comp, width, height), 1.0f);
    }

    addArea (getFallingDropsBounds (getLabDropsOrigin (layout, width, height), EditorGeometry::scaleFor (width, height).x), 1.0f);

    // Readouts draw inside their panels (their texts always fit); the margin covers
    // antialiased edges.
    for (const auto* id : { "lcd_morbel", "lcd_detune", "lcd_span", "lcd_valve", "lcd_width", "lcd_mix" })
    {
        const auto comp = layout.findCompBounds (id);
        if (comp.getWidth() <= 0.0f)
            return false;
        addArea (EditorGeometry::toEditor (comp, width, height), 2.0f);
    }
    addArea (getPresetBarPaintArea (editor), 0.0f);

    // Visible children paint over the background, so their whole bounds count as live.
    for (const auto* child : editor.getChildren())
        if (child->isVisible())
            area.add (child->getBounds());

    // Drops and margins can reach past the window, so the area is clipped to the editor.
    area.clipTo (editor.getLocalBounds());
    return true;
}
