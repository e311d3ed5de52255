#pragma once

#include "ClippedPainting.h"

#include <juce_graphics/juce_graphics.h>

/** The levels the Lab glows and halos follow. */
struct GlowLevels
{
    float intensity = 0.0f; // the main knob's intensity
    float detune = 0.0f;
    float span = 0.0f;

    bool operator== (const GlowLevels& other) const noexcept
    {
        return intensity == other.intensity && detune == other.detune && span == other.span;
    }
};

/** What a cached picture depends on besides its geometry and source: one level (a
    single glow's, for instance), or all the Lab glow levels for a picture that carries
    every glow; what a picture does not depend on stays zero. */
struct PictureLevels
{
    float level = 0.0f;
    GlowLevels glows {};

    bool operator== (const PictureLevels& other) const noexcept { return level == other.level && glows == other.glows; }
};

/** What a cached picture depends on besides the context's pixel scale. */
struct PictureKey
{
    juce::Rectangle<float> area;  // where it lies, in editor pixels
    juce::Point<int> editorSize;
    juce::Image source;           // the one image it is drawn from, if any
    PictureLevels levels {};
    bool opaque = false;          // an opaque picture covers its area completely

    bool operator== (const PictureKey& other) const noexcept
    {
        return area == other.area && editorSize == other.editorSize && source == other.source
            && levels == other.levels && opaque == other.opaque;
    }
};

/** A picture that depends only on where it lies in the editor, the editor's size,
    the context's pixel scale, one source image and a few levels. It is rendered once at the
    context's physical resolution and then copied 1:1 into every frame, which looks
    like drawing it directly but skips the per-pixel work of resampling images and
    evaluating gradients. Message thread only. */
class CachedPicture
{
public:
    /** Draws what render (g) draws inside key.area (editor pixels), rendering it into
        the cache first when the key or the pixel scale changed since the last call. */
    template <typename Render>
    void draw (juce::Graphics& g, const PictureKey& key, Render&& render)
    {
        drawWithOpacity (g, key, 1.0f, render);
    }

    /** Like draw, but lays the picture down at the given opacity, as drawing it with
        that opacity would. Only for pictures that draw onto a transparent image exactly
        what they would draw onto the frame (one layer, such as one image). */
    template <typename Render>
    void drawWithOpacity (juce::Graphics& g, const PictureKey& key, float opacity, Render&& render)
    {
        const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
        if (! update (key, scale, render))
            return;

        // The context's transform times this one is a whole-pixel translation, so the
        // renderer copies the pixels; low quality makes it round instead of resampling
        // when the product carries a float error. The picture lies within a pixel of area.
        paintWithin (g, key.area, [&]
        {
            g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
            g.setOpacity (opacity);
            g.drawImageTransformed (image, juce::AffineTransform::translation ((float) pixelArea.getX(), (float) pixelArea.getY())
                                               .scaled (1.0f / scale));
        });
    }

    /** Like draw, but copies only the given parts (editor pixels) of the
        picture. Only for contexts that map editor pixels 1:1 to device pixels. */
    template <typename Render>
    void drawParts (juce::Graphics& g, const PictureKey& key, const juce::RectangleList<int>& parts, Render&& render)
    {
        jassert (g.getInternalContext().getPhysicalPixelScaleFactor() == 1.0f);
        if (! update (key, 1.0f, render))
            return;

        // One blit per part, each under a clip cut down to that part: a blit through a
        // many-rectangle clip costs the renderer far more than the copying itself.
        for (const auto& part : parts)
        {
            const auto target = part.getIntersection (pixelArea);
            if (target.isEmpty() || ! g.clipRegionIntersects (target))
                continue;
            const juce::Graphics::ScopedSaveState savedState (g);
            g.reduceClipRegion (target);
            g.setOpacity (1.0f);
            const auto sourceArea = target - pixelArea.getPosition();
            g.drawImage (image, target.getX(), target.getY(), target.getWidth(), target.getHeight(),
                         sourceArea.getX(), sourceArea.getY(), sourceArea.getWidth(), sourceArea.getHeight());
        }
    }

    /** Forgets the picture, so that the next draw renders it afresh. */
    void invalidate() { image = {}; }

private:
    template <typename Render>
    bool update (const PictureKey& key, float scale, Render& render)
    {
        const auto newPixelArea = (key.area * scale).getSmallestIntegerContainer();
        if (newPixelArea.isEmpty())
            return false;

        if (image.isValid() && key == cachedKey && scale == cachedScale)
            return true;

        pixelArea = newPixelArea;
        image = juce::Image (key.opaque ? juce::Image::RGB : juce::Image::ARGB, pixelArea.getWidth(), pixelArea.getHeight(), true);
        {
            juce::Graphics picture (image);
            picture.addTransform (juce::AffineTransform::scale (scale).translated ((float) -pixelArea.getX(), (float) -pixelArea.getY()));
            render (picture);
        }

        cachedKey = key;
        cachedScale = scale;
        return true;
    }

    juce::Image image;
    juce::Rectangle<int> pixelArea;
    PictureKey cachedKey;
    float cachedScale = 0.0f;
};

/** A cached picture that shows texts, such as readouts with what lies under them;
    it is rendered afresh whenever the texts change. */
struct CachedTextPicture
{
    template <typename Render>
    void drawParts (juce::Graphics& g, const PictureKey& key, const juce::String& newText,
                    const juce::RectangleList<int>& parts, Render&& render)
    {
        if (newText != text)
        {
            picture.invalidate();
            text = newText;
        }
        picture.drawParts (g, key, parts, render);
    }

    CachedPicture picture;
    juce::String text;
};

/** The editor's cached pictures. Each is keyed by everything it depends on, so using
    them never changes what a frame shows. */
struct EditorPaintCaches
{
    /** False only while a test draws everything afresh, to compare with cached frames. */
    bool isEnabled() const noexcept { return enabled; }

    CachedPicture background; // the fill and the skin's image stretched to the editor

private:
    // Test seam: switched off through EditorTestAccess only; no feature may depend on it.
    friend struct EditorTestAccess;
    bool enabled = true;
};
