#pragma once

#include "HalcyneAudioProcessorEditor.h"

/** Reaches the editor's private members from tests (the editor befriends this struct). */
struct EditorTestAccess
{
    // Menus and the save-preset dialog.
    static juce::PopupMenu buildPresetMenu (HalcyneAudioProcessorEditor& e, const juce::Array<juce::File>& files) { return e.buildPresetMenu (files); }
    static juce::PopupMenu buildOptionsMenu (const HalcyneAudioProcessorEditor& e) { return e.buildOptionsMenu(); }
    static juce::PopupMenu::Options getPresetMenuOptions (const HalcyneAudioProcessorEditor& e) { return e.getPresetMenuOptions(); }
    static juce::PopupMenu::Options getOptionsMenuOptions (const HalcyneAudioProcessorEditor& e) { return e.getOptionsMenuOptions(); }
    static void openPresetMenu (HalcyneAudioProcessorEditor& e) { e.openPresetMenu(); }
    static void openOptionsMenu (HalcyneAudioProcessorEditor& e) { e.openOptionsMenu(); }
    static void handlePresetMenuResult (HalcyneAudioProcessorEditor& e, int result, const juce::Array<juce::File>& files) { e.handlePresetMenuResult (result, files); }
    static void handleOptionsMenuResult (HalcyneAudioProcessorEditor& e, int result) { e.handleOptionsMenuResult (result); }
    static void saveCurrentPresetDialog (HalcyneAudioProcessorEditor& e) { e.saveCurrentPresetDialog(); }

    // Update check.
    static void checkForUpdates (HalcyneAudioProcessorEditor& e, bool userInitiated) { e.checkForUpdates (userInitiated); }
    static void showUpdateResult (HalcyneAudioProcessorEditor& e, const juce::String& versionText, bool userInitiated) { e.showUpdateResult (versionText, userInitiated); }
    static bool updateAvailable (const HalcyneAudioProcessorEditor& e) { return e.updateAvailable; }
    static juce::String latestVersion (const HalcyneAudioProcessorEditor& e) { return e.latestVersion; }

    // Frame state.
    static bool isTimerRunning (const HalcyneAudioProcessorEditor& e) { return static_cast<const juce::Timer&> (e).isTimerRunning(); }
    static SkinLayout& labLayout (HalcyneAudioProcessorEditor& e) { return e.labLayout; }
    static SkinLayout& studioLayout (HalcyneAudioProcessorEditor& e) { return e.studioLayout; }
    static ValveSlider& morbelKnob (HalcyneAudioProcessorEditor& e) { return e.morbelKnob; }
    static TourOverlay& tourOverlay (HalcyneAudioProcessorEditor& e) { return e.tourOverlay; }
};
