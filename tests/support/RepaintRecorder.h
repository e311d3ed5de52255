#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** A desktop window without a window system: a top-level component whose peer keeps
    the picture in an image and the areas asked to be repainted in a list, and
    repaints only those areas when told to, as the Linux peer does (the areas scaled
    to device pixels, the picture cleared and painted through a clip of exactly
    them). What is on "screen" after paintPending is what a real window would show. */
class RepaintRecorder : public juce::Component
{
public:
    RepaintRecorder (juce::Component& content, float pixelScale) : scale (pixelScale)
    {
        addAndMakeVisible (content);
        setBounds (content.getLocalBounds());
        setOpaque (true);
        addToDesktop (0);
        setVisible (true);
    }

    ~RepaintRecorder() override
    {
        removeFromDesktop();
        removeAllChildren(); // the content belongs to the caller
    }

    void resized() override
    {
        for (auto* child : getChildren())
            child->setBounds (getLocalBounds());
    }

    /** What the window shows: the image that every paintPending painted into. */
    const juce::Image& getScreen() const { return recordingPeer()->screen; }

    /** The device-pixel area asked to be repainted since the last paintPending. */
    const juce::RectangleList<int>& getPendingArea() const { return recordingPeer()->pending; }

    /** Repaints the pending area into the screen, and only that area. */
    void paintPending() { recordingPeer()->paintPending(); }

    /** A picture of the whole window painted afresh, for comparison. */
    juce::Image paintWhole()
    {
        auto* peer = recordingPeer();
        juce::Image image (juce::Image::ARGB, peer->screen.getWidth(), peer->screen.getHeight(), true);
        juce::LowLevelGraphicsSoftwareRenderer context (image);
        context.addTransform (juce::AffineTransform::scale (scale));
        peer->handlePaint (context);
        return image;
    }

private:
    struct RecordingPeer : public juce::ComponentPeer
    {
        RecordingPeer (juce::Component& c, float pixelScale) : ComponentPeer (c, 0), scale (pixelScale) {}

        using ComponentPeer::globalToLocal;
        using ComponentPeer::localToGlobal;

        void repaint (const juce::Rectangle<int>& area) override
        {
            // The Linux peer scales the area to device pixels the same way.
            pending.add (area * scale);
        }

        void paintPending()
        {
            resizeScreen();
            auto region = pending;
            pending.clear();
            region.clipTo (screen.getBounds());
            if (region.isEmpty())
                return;

            for (const auto& area : region)
                screen.clear (area);

            juce::LowLevelGraphicsSoftwareRenderer context (screen, {}, region);
            context.addTransform (juce::AffineTransform::scale (scale));
            handlePaint (context);
        }

        void resizeScreen()
        {
            const int width = juce::roundToInt ((float) bounds.getWidth() * scale);
            const int height = juce::roundToInt ((float) bounds.getHeight() * scale);
            if (screen.getWidth() != width || screen.getHeight() != height)
            {
                screen = juce::Image (juce::Image::ARGB, juce::jmax (width, 1), juce::jmax (height, 1), true);
                pending.add (screen.getBounds());
            }
        }

        void* getNativeHandle() const override { return nullptr; }
        void setVisible (bool) override {}
        void setTitle (const juce::String&) override {}
        void setBounds (const juce::Rectangle<int>& newBounds, bool) override { bounds = newBounds; }
        juce::Rectangle<int> getBounds() const override { return bounds; }
        juce::Point<float> localToGlobal (juce::Point<float> p) override { return p + bounds.getPosition().toFloat(); }
        juce::Point<float> globalToLocal (juce::Point<float> p) override { return p - bounds.getPosition().toFloat(); }
        void setMinimised (bool) override {}
        bool isMinimised() const override { return false; }
        void setFullScreen (bool) override {}
        bool isFullScreen() const override { return false; }
        void setIcon (const juce::Image&) override {}
        bool contains (juce::Point<int> p, bool) const override { return bounds.withZeroOrigin().contains (p); }
        juce::ComponentPeer::OptionalBorderSize getFrameSizeIfPresent() const override { return {}; }
        juce::BorderSize<int> getFrameSize() const override { return {}; }
        bool setAlwaysOnTop (bool) override { return true; }
        void toFront (bool) override {}
        void toBehind (juce::ComponentPeer*) override {}
        bool isFocused() const override { return true; }
        void grabFocus() override {}
        void performAnyPendingRepaintsNow() override {}
        void setAlpha (float) override {}
        juce::StringArray getAvailableRenderingEngines() override { return { "Software Renderer" }; }
        void textInputRequired (juce::Point<int>, juce::TextInputTarget&) override {}

        const float scale;
        juce::Rectangle<int> bounds;
        juce::Image screen;
        juce::RectangleList<int> pending;
    };

    juce::ComponentPeer* createNewPeer (int, void*) override { return new RecordingPeer (*this, scale); }

    RecordingPeer* recordingPeer() const
    {
        auto* peer = dynamic_cast<RecordingPeer*> (getPeer());
        jassert (peer != nullptr);
        return peer;
    }

    const float scale;
};
