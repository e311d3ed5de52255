#pragma once

#include "HalcyneAudioProcessorEditor.h"

#include <array>

/** Reaches the editor's private members and test seams from tests (the editor, its
    knobs and its paint caches declare this struct their friend). Plain inline static
    functions only; add what a test needs. */
struct EditorTestAccess
{
    using Editor = HalcyneAudioProcessorEditor;

    /** The knobs' parameter ids, in the editor's knob order. */
    static constexpr std::array<const char*, 8> knobIds = knobParameterIds;

    static std::array<ValveSlider*, 8> knobs (Editor& e)
    {
        return { &e.morbelKnob, &e.detuneKnob, &e.spanKnob, &e.valveKnob,
                 &e.widthKnob, &e.mixKnob, &e.driveKnob, &e.driftKnob };
    }

    /** The knob bound to the parameter id; nullptr for an id that has no knob. */
    static ValveSlider* knob (Editor& e, const juce::String& id)
    {
        const auto all = knobs (e);
        for (size_t i = 0; i < knobIds.size(); ++i)
            if (id == knobIds[i])
                return all[i];
        return nullptr;
    }

    static juce::AudioProcessorValueTreeState::SliderAttachment* attachment (Editor& e, const juce::String& id)
    {
        const std::array<std::unique_ptr<Editor::SliderAttachment>*, 8> all {
            &e.morbelAttachment, &e.detuneAttachment, &e.spanAttachment, &e.valveAttachment,
            &e.widthAttachment, &e.mixAttachment, &e.driveAttachment, &e.driftAttachment
        };
        for (size_t i = 0; i < knobIds.size(); ++i)
            if (id == knobIds[i])
                return all[i]->get();
        return nullptr;
    }

    static ValveSlider& morbelKnob (Editor& e) { return e.morbelKnob; }

    static HalcyneAudioProcessor& processor (Editor& e) { return e.processorRef; }

    // Animation clock and timer.
    static float& animTime (Editor& e) { return e.animTime; }
    static bool isTimerRunning (const Editor& e) { return e.isTimerRunning(); }
    static int timerInterval (const Editor& e) { return e.getTimerInterval(); }
    static void timerCallback (Editor& e) { e.timerCallback(); }

    // Images and layouts.
    static const juce::Image& labBackground (const Editor& e) { return e.labBackground; }
    static const juce::Image& studioBackground (const Editor& e) { return e.studioBackground; }
    static juce::Image& freezePushedImage (Editor& e) { return e.freezePushedImage; }
    static SkinLayout& labLayout (Editor& e) { return e.labLayout; }
    static SkinLayout& studioLayout (Editor& e) { return e.studioLayout; }

    // Update check.
    static bool& updateAvailable (Editor& e) { return e.updateAvailable; }
    static juce::String& latestVersion (Editor& e) { return e.latestVersion; }
    static void checkForUpdates (Editor& e, bool userInitiated) { e.checkForUpdates (userInitiated); }
    static void showUpdateResult (Editor& e, const juce::String& versionText, bool userInitiated) { e.showUpdateResult (versionText, userInitiated); }

    // Tour.
    static TourOverlay& tourOverlay (Editor& e) { return e.tourOverlay; }

    // Painting: draw every frame from scratch instead of through the picture caches.
    static void setLiteralPainting (Editor& e, bool literal)
    {
        e.paintCaches.enabled = ! literal;
        for (auto* knob : knobs (e))
            knob->cacheRotatedFace = ! literal;
    }

    // Menus and the save-preset dialog.
    static juce::PopupMenu buildPresetMenu (Editor& e, const juce::Array<juce::File>& userPresets) { return e.buildPresetMenu (userPresets); }
    static juce::PopupMenu buildOptionsMenu (const Editor& e) { return e.buildOptionsMenu(); }
    static juce::PopupMenu::Options getPresetMenuOptions (const Editor& e) { return e.getPresetMenuOptions(); }
    static juce::PopupMenu::Options getOptionsMenuOptions (const Editor& e) { return e.getOptionsMenuOptions(); }
    static void openPresetMenu (Editor& e) { e.openPresetMenu(); }
    static void openOptionsMenu (Editor& e) { e.openOptionsMenu(); }
    static void saveCurrentPresetDialog (Editor& e) { e.saveCurrentPresetDialog(); }
    static void handlePresetMenuResult (Editor& e, int result, const juce::Array<juce::File>& userPresets)
    {
        e.handlePresetMenuResult (result, userPresets);
    }
    static void handleOptionsMenuResult (Editor& e, int result) { e.handleOptionsMenuResult (result); }
};
