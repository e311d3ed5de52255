#include "HalcyneAudioProcessorEditor.h"

#include "EditorGeometry.h"
#include "LabPalette.h"
#include "LabPainters.h"
#include "LabGlows.h"
#include "LabLiveArea.h"
#include "LabShade.h"

#include <cmath>

namespace
{
    using LabPalette::green;
    using LabPalette::yellow;
    using LabPalette::violet;

    juce::Rectangle<float> glowArea (juce::Rectangle<float> scaled)
    {
        const float W = scaled.getWidth(), H = scaled.getHeight();
        return { scaled.getX() - 0.6f * W, scaled.getY() - 0.32f * H, juce::jmax (2.2f * W, 0.0f), juce::jmax (1.64f * H, 0.0f) };
    }

    void fillCompGlow (juce::Graphics& g, juce::Rectangle<float> scaled, juce::Colour c, float level)
    {
        const float X = scaled.getX(), Y = scaled.getY(), W = scaled.getWidth(), H = scaled.getHeight();
        const float centreX = X + 0.5f * W, centreY = Y + 0.5f * H;
        juce::ColourGradient glow (c.brighter (0.7f).withAlpha (juce::jlimit (0.0f, 0.55f, 0.45f * level)), centreX, centreY,
                                   c.withAlpha (0.0f), centreX, Y + 1.32f * H, true);
        glow.addColour (0.45, c.brighter (0.5f).withAlpha (juce::jlimit (0.0f, 0.4f, 0.3f * level)));
        g.setGradientFill (glow);
        g.fillRect (glowArea (scaled));
    }

    void fillKnobHalo (juce::Graphics& g, float X, float Y, float radius, juce::Colour c, float level)
    {
        g.setGradientFill (juce::ColourGradient (c.brighter (0.7f).withAlpha (juce::jlimit (0.0f, 0.3f, 0.22f * level)), X, Y - 0.35f * radius,
                                                 c.withAlpha (0.0f), X, Y + radius, true));
        g.fillEllipse (X - radius, Y - radius, 2.0f * radius, 2.0f * radius);
    }

    /** What the Lab overlay's routines share: the context, the active layout, the
        scale and, when drawing cached pictures, the parts of the frame to draw. */
    struct LabOverlayPainter
    {
        juce::Graphics& g;
        const SkinLayout& layout;
        juce::Point<int> editorSize;
        float sx, sy;
        const juce::RectangleList<int>* parts; // when drawing from caches, only these parts

        template <typename Render>
        void drawCached (CachedPicture& cache, juce::Rectangle<float> area, float level, Render&& render) const
        {
            if (parts != nullptr)
                cache.drawParts (g, area, editorSize, {}, { level, {} }, false, *parts, render);
            else
                cache.draw (g, area, editorSize, {}, level, false, render);
        }

        // Glows and halos change only with their level, which stays put between
        // gestures, so they are cached per level.
        void drawCompGlow (float x, float y, float w, float h, juce::Colour c, float level, CachedPicture* cache) const
        {
            if (w <= 0.0f || level <= 0.0f)
                return;

            const auto scaled = EditorGeometry::toEditor ({ x, y, w, h }, editorSize.x, editorSize.y);
            if (cache != nullptr)
                drawCached (*cache, glowArea (scaled), level, [&] (juce::Graphics& target) { fillCompGlow (target, scaled, c, level); });
            else
                fillCompGlow (g, scaled, c, level);
        }

        void drawCompGlow (const char* compId, juce::Colour c, float level, CachedPicture* cache) const
        {
            const auto bounds = layout.findCompBounds (compId);
            drawCompGlow (bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(), c, level, cache);
        }

        void drawKnobHalo (const char* knobId, juce::Colour c, float level, CachedPicture* cache) const
        {
            const auto knob = layout.findKnobGeometry (knobId);
            if (knob.r <= 0.0f)
                return;

            const float X = knob.cx * sx, Y = knob.cy * sy;
            const float radius = 1.05f * knob.r * sx;
            const juce::Rectangle<float> disc (X - radius, Y - radius, 2.0f * radius, 2.0f * radius);
            if (cache != nullptr)
                drawCached (*cache, disc, level, [&] (juce::Graphics& target) { fillKnobHalo (target, X, Y, radius, c, level); });
            else
                fillKnobHalo (g, X, Y, radius, c, level);
        }
    };

    /** A knob whose drips fall while animation is on, and the glow level they follow:
        scale times one of the three glow levels, plus offset. */
    struct KnobDrips
    {
        const char* knobId;
        juce::Colour colour;
        int seed;
        float GlowLevels::*level;
        float scale, offset;
    };

    const KnobDrips knobDrips[] = {
        { ParameterIds::morbel, green, 7, &GlowLevels::intensity, 0.45f, 0.55f },
        { ParameterIds::detune, yellow, 13, &GlowLevels::detune, 0.6f, 0.4f },
        { ParameterIds::span, violet, 29, &GlowLevels::span, 0.6f, 0.4f },
    };
}

GlowLevels getLabGlowLevels (const HalcyneAudioProcessorEditor& editor)
{
    return { mainKnobIntensity (editor.getParameterValue (ParameterIds::morbel)), editor.getParameterValue (ParameterIds::detune), editor.getParameterValue (ParameterIds::span) };
}

void drawLabGlows (juce::Graphics& g, const SkinLayout& layout, juce::Point<int> editorSize, const GlowLevels& levels,
                   EditorPaintCaches* caches, const juce::RectangleList<int>* parts)
{
    const auto scale = EditorGeometry::scaleFor (editorSize.x, editorSize.y);
    const LabOverlayPainter painter { g, layout, editorSize, scale.x, scale.y, parts };
    const float m = levels.intensity, d = levels.detune, s = levels.span;

    const auto glow = [caches] (size_t i) { return caches != nullptr ? &caches->labGlows[i] : nullptr; };
    painter.drawCompGlow ("detune_fluid", yellow, 0.6f * d + 0.4f, glow (0));
    painter.drawCompGlow ("span_fluid", violet, 0.6f * s + 0.4f, glow (1));
    painter.drawCompGlow ("chamber", green, 0.5f * m + 0.5f, glow (2));

    const auto halo = [caches] (size_t i) { return caches != nullptr ? &caches->labHalos[i] : nullptr; };
    painter.drawKnobHalo (ParameterIds::morbel, green, 0.5f * m + 0.5f, halo (0));
    painter.drawKnobHalo (ParameterIds::detune, yellow, 0.6f * d + 0.4f, halo (1));
    painter.drawKnobHalo (ParameterIds::span, violet, 0.6f * s + 0.4f, halo (2));
    painter.drawKnobHalo (ParameterIds::width, green, 0.5f * m + 0.5f, halo (3));
    painter.drawKnobHalo (ParameterIds::mix, green, 0.5f * m + 0.5f, halo (4));
}

void HalcyneAudioProcessorEditor::paintOverChildren (juce::Graphics& g)
{
    if (tourOverlay.isVisible())
        return;

    if (isStudioMode())
    {
        paintStudioOverlay (g);
        return;
    }

    const auto levels = getLabGlowLevels (*this);
    auto* caches = paintCaches.isEnabled() ? &paintCaches : nullptr;
    const auto scale = EditorGeometry::scaleFor (getWidth(), getHeight());
    const LabOverlayPainter painter { g, getActiveLayout(), { getWidth(), getHeight() }, scale.x, scale.y, nullptr };

    // The shade depends only on the size and the glows only on three levels. Where
    // paint could lay a background that carries them already, they only need to go
    // over what may have changed on top of that background, at the levels it used.
    const auto drawShade = [this] (juce::Graphics& target) { drawLabShade (target, getActiveLayout(), getWidth(), getHeight()); };
    juce::RectangleList<int> liveArea;
    if (caches == nullptr)
    {
        drawShade (g);
        drawLabGlows (g, painter.layout, painter.editorSize, levels, nullptr, nullptr);
    }
    else if (findLabLiveArea (g, *this, liveArea))
    {
        caches->labShade.drawParts (g, getLocalBounds().toFloat(), painter.editorSize, {}, {}, false, liveArea, drawShade);
        drawLabGlows (g, painter.layout, painter.editorSize, caches->glowingLevels, caches, &liveArea);
    }
    else
    {
        caches->labShade.draw (g, getLocalBounds().toFloat(), painter.editorSize, {}, 0.0f, false, drawShade);
        drawLabGlows (g, painter.layout, painter.editorSize, levels, caches, nullptr);
    }

    if (isAnimationOn())
        for (const auto& drips : knobDrips)
            drawKnobDrips (g, painter.layout.findKnobGeometry (drips.knobId), painter.sx, painter.sy, drips.colour, drips.seed,
                           drips.scale * (levels.*drips.level) + drips.offset, animTime);

    drawAnimToggle (g);
    drawExtraControls (g);
    drawOptionsButton (g);
}

void HalcyneAudioProcessorEditor::addLabOverlayMovingArea (juce::RectangleList<int>& area, float time) const
{
    const auto& layout = getActiveLayout();
    const auto [sx, sy] = EditorGeometry::scaleFor (getWidth(), getHeight());
    const auto levels = getLabGlowLevels (*this);
    for (const auto& drips : knobDrips)
        addKnobDripsArea (area, layout.findKnobGeometry (drips.knobId), sx, sy, drips.seed,
                          drips.scale * (levels.*drips.level) + drips.offset, time);
}
