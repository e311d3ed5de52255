#pragma once

#include <juce_graphics/juce_graphics.h>

/** Runs draw only when area (in g's user space) meets g's clip, and then with the
    clip cut down to the whole pixels around area; whatever draw paints must lie
    inside area. A partial repaint clips to many rectangles, and the software
    renderer builds every shape over the bounding box of them all and cuts each gap
    out of it; within one small rectangle that work, and any shape outside the
    clip, costs nothing. The one-pixel margin keeps antialiased edges and the
    rounding of a scaled context inside the clip, so no pixel changes. */
template <typename Draw>
void paintWithin (juce::Graphics& g, juce::Rectangle<float> area, Draw&& draw)
{
    const auto pixels = area.getSmallestIntegerContainer().expanded (1);
    if (area.isEmpty() || ! g.clipRegionIntersects (pixels))
        return;

    const juce::Graphics::ScopedSaveState savedState (g);
    g.reduceClipRegion (pixels);
    draw();
}
