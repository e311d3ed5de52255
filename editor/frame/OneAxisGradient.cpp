/*
 * Fills a linear gradient that varies along one axis. Radial or diagonal gradients, areas with no
 * whole pixel inside, and scaled contexts get a plain gradient fill. Otherwise the partly covered
 * rim is filled with the gradient itself. One line of the visible whole pixels is then rendered
 * into an image, copied across the image, and drawn at 1:1.
 */
#include "OneAxisGradient.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
    void fillWithGradient (juce::Graphics& g, const juce::ColourGradient& gradient, juce::Rectangle<float> area)
    {
        g.setGradientFill (gradient);
        g.fillRect (area);
    }

    /** The gradient over inner (whole pixels): one line of it drawn by the renderer
        and copied across. */
    juce::Image drawAcross (const juce::ColourGradient& gradient, juce::Rectangle<int> inner, bool horizontal)
    {
        const int width = inner.getWidth(), height = inner.getHeight();
        // The image is left uncleared because every pixel gets written: the first line is cleared
        // and drawn, and the rest are copied from it.
        juce::Image image (juce::Image::ARGB, width, height, false);
        const juce::Rectangle<int> line (0, 0, horizontal ? width : 1, horizontal ? 1 : height);
        image.clear (line);
        {
            juce::Graphics g (image);
            // Shifting by minus the inner origin evaluates the gradient in editor coordinates,
            // while the line, moved by inner's position, lands at the image origin.
            g.addTransform (juce::AffineTransform::translation ((float) -inner.getX(), (float) -inner.getY()));
            fillWithGradient (g, gradient, (line + inner.getPosition()).toFloat());
        }

        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
        if (horizontal)
        {
            // A horizontal gradient changes only along x, so row 0 copied into every other row is
            // exact.
            const auto rowBytes = (size_t) (pixels.pixelStride * width);
            for (int y = 1; y < height; ++y)
                std::memcpy (pixels.getLinePointer (y), pixels.getLinePointer (0), rowBytes);
        }
        else
        {
            for (int y = 0; y < height; ++y)
            {
                auto* row = reinterpret_cast<juce::PixelARGB*> (pixels.getLinePointer (y));
                // A vertical gradient changes only along y, so each row is its own first pixel
                // repeated.
                std::fill (row + 1, row + width, row[0]);
            }
        }
        return image;
    }
}

void fillWithOneAxisGradient (juce::Graphics& g, const juce::ColourGradient& gradient, juce::Rectangle<float> area)
{
    // Equal points make both flags true, and a diagonal makes both false; either case takes the
    // plain path below.
    const bool horizontal = gradient.point1.y == gradient.point2.y;
    const bool vertical = gradient.point1.x == gradient.point2.x;
    // For example, x from 10.3 to 20.7 gives whole columns 11 to 20, which is 9 wide.
    const auto inner = juce::Rectangle<int>::leftTopRightBottom ((int) std::ceil (area.getX()), (int) std::ceil (area.getY()),
                                                               (int) std::floor (area.getRight()), (int) std::floor (area.getBottom()));

    if (gradient.isRadial || horizontal == vertical || inner.getWidth() <= 0 || inner.getHeight() <= 0
        || g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f)
    {
        fillWithGradient (g, gradient, area);
        return;
    }

    // The partly covered rim: strips along the top and bottom, then the sides between them.
    const auto whole = inner.toFloat();
    const juce::Rectangle<float> rim[] = {
        area.withBottom (whole.getY()),
        area.withTop (whole.getBottom()),
        juce::Rectangle<float>::leftTopRightBottom (area.getX(), whole.getY(), whole.getX(), whole.getBottom()),
        juce::Rectangle<float>::leftTopRightBottom (whole.getRight(), whole.getY(), area.getRight(), whole.getBottom()),
    };
    for (const auto& strip : rim)
        if (! strip.isEmpty())
            fillWithGradient (g, gradient, strip);

    // Only what the clip lets through is drawn.
    const auto visible = inner.getIntersection (g.getClipBounds());
    if (visible.isEmpty())
        return;

    // Only the part inside the clip is built, so a small repaint costs a small image.
    const auto across = drawAcross (gradient, visible, horizontal);
    // The image already carries the gradient's own alpha, so it is laid at full opacity.
    g.setOpacity (1.0f);
    g.drawImageAt (across, visible.getX(), visible.getY());
    g.setGradientFill (gradient);
}
