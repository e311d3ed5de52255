#include "HalcyneAudioProcessorEditor.h"

#include "EditorGeometry.h"
#include "LabGlows.h"
#include "LabLiveArea.h"
#include "LabPainters.h"
#include "LabPalette.h"
#include "LabShade.h"
#include "SegmentDisplay.h"

#include <iterator>

namespace
{
    struct FluidTube
    {
        const char* compId;
        const char* parameterId;
        const juce::Colour& colour;
        int seed;
    };

    constexpr FluidTube fluidTubes[] = {
        { "detune_fluid", ParameterIds::detune, LabPalette::yellow, 11 },
        { "span_fluid", ParameterIds::span, LabPalette::violet, 29 },
        { "drive_fluid", ParameterIds::drive, LabPalette::orange, 17 },
        { "drift_fluid", ParameterIds::drift, LabPalette::blue, 23 },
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

    static_assert (std::size (glassShines) == LabFrameCache::glassShineCount);

    constexpr const char* chamberId = "chamber";

    /** How full a tube is shown: from its parameter's value. */
    float getTubeLevel (const HalcyneAudioProcessorEditor& editor, const FluidTube& tube)
    {
        return 0.72f * editor.getParameterValue (tube.parameterId) + 0.22f;
    }

    constexpr const char* readoutIds[] = { ParameterIds::morbel, ParameterIds::detune, ParameterIds::span, ParameterIds::valve, ParameterIds::width, ParameterIds::mix };

    void drawStretchedBackground (juce::Graphics& g, const juce::Image& background, juce::Rectangle<float> bounds)
    {
        g.fillAll (LabPalette::background);
        if (background.isValid())
            g.drawImage (background, bounds, juce::RectanglePlacement::stretchToFit, false);
    }
}

void HalcyneAudioProcessorEditor::paint (juce::Graphics& g)
{
    paintBackground (g);

    if (isStudioMode())
        return;

    const auto& layout = getActiveLayout();
    const float m = mainKnobIntensity (getParameterValue (ParameterIds::morbel));
    const float sx = EditorGeometry::scaleFor (getWidth(), getHeight()).x;
    const auto scaled = [&] (const char* compId) { return EditorGeometry::toEditor (layout.findCompBounds (compId), getWidth(), getHeight()); };
    const auto isPresent = [&] (const char* compId) { return layout.findCompBounds (compId).getWidth() > 0.0f; };

    for (const auto& tube : fluidTubes)
        if (isPresent (tube.compId))
            drawFluidTube (g, scaled (tube.compId), tube.colour, getTubeLevel (*this, tube), animTime, tube.seed);

    if (isPresent (chamberId))
    {
        const float outputLevel = processorRef.engine.outputLevel.load();
        const float level = juce::jlimit (0.0f, 1.0f, 0.6f * outputLevel + (0.3f + 0.45f * m) * getParameterValue (ParameterIds::mix));
        drawChamber (g, scaled (chamberId), LabPalette::green, level, animTime);
    }

    const auto dropsOrigin = getLabDropsOrigin (layout, getWidth(), getHeight());
    drawFallingDrops (g, dropsOrigin, sx, m, animTime);

    for (size_t i = 0; i < std::size (glassShines); ++i)
    {
        const auto& shine = glassShines[i];
        if (! isPresent (shine.compId))
            continue;

        const auto area = scaled (shine.compId);
        if (paintCaches.isEnabled())
        {
            labFrameCache.drawGlassEdges (i, g, { area, { getWidth(), getHeight() }, shine.strength },
                                          [&] (juce::Graphics& target) { drawGlassShineEdges (target, area, shine.strength); });
            drawGlassShineLights (g, area, animTime, shine.strength);
        }
        else
        {
            drawGlassShine (g, area, animTime, shine.strength);
        }
    }

    if (! paintCaches.isEnabled())
    {
        for (const auto* id : readoutIds)
            drawLcd (g, id, formatParameterText (id));

        drawPresetBar (g);
        return;
    }

    // Readouts and the preset bar change only with their texts, so they are kept on a
    // picture of the whole background, drawn where they are drawn here, which copies
    // back exactly the pixels that drawing them would give. A readout can come from
    // that picture where nothing that moves, and no other readout, lies under it;
    // the live area covers all of them, so no shade lies under them either.
    juce::Array<juce::Rectangle<float>> movingAreas;
    for (const auto& shine : glassShines) // the tubes and the chamber, with their shines
        if (isPresent (shine.compId))
            movingAreas.add (scaled (shine.compId).expanded (1.0f));
    movingAreas.add (getFallingDropsBounds (dropsOrigin, sx).expanded (1.0f));

    std::array<std::optional<juce::Rectangle<float>>, std::size (readoutIds)> panels;
    std::array<juce::String, std::size (readoutIds)> texts;
    juce::Array<juce::Rectangle<int>> stillAreas;
    juce::String allTexts;
    for (size_t i = 0; i < panels.size(); ++i)
    {
        panels[i] = getLcdPanelBounds (readoutIds[i]);
        texts[i] = formatParameterText (readoutIds[i]);
        allTexts << texts[i] << "\n";
        stillAreas.add (panels[i] ? getLcdTextPaintArea (*panels[i], texts[i]).expanded (1.0f).getSmallestIntegerContainer() : juce::Rectangle<int>());
    }
    const auto presetName = processorRef.getCurrentPresetName();
    allTexts << presetName;
    stillAreas.add (getPresetBarPaintArea().getSmallestIntegerContainer());

    const auto liesAlone = [&] (int index)
    {
        const auto area = stillAreas[index];
        if (area.isEmpty())
            return false;
        for (const auto& moving : movingAreas)
            if (moving.intersects (area.toFloat()))
                return false;
        for (int other = 0; other < stillAreas.size(); ++other)
            if (other != index && stillAreas[other].intersects (area))
                return false;
        return true;
    };

    const bool wholePixels = g.getInternalContext().getPhysicalPixelScaleFactor() == 1.0f;
    juce::RectangleList<int> copiedParts;
    std::array<bool, std::size (readoutIds) + 1> copied {};
    for (size_t i = 0; i < copied.size(); ++i)
        if ((copied[i] = wholePixels && liesAlone ((int) i)))
            copiedParts.add (stillAreas[(int) i]);

    if (! copiedParts.isEmpty())
    {
        const auto& background = getActiveBackground();
        const auto bounds = getLocalBounds().toFloat();
        const juce::Point<int> size { getWidth(), getHeight() };
        labFrameCache.drawReadouts (g, { bounds, size, background }, allTexts, copiedParts, [&] (juce::Graphics& target)
        {
            paintCaches.background.draw (target, { bounds, size, background, {}, true },
                                         [&] (juce::Graphics& picture) { drawStretchedBackground (picture, background, bounds); });
            for (size_t i = 0; i < panels.size(); ++i)
                if (panels[i])
                    drawLcdText (target, *panels[i], texts[i]);
            drawPresetBar (target);
        });
    }

    for (size_t i = 0; i < panels.size(); ++i)
        if (panels[i] && ! copied[i])
            drawLcdText (g, *panels[i], texts[i]);

    if (! copied.back())
        drawPresetBar (g);
}

void HalcyneAudioProcessorEditor::paintBackground (juce::Graphics& g)
{
    const auto& background = getActiveBackground();
    const auto drawBackground = [this, &background] (juce::Graphics& target)
    {
        drawStretchedBackground (target, background, getLocalBounds().toFloat());
    };

    if (! paintCaches.isEnabled())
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
        labFrameCache.drawSettledBackground (g, { bounds, size, background }, getLabGlowLevels (*this), settledArea, drawBackground,
            [this] (juce::Graphics& target) { drawLabShade (target, getActiveLayout(), getWidth(), getHeight()); },
            [this, size] (juce::Graphics& target, const GlowLevels& levels) { drawLabGlows (target, getActiveLayout(), size, levels, &labFrameCache, nullptr); });
        // The tubes' liquid hides the background under it completely.
        auto backgroundArea = liveArea;
        const auto& layout = getActiveLayout();
        for (const auto& tube : fluidTubes)
            if (const auto design = layout.findCompBounds (tube.compId); design.getWidth() > 0.0f)
                backgroundArea.subtract (getFluidTubeOpaqueArea (EditorGeometry::toEditor (design, getWidth(), getHeight()), tube.colour,
                                                                 getTubeLevel (*this, tube)));
        paintCaches.background.drawParts (g, { bounds, size, background, {}, true }, backgroundArea, drawBackground);
        return;
    }

    paintCaches.background.draw (g, { bounds, size, background, {}, true }, drawBackground);
}

void HalcyneAudioProcessorEditor::addLabPaintMovingArea (juce::RectangleList<int>& area, float time) const
{
    // A tube, the chamber and their shines keep to their own rectangles, which are
    // repainted whole: their bubbles spread over all of them, and a repaint cut into
    // many small rectangles costs the renderer more than the pixels it would save.
    // The drops are repainted one by one, where each was and is.
    const auto& layout = getActiveLayout();
    const auto addComp = [&] (const char* compId)
    {
        const auto design = layout.findCompBounds (compId);
        if (design.getWidth() > 0.0f)
            EditorGeometry::addPaintedArea (area, EditorGeometry::toEditor (design, getWidth(), getHeight()));
    };

    for (const auto& tube : fluidTubes)
        addComp (tube.compId);
    addComp (chamberId);
    for (const auto& shine : glassShines)
        addComp (shine.compId);

    const float sx = EditorGeometry::scaleFor (getWidth(), getHeight()).x;
    const float m = mainKnobIntensity (getParameterValue (ParameterIds::morbel));
    addFallingDropsArea (area, getLabDropsOrigin (layout, getWidth(), getHeight()), sx, m, time);
}

juce::RectangleList<int> HalcyneAudioProcessorEditor::getLabReadoutsPaintArea() const
{
    juce::RectangleList<int> area;
    for (const auto* id : readoutIds)
        if (const auto panel = getLcdPanelBounds (id))
            EditorGeometry::addPaintedArea (area, getLcdTextPaintArea (*panel, formatParameterText (id)));
    EditorGeometry::addPaintedArea (area, getPresetBarPaintArea());
    return area;
}
