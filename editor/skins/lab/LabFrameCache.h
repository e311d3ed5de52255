#pragma once

#include "PaintCaches.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstddef>

/** What every picture of the whole Lab frame depends on: the editor's bounds and size
    and the skin's background image. */
struct LabFrameKey
{
    juce::Rectangle<float> bounds;
    juce::Point<int> editorSize;
    juce::Image background;
};

/** What one small Lab picture (a glow, a halo, the still edges of a glass shine)
    depends on: where it lies, the editor's size and the one level it is drawn at. */
struct LabPieceKey
{
    juce::Rectangle<float> area;
    juce::Point<int> editorSize;
    float level = 0.0f;
};

/** The Lab frame's cached pictures, and how each is keyed and reused. Message thread only.

    A Lab frame is the background, the shade (vignette and knob shadows) and the glows
    and halos over it, with the glassware, drops, readouts and knobs in between. Outside
    the live area (where a frame can differ from the last one) the background comes with
    the shade, glows and halos already on it, at the glow levels recorded when it was
    laid; over the live area the shade and the glows go on top again at those levels. */
class LabFrameCache
{
public:
    static constexpr size_t glassShineCount = 5; // the tubes and the chamber
    static constexpr size_t glowCount = 3;       // tube and chamber glows
    static constexpr size_t haloCount = 5;       // knob halos

    /** Lays the background where nothing moves (settledArea), with the shade, glows and
        halos at levels on it, and records levels for drawOverlay. drawBackground,
        drawShade and drawGlows (g, levels) each draw their layer from scratch. */
    template <typename DrawBackground, typename DrawShade, typename DrawGlows>
    void drawSettledBackground (juce::Graphics& g, const LabFrameKey& key, const GlowLevels& levels,
                                const juce::RectangleList<int>& settledArea, DrawBackground&& drawBackground,
                                DrawShade&& drawShade, DrawGlows&& drawGlows)
    {
        glowingBackground.drawParts (g, { key.bounds, key.editorSize, key.background, { 0.0f, levels }, true }, settledArea,
                                     [&] (juce::Graphics& target)
        {
            shadedBackground.draw (target, { key.bounds, key.editorSize, key.background, {}, true }, [&] (juce::Graphics& picture)
            {
                drawBackground (picture);
                drawShade (picture);
            });
            drawGlows (target, levels);
        });
        settledLevels = levels;
    }

    /** The glow levels the settled background was last laid with. */
    const GlowLevels& getSettledLevels() const noexcept { return settledLevels; }

    /** Draws the shade over the whole frame, or only over parts when given. */
    template <typename DrawShade>
    void drawShade (juce::Graphics& g, const LabFrameKey& key, const juce::RectangleList<int>* parts, DrawShade&& render)
    {
        drawPiece (shade, g, { key.bounds, key.editorSize, 0.0f }, parts, render);
    }

    /** Draws glow, halo or glass-edge picture number index (each cached at its one level),
        over the whole frame, or only over parts when given. */
    template <typename Render>
    void drawGlow (size_t index, juce::Graphics& g, const LabPieceKey& key, const juce::RectangleList<int>* parts, Render&& render)
    {
        drawPiece (glows[index], g, key, parts, render);
    }

    template <typename Render>
    void drawHalo (size_t index, juce::Graphics& g, const LabPieceKey& key, const juce::RectangleList<int>* parts, Render&& render)
    {
        drawPiece (halos[index], g, key, parts, render);
    }

    template <typename Render>
    void drawGlassEdges (size_t index, juce::Graphics& g, const LabPieceKey& key, Render&& render)
    {
        drawPiece (glassEdges[index], g, key, nullptr, render);
    }

    /** Copies the given parts of a picture of the whole frame with the readouts and the
        preset bar on it, which render draws; it is drawn afresh whenever texts change. */
    template <typename Render>
    void drawReadouts (juce::Graphics& g, const LabFrameKey& key, const juce::String& texts,
                       const juce::RectangleList<int>& parts, Render&& render)
    {
        readouts.drawParts (g, { key.bounds, key.editorSize, key.background, {}, true }, texts, parts, render);
    }

private:
    template <typename Render>
    static void drawPiece (CachedPicture& picture, juce::Graphics& g, const LabPieceKey& key,
                           const juce::RectangleList<int>* parts, Render& render)
    {
        const PictureKey pictureKey { key.area, key.editorSize, {}, { key.level, {} }, false };
        if (parts != nullptr)
            picture.drawParts (g, pictureKey, *parts, render);
        else
            picture.draw (g, pictureKey, render);
    }

    CachedPicture shadedBackground;  // the background with its shade already applied
    CachedPicture glowingBackground; // shadedBackground with the glows and halos on top
    GlowLevels settledLevels {};     // the glow levels glowingBackground was last drawn with
    CachedPicture shade;             // the vignette and the knob shadows
    std::array<CachedPicture, glassShineCount> glassEdges; // the still part of the glass shines
    std::array<CachedPicture, glowCount> glows;
    std::array<CachedPicture, haloCount> halos;
    CachedTextPicture readouts;      // the background with the readouts and the preset bar
};
