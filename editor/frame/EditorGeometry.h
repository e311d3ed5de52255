#pragma once

#include <juce_graphics/juce_graphics.h>

/** The editor lays everything out in a 1448 by 1086 design space and scales it
    to its current size: x and widths by width / 1448, y and heights by height / 1086. */
namespace EditorGeometry
{
    constexpr float designWidth = 1448.0f;
    constexpr float designHeight = 1086.0f;

    /** The factors that map design space to an editor of the given size. */
    struct Scale
    {
        float x, y;
    };

    inline Scale scaleFor (int editorWidth, int editorHeight) noexcept
    {
        return { (float) editorWidth / designWidth, (float) editorHeight / designHeight };
    }

    /** A design-space rectangle mapped to an editor of the given size, unrounded. */
    inline juce::Rectangle<float> toEditor (juce::Rectangle<float> design, int editorWidth, int editorHeight)
    {
        const auto [sx, sy] = scaleFor (editorWidth, editorHeight);
        return { design.getX() * sx, design.getY() * sy, design.getWidth() * sx, design.getHeight() * sy };
    }

    /** The layout rectangle when it is present (design width above 0), else the fallback, mapped to the editor. */
    inline juce::Rectangle<float> toEditorOr (juce::Rectangle<float> design, juce::Rectangle<float> fallback, int editorWidth, int editorHeight)
    {
        return toEditor (design.getWidth() > 0.0f ? design : fallback, editorWidth, editorHeight);
    }

    /** Adds the whole pixels that drawing inside area can touch, antialiased edges
        included, to list; an empty area adds nothing. */
    inline void addPaintedArea (juce::RectangleList<int>& list, juce::Rectangle<float> area)
    {
        if (! area.isEmpty())
            list.add (area.expanded (1.0f).getSmallestIntegerContainer());
    }
}
