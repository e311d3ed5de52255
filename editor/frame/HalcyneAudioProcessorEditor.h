#pragma once

#include "HalcyneAudioProcessor.h"
#include "LabFrameCache.h"
#include "PaintCaches.h"
#include "ParameterWatcher.h"
#include "PresetNameWatcher.h"
#include "SkinLayout.h"
#include "TourOverlay.h"
#include "ValveSlider.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>
#include <optional>

/** Crops a knob face to the square around its pixels of alpha above 8. */
juce::Image cropToOpaqueSquare (juce::Image image);

/** The plug-in's editor: the Lab and Studio skins, eight knobs, readouts, panel
    controls, menus, the save-preset dialog, the update check and the tour.
    Everything here runs on the message thread. */
class HalcyneAudioProcessorEditor : public juce::AudioProcessorEditor,
                                    private juce::Timer
{
public:
    explicit HalcyneAudioProcessorEditor (HalcyneAudioProcessor& p);
    ~HalcyneAudioProcessorEditor() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;

    // Queries shared by every painter, hit test and tour target.
    bool isStudioMode() const;
    bool isAnimationOn() const;
    float getParameterValue (const char* id) const;
    const SkinLayout& getActiveLayout() const;
    const juce::Image& getActiveBackground() const;

    void updateAnimationTimer();
    void applyMode();
    void placeKnob (ValveSlider& knob, const char* id, const SkinLayout& layout);

    // Readouts and the preset bar.
    void drawLcd (juce::Graphics& g, const char* id, const juce::String& text);
    std::optional<juce::Rectangle<float>> getLcdPanelBounds (const char* id) const;
    juce::String formatParameterText (const char* id) const;
    void drawPresetBar (juce::Graphics& g);
    juce::Rectangle<float> getPresetBarBounds() const;
    juce::Rectangle<float> getPresetArrowBounds() const;
    /** Everything drawPresetBar can touch (editor pixels): the arrows, the name and its shadow. */
    juce::Rectangle<float> getPresetBarPaintArea() const;
    /** What the Lab readouts and the preset bar, drawn under the shade, paint with
        the current texts, in whole editor pixels. */
    juce::RectangleList<int> getLabReadoutsPaintArea() const;

    // Panel controls shared by both skins.
    void drawExtraControls (juce::Graphics& g);
    void drawAnimToggle (juce::Graphics& g);
    void drawOptionsButton (juce::Graphics& g);
    juce::Rectangle<float> getOptionsBounds() const;

    // Studio skin, drawn over the knobs.
    void paintStudioOverlay (juce::Graphics& g);

    // Onboarding tour.
    void showTour (bool force);
    juce::Rectangle<int> getTourTargetBounds (const juce::String& id) const;

    /** Where the picture at this time of the animation clock can differ from the
        picture at any other time, in whole editor pixels: what the painters that follow
        the clock or the output level touch at this time in the active skin. A tick
        repaints this area at the old time and at the new one. */
    juce::RectangleList<int> getMovingArea (float time) const;

private:
    friend struct EditorTestAccess;

    void timerCallback() override;

    void openPresetMenu();
    void openOptionsMenu();
    void saveCurrentPresetDialog();
    void handlePresetMenuResult (int result, const juce::Array<juce::File>& userPresets);
    void handleOptionsMenuResult (int result);
    juce::PopupMenu buildPresetMenu (const juce::Array<juce::File>& userPresets);
    juce::PopupMenu buildOptionsMenu() const;
    juce::PopupMenu::Options getPresetMenuOptions() const;
    juce::PopupMenu::Options getOptionsMenuOptions() const;
    void checkForUpdates (bool userInitiated);
    void showUpdateResult (const juce::String& versionText, bool userInitiated);
    void followParameters();
    void toggleStudioMode();
    void toggleAnimation();
    std::array<ValveSlider*, 8> getKnobs();
    void paintBackground (juce::Graphics& g);
    float getPresetArrowDrop() const;
    void addLabPaintMovingArea (juce::RectangleList<int>& area, float time) const;
    void addLabOverlayMovingArea (juce::RectangleList<int>& area, float time) const;
    void addStudioMovingArea (juce::RectangleList<int>& area) const;

    float animTime = 0.0f;
    bool updateAvailable = false;
    juce::String latestVersion;

    HalcyneAudioProcessor& processorRef;

    juce::Image labBackground, studioBackground, freezePushedImage;
    SkinLayout labLayout, studioLayout;

    ValveSlider morbelKnob, detuneKnob, spanKnob, valveKnob, widthKnob, mixKnob, driveKnob, driftKnob;

    TourOverlay tourOverlay;

    // Pictures that depend only on the size and skin, reused from frame to frame.
    EditorPaintCaches paintCaches;
    LabFrameCache labFrameCache; // used only while paintCaches is enabled

    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    std::unique_ptr<SliderAttachment> morbelAttachment, detuneAttachment, spanAttachment, valveAttachment,
        widthAttachment, mixAttachment, driveAttachment, driftAttachment;

    // The two watchers are declared last so that they stop first.
    // Repaints when a parameter that the picture shows changes, from inside or outside
    // the editor (a knob, a loaded preset or state, a host), and re-applies the skin
    // and the animation setting when `studio` or `animate` change.
    ParameterWatcher parameterWatcher;
    // Repaints the preset bar when the processor's program or preset name changes,
    // which a program or user preset of the current values does without changing any
    // parameter, whoever chose it (a host, code); with animation off nothing else would.
    PresetNameWatcher presetNameWatcher;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HalcyneAudioProcessorEditor)
};
