/*
 * Collects the parts of the Lab editor that a frame may paint differently from its cached
 * background, scaled from the active layout's design units to editor pixels.
 */
#include "LabLiveArea.h"

#include "EditorGeometry.h"
#include "HalcyneAudioProcessorEditor.h"
#include "LabPainters.h"

bool findLabLiveArea (juce::Graphics& g, const HalcyneAudioProcessorEditor& editor, juce::RectangleList<int>& area)
{
    // Cleared first, so a false return leaves an empty list rather than a stale one.
    area.clear();
    if (g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f)
        return false;

    const auto& layout = editor.getActiveLayout();
    const int width = editor.getWidth(), height = editor.getHeight();

    for (const auto* id : { "detune_fluid", "span_fluid", "chamber", "drive_fluid", "drift_fluid" })
    {
        const auto comp = layout.findCompBounds (id);
        // A comp the layout lacks comes back with zero width and is skipped.
        if (comp.getWidth() > 0.0f)
            EditorGeometry::addPaintedArea (area, EditorGeometry::toEditor (comp, width, height));
    }

    EditorGeometry::addPaintedArea (area, getFallingDropsBounds (getLabDropsOrigin (layout, width, height), EditorGeometry::scaleFor (width, height).x));
    area.add (editor.getLabReadoutsPaintArea());

    for (const auto* child : editor.getChildren())
        if (child->isVisible())
            area.add (child->getBounds());

    area.clipTo (editor.getLocalBounds());
    return true;
}
