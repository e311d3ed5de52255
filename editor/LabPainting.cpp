#include "HalcyneAudioProcessorEditor.h"

#include "EditorGeometry.h"
#include "LabPainters.h"
#include "LabShade.h"

#include <iterator>

namespace
{
    struct FluidTube
    {
        const char* compId;
        const char* parameterId;
        juce::uint32 colour;
        int seed;
    };

    constexpr FluidTube fluidTubes[] = {
        { "detune_fluid", "detune", 0xFFE8FF14, 11 },
        { "span_fluid", "span", 0xFF9A4CFF, 29 },
        { "drive_fluid", "drive", 0xFFFF9A2A, 17 },
        { "drift_fluid", "drift", 0xFF2ADCFF, 23 },
    };

    struct GlassShine
    {
        const char* compId;
        float strength;
    };

    constexpr GlassShine glassShines[] = {
        { "detune_fluid", 0.85f },
        { "span_fluid", 0.85f },
        { "chamber", 1.15f },
        { "drive_fluid", 0.85f },
        { "drift_fluid", 0.85f },
    };

    static_assert (std::size (glassShines) == std::tuple_size<decltype (EditorPaintCaches::glassEdges)>::value);

    constexpr juce::uint32 chamberGreen = 0xFF4DFF2A;
}

void HalcyneAudioProcessorEditor::paint (juce::Graphics& g)
{
    paintBackground (g);

    if (isStudioMode())
        return;

    const auto& layout = getActiveLayout();
    const float m = mainKnobIntensity (getParameterValue ("morbel"));
    const float sx = (float) getWidth() / EditorGeometry::designWidth;
    const float sy = (float) getHeight() / EditorGeometry::designHeight;
    const auto scaled = [&] (const char* compId) { return EditorGeometry::toEditor (layout.findCompBounds (compId), getWidth(), getHeight()); };
    const auto isPresent = [&] (const char* compId) { return layout.findCompBounds (compId).getWidth() > 0.0f; };

    for (const auto& tube : fluidTubes)
        if (isPresent (tube.compId))
            drawFluidTube (g, scaled (tube.compId), juce::Colour (tube.colour), 0.72f * getParameterValue (tube.parameterId) + 0.22f, animTime, tube.seed);

    if (isPresent ("chamber"))
    {
        const float outputLevel = processorRef.engine.outputLevel.load();
        const float level = juce::jlimit (0.0f, 1.0f, 0.6f * outputLevel + (0.3f + 0.45f * m) * getParameterValue ("mix"));
        drawChamber (g, scaled ("chamber"), juce::Colour (chamberGreen), level, animTime);
    }

    const auto mainKnob = layout.findKnobGeometry ("morbel");
    drawFallingDrops (g, { mainKnob.cx * sx, (mainKnob.cy + 0.75f * mainKnob.r) * sy }, sx, m, animTime);

    for (size_t i = 0; i < std::size (glassShines); ++i)
    {
        const auto& shine = glassShines[i];
        if (! isPresent (shine.compId))
            continue;

        const auto area = scaled (shine.compId);
        if (paintCaches.enabled)
        {
            paintCaches.glassEdges[i].draw (g, area, { getWidth(), getHeight() }, {}, shine.strength, false,
                                            [&] (juce::Graphics& target) { drawGlassShineEdges (target, area, shine.strength); });
            drawGlassShineLights (g, area, animTime, shine.strength);
        }
        else
        {
            drawGlassShine (g, area, animTime, shine.strength);
        }
    }

    for (const auto* id : { "morbel", "detune", "span", "valve", "width", "mix" })
        drawLcd (g, id, formatParameterText (id));

    drawPresetBar (g);
}

void HalcyneAudioProcessorEditor::paintBackground (juce::Graphics& g)
{
    const auto& background = getActiveBackground();
    const auto drawBackground = [this, &background] (juce::Graphics& target)
    {
        target.fillAll (juce::Colour (0xFF060606));
        if (background.isValid())
            target.drawImage (background, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit, false);
    };

    if (! paintCaches.enabled)
    {
        drawBackground (g);
        return;
    }

    // Stretching the image is the costliest step of a frame, and its result only
    // changes with the size and the skin. In the Lab skin, what lies outside the
    // live area stays as it is until paintOverChildren shades it, so it can come
    // shaded already, and the shade then only needs to cover the live area.
    const auto bounds = getLocalBounds().toFloat();
    const juce::Point<int> size { getWidth(), getHeight() };
    juce::RectangleList<int> liveArea;
    if (! isStudioMode() && findLabLiveArea (g, *this, liveArea))
    {
        juce::RectangleList<int> settledArea (getLocalBounds());
        settledArea.subtract (liveArea);
        // The glows and halos go over the shade, and they only change with three levels
        // that stay put between gestures, so the settled area comes with them too. The
        // overlay then draws them over the live area at the levels recorded here.
        const auto levels = getLabGlowLevels (*this);
        const auto drawShadedBackground = [&] (juce::Graphics& target)
        {
            drawBackground (target);
            drawLabShade (target, getActiveLayout(), getWidth(), getHeight());
        };
        paintCaches.glowingBackground.drawParts (g, bounds, size, background, levels, true, settledArea, [&] (juce::Graphics& target)
        {
            paintCaches.shadedBackground.draw (target, bounds, size, background, 0.0f, true, drawShadedBackground);
            drawLabGlows (target, getActiveLayout(), size, levels, &paintCaches, nullptr);
        });
        paintCaches.glowingLevels = levels;
        paintCaches.background.drawParts (g, bounds, size, background, {}, true, liveArea, drawBackground);
        return;
    }

    paintCaches.background.draw (g, bounds, size, background, 0.0f, true, drawBackground);
}
