/*
 * Builds the editor's onboarding tour. showTour fixes each step's target rectangle from the active
 * layout, hands the list to tourOverlay sized to the whole editor, and starts it when forced or
 * when the seen flag is absent. getTourTargetBounds turns an id into editor pixels by trying a
 * knob first, then a component, and returns an empty rectangle when neither matches, which the
 * overlay draws without rings, with a centred card.
 */
#include "HalcyneAudioProcessorEditor.h"

#include "EditorGeometry.h"

void HalcyneAudioProcessorEditor::showTour (bool force)
{
    // Targets are taken now, at the present size and skin, and kept for the whole tour.
    std::vector<TourStep> steps {
        { "Welcome to Halcyne", "One knob makes a wall of sound. Here is the 20-second tour.", {} },
        { "MORBEL - the wall",
          "Turn this up to stack detuned, panned copies of your sound into a thick wall. Each step adds a layer.",
          getTourTargetBounds (ParameterIds::morbel) },
        { "Presets", "Click the preset bar for instant finished sounds, or step with the < > arrows.",
          getTourTargetBounds ("preset") },
        { "Two skins",
          "DEVICE MODE flips between the Lab reactor and the clean Studio panel. Same engine, your choice of look.",
          getTourTargetBounds ("mode_toggle") },
        { "FREEZE",
          "Capture the wall and hold it as an infinite drone, then play new notes over the frozen bed. Press again to release.",
          getTourTargetBounds ("freeze") },
        { "DRIVE & DRIFT",
          "DRIVE bakes saturation into the wall; DRIFT makes each layer wander so the whole thing breathes.",
          getTourTargetBounds (ParameterIds::drive) },
        { "MIX", "Blend the wall against your dry signal. That is the whole plugin - enjoy!",
          getTourTargetBounds (ParameterIds::mix) },
    };

    tourOverlay.setSteps (std::move (steps));
    tourOverlay.setBounds (getLocalBounds());

    // The steps and bounds are set even when the tour does not start.
    if (force || TourOverlay::shouldShowTour())
        tourOverlay.start();
}

juce::Rectangle<int> HalcyneAudioProcessorEditor::getTourTargetBounds (const juce::String& id) const
{
    const auto& layout = getActiveLayout();

    const auto knob = layout.findKnobGeometry (id);
    // A knob is framed by the square around its circle; cx 100, cy 50, r 20 gives the design
    // rectangle (80, 30, 40, 40) before conversion to editor pixels.
    if (knob.r > 0.0f)
        return EditorGeometry::toEditor ({ knob.cx - knob.r, knob.cy - knob.r, 2.0f * knob.r, 2.0f * knob.r }, getWidth(), getHeight()).toNearestInt();

    const auto comp = layout.findCompBounds (id);
    if (comp.getWidth() > 0.0f)
        return EditorGeometry::toEditor (comp, getWidth(), getHeight()).toNearestInt();

    return {};
}
