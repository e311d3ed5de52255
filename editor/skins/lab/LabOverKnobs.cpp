/*
 * Paints the Lab skin's layer over the child components: the shade, the glows around the fluids
 * and chamber, the knob halos and, while animation is on, the falling drips. LabOverlayPainter
 * carries the context, layout, scale and optional LabFrameCache to each glow and halo, and renders
 * each one directly or through the cache's picture for its index. paintOverChildren draws from
 * scratch, over the live area only, or over the whole frame. addLabOverlayMovingArea reads the
 * same knobDrips table.
 */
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

    // Reaches 0.6 W to either side and 0.32 H above and below the comp. For (200, 100, 100, 50)
    // this gives (140, 84, 220, 82). Its bottom, Y + 1.32 H, is where fillCompGlow's gradient
    // fades out.
    juce::Rectangle<float> glowArea (juce::Rectangle<float> scaled)
    {
        const float W = scaled.getWidth(), H = scaled.getHeight();
        return { scaled.getX() - 0.6f * W, scaled.getY() - 0.32f * H, juce::jmax (2.2f * W, 0.0f), juce::jmax (1.64f * H, 0.0f) };
    }

    void fillCompGlow (juce::Graphics& g, juce::Rectangle<float> scaled, juce::Colour c, float level)
    {
        const float X = scaled.getX(), Y = scaled.getY(), W = scaled.getWidth(), H = scaled.getHeight();
        const float centreX = X + 0.5f * W, centreY = Y + 0.5f * H;
        // Radial from the comp's centre out to Y + 1.32 H. Alpha grows with level but is capped: a
        // level of 1 gives 0.45 at the centre and 0.3 at the 0.45 stop.
        juce::ColourGradient glow (c.brighter (0.7f).withAlpha (juce::jlimit (0.0f, 0.55f, 0.45f * level)), centreX, centreY,
                                   c.withAlpha (0.0f), centreX, Y + 1.32f * H, true);
        glow.addColour (0.45, c.brighter (0.5f).withAlpha (juce::jlimit (0.0f, 0.4f, 0.3f * level)));
        g.setGradientFill (glow);
        g.fillRect (glowArea (scaled));
    }

    void fillKnobHalo (juce::Graphics& g, float X, float Y, float radius, juce::Colour c, float level)
    {
        // The gradient's centre sits 0.35 radius above the knob centre and fades out at the disc's
        // lower edge, so the top of the disc is brighter. A level of 1 gives alpha 0.22, capped at
        // 0.3.
        g.setGradientFill (juce::ColourGradient (c.brighter (0.7f).withAlpha (juce::jlimit (0.0f, 0.3f, 0.22f * level)), X, Y - 0.35f * radius,
                                                 c.withAlpha (0.0f), X, Y + radius, true));
        g.fillEllipse (X - radius, Y - radius, 2.0f * radius, 2.0f * radius);
    }

    /** What the Lab overlay's routines share: the context, the active layout, the
        scale and, when drawing cached pictures, the cache and the parts of the frame to draw. */
    struct LabOverlayPainter
    {
        juce::Graphics& g;
        const SkinLayout& layout;
        juce::Point<int> editorSize;
        float sx, sy;
        LabFrameCache* cache;                  // null when drawing from scratch
        const juce::RectangleList<int>* parts; // when drawing from the cache, only these parts

        // Glows and halos change only with their level, which stays put between
        // gestures, so they are cached per level.
        void drawCompGlow (const char* compId, juce::Colour c, float level, size_t index) const
        {
            const auto bounds = layout.findCompBounds (compId);
            // Nothing is drawn for a comp missing from the layout, or for a level of 0 or below.
            if (bounds.getWidth() <= 0.0f || level <= 0.0f)
                return;

            const auto scaled = EditorGeometry::toEditor (bounds, editorSize.x, editorSize.y);
            const auto render = [&] (juce::Graphics& target) { fillCompGlow (target, scaled, c, level); };
            if (cache != nullptr)
                cache->drawGlow (index, g, { glowArea (scaled), editorSize, level }, parts, render);
            else
                render (g);
        }

        void drawKnobHalo (const char* knobId, juce::Colour c, float level, size_t index) const
        {
            const auto knob = layout.findKnobGeometry (knobId);
            if (knob.r <= 0.0f)
                return;

            // Centres scale by sx and sy separately but the radius by sx alone, so the halo stays
            // a circle, 5% wider than the knob.
            const float X = knob.cx * sx, Y = knob.cy * sy;
            const float radius = 1.05f * knob.r * sx;
            const juce::Rectangle<float> disc (X - radius, Y - radius, 2.0f * radius, 2.0f * radius);
            const auto render = [&] (juce::Graphics& target) { fillKnobHalo (target, X, Y, radius, c, level); };
            if (cache != nullptr)
                cache->drawHalo (index, g, { disc, editorSize, level }, parts, render);
            else
                render (g);
        }
    };

    /** A knob whose drips fall while animation is on, and the glow level they follow:
        scale times one of the three glow levels, plus offset. */
    struct KnobDrips
    {
        const char* knobId;
        juce::Colour colour;
        int seed;
        // A pointer to a GlowLevels member, read as levels.*level, so one loop serves all three
        // knobs.
        float GlowLevels::*level;
        float scale, offset;
    };

    // For example, a detune level of 0.5 gives the yellow drips 0.6 × 0.5 + 0.4 = 0.7.
    const KnobDrips knobDrips[] = {
        { ParameterIds::morbel, green, 7, &GlowLevels::intensity, 0.45f, 0.55f },
        { ParameterIds::detune, yellow, 13, &GlowLevels::detune, 0.6f, 0.4f },
        { ParameterIds::span, violet, 29, &GlowLevels::span, 0.6f, 0.4f },
    };
}

GlowLevels getLabGlowLevels (const HalcyneAudioProcessorEditor& editor)
{
    // Only the main knob's value goes through mainKnobIntensity; detune and span are used as read.
    return { mainKnobIntensity (editor.getParameterValue (ParameterIds::morbel)), editor.getParameterValue (ParameterIds::detune), editor.getParameterValue (ParameterIds::span) };
}

void drawLabGlows (juce::Graphics& g, const SkinLayout& layout, juce::Point<int> editorSize, const GlowLevels& levels,
                   LabFrameCache* cache, const juce::RectangleList<int>* parts)
{
    const auto scale = EditorGeometry::scaleFor (editorSize.x, editorSize.y);
    const LabOverlayPainter painter { g, layout, editorSize, scale.x, scale.y, cache, parts };
    const float m = levels.intensity, d = levels.detune, s = levels.span;

    // Glow indices 0 to 2 and halo indices 0 to 4 match the cache's counts of 3 and 5, so each
    // glow and each halo has its own picture.
    painter.drawCompGlow ("detune_fluid", yellow, 0.6f * d + 0.4f, 0);
    painter.drawCompGlow ("span_fluid", violet, 0.6f * s + 0.4f, 1);
    painter.drawCompGlow ("chamber", green, 0.5f * m + 0.5f, 2);

    painter.drawKnobHalo (ParameterIds::morbel, green, 0.5f * m + 0.5f, 0);
    painter.drawKnobHalo (ParameterIds::detune, yellow, 0.6f * d + 0.4f, 1);
    painter.drawKnobHalo (ParameterIds::span, violet, 0.6f * s + 0.4f, 2);
    painter.drawKnobHalo (ParameterIds::width, green, 0.5f * m + 0.5f, 3);
    painter.drawKnobHalo (ParameterIds::mix, green, 0.5f * m + 0.5f, 4);
}

void HalcyneAudioProcessorEditor::paintOverChildren (juce::Graphics& g)
{
    // Nothing is drawn over the children while the tour overlay shows.
    if (tourOverlay.isVisible())
        return;

    if (isStudioMode())
    {
        paintStudioOverlay (g);
        return;
    }

    const auto levels = getLabGlowLevels (*this);
    auto* cache = paintCaches.isEnabled() ? &labFrameCache : nullptr;
    const auto& layout = getActiveLayout();
    const juce::Point<int> size { getWidth(), getHeight() };
    const auto [sx, sy] = EditorGeometry::scaleFor (size.x, size.y);

    // The shade depends only on the size and the glows only on three levels. Where
    // paint could lay a background that carries them already, they only need to go
    // over what may have changed on top of that background, at the levels it used.
    const auto drawShade = [this] (juce::Graphics& target) { drawLabShade (target, getActiveLayout(), getWidth(), getHeight()); };
    const LabFrameKey key { getLocalBounds().toFloat(), size, {} };
    juce::RectangleList<int> liveArea;
    if (cache == nullptr)
    {
        drawShade (g);
        drawLabGlows (g, layout, size, levels, nullptr, nullptr);
    }
    else if (findLabLiveArea (g, *this, liveArea))
    {
        cache->drawShade (g, key, &liveArea, drawShade);
        // These are the settled levels, not the current ones, so the glows over the live area
        // match those already laid into the background around it.
        drawLabGlows (g, layout, size, cache->getSettledLevels(), cache, &liveArea);
    }
    else
    {
        // When findLabLiveArea returns false because g scales editor pixels, the shade and glows
        // cover the whole frame at the current levels.
        cache->drawShade (g, key, nullptr, drawShade);
        drawLabGlows (g, layout, size, levels, cache, nullptr);
    }

    // The drips follow the current levels even when the glows use the settled ones.
    if (isAnimationOn())
        for (const auto& drips : knobDrips)
            drawKnobDrips (g, layout.findKnobGeometry (drips.knobId), sx, sy, drips.colour, drips.seed,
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
    // Uses the same knobDrips table and level formula as paintOverChildren, so the reported area
    // covers what the drips draw at that time.
    for (const auto& drips : knobDrips)
        addKnobDripsArea (area, layout.findKnobGeometry (drips.knobId), sx, sy, drips.seed,
                          drips.scale * (levels.*drips.level) + drips.offset, time);
}
