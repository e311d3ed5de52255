#pragma once

#include "PaintCaches.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The editor's rotary knob: a rotated photographic face in the Lab skin, a
    vector knob with a glowing value arc in the Studio skin. */
class ValveSlider : public juce::Slider
{
public:
    ValveSlider();
    ~ValveSlider() override;

    void paint (juce::Graphics& g) override;

    bool studioStyle = false;
    juce::Image knobImage;

private:
    // Test seam: tests that compare cached frames with frames drawn afresh switch the
    // cache off through EditorTestAccess; nothing else touches it.
    friend struct EditorTestAccess;
    bool cacheRotatedFace = true; // false draws the Lab face afresh on every paint

    void paintStudioKnob (juce::Graphics& g);
    bool isOnWholeDevicePixels (float scale) const;

    CachedPicture rotatedFace; // the Lab face at its current angle, size and image

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ValveSlider)
};
