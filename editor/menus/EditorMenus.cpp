#include "HalcyneAudioProcessorEditor.h"

#include "UpdateCheck.h"

#include <limits>
#include <optional>

namespace
{
    namespace PresetMenuIds
    {
        constexpr int firstProgram = 1;       // program index + 1
        constexpr int lastProgram = 999;
        constexpr int savePreset = 9001;
        constexpr int showPresetsFolder = 9002;
        constexpr int switchMode = 9011;
        constexpr int animation = 9012;
        constexpr int showTour = 9014;

        // User presets by their position in the captured file list: the first 8000
        // from 1000 on, the rest from 10000 on, above the commands, so that no
        // preset's id is ever a command's however many presets there are.
        constexpr int firstUserPreset = 1000;
        constexpr int userPresetsBelowCommands = 8000;
        constexpr int firstUserPresetAboveCommands = 10000;

        int forUserPreset (int position)
        {
            return position < userPresetsBelowCommands ? firstUserPreset + position
                                                       : firstUserPresetAboveCommands + (position - userPresetsBelowCommands);
        }

        /** The position in the captured list that id stands for, or nothing for an id of no user preset. */
        std::optional<int> userPresetPosition (int id)
        {
            if (id >= firstUserPreset && id < firstUserPreset + userPresetsBelowCommands)
                return id - firstUserPreset;

            if (id >= firstUserPresetAboveCommands && id - firstUserPresetAboveCommands <= std::numeric_limits<int>::max() - userPresetsBelowCommands)
                return userPresetsBelowCommands + (id - firstUserPresetAboveCommands);

            return std::nullopt;
        }
    }

    namespace OptionsMenuIds
    {
        constexpr int switchMode = 3;
        constexpr int animation = 4;
        constexpr int onlineGuide = 5;
        constexpr int takeTour = 6;
        constexpr int checkForUpdates = 7;
        constexpr int showPresetsFolder = 8;
        constexpr int downloadUpdate = 20;
    }

    constexpr int firstOrvelProgram = 6;
    constexpr int lastOrvelProgram = 10;

    // A menu stays open on its own when the host closes the editor under it.
    using SafeEditor = juce::Component::SafePointer<HalcyneAudioProcessorEditor>;

    juce::String switchModeText (bool studio)
    {
        return studio ? "Switch to Lab Mode" : "Switch to Studio Mode";
    }
}

juce::PopupMenu HalcyneAudioProcessorEditor::buildPresetMenu (const juce::Array<juce::File>& userPresets)
{
    juce::PopupMenu factoryMenu, orvelMenu, userMenu;

    const int programCount = processorRef.getNumPrograms();
    for (int index = 0; index < programCount; ++index)
    {
        auto& submenu = (index >= firstOrvelProgram && index <= lastOrvelProgram) ? orvelMenu : factoryMenu;
        submenu.addItem (PresetMenuIds::firstProgram + index,
                         processorRef.getProgramName (index),
                         true,
                         index == processorRef.getCurrentProgram());
    }

    for (int position = 0; position < userPresets.size(); ++position)
        userMenu.addItem (PresetMenuIds::forUserPreset (position), userPresets.getReference (position).getFileNameWithoutExtension());

    juce::PopupMenu menu;
    menu.addSubMenu ("Factory Presets", std::move (factoryMenu));
    menu.addSubMenu ("Orvel Presets", std::move (orvelMenu));
    if (! userPresets.isEmpty())
        menu.addSubMenu ("My Presets", std::move (userMenu));

    menu.addSeparator();
    menu.addItem (PresetMenuIds::savePreset, "Save Preset...");
    menu.addItem (PresetMenuIds::showPresetsFolder, "Show Presets Folder");
    menu.addSeparator();
    menu.addItem (PresetMenuIds::switchMode, switchModeText (isStudioMode()));
    menu.addItem (PresetMenuIds::animation, "Animation", true, isAnimationOn());
    menu.addItem (PresetMenuIds::showTour, "Show Tour Again");
    return menu;
}

juce::PopupMenu HalcyneAudioProcessorEditor::buildOptionsMenu() const
{
    juce::PopupMenu menu;
    if (updateAvailable)
        menu.addItem (OptionsMenuIds::downloadUpdate, "Update available: v" + latestVersion + "  (download)");

    // Adds nothing to a still empty menu: without an update the menu starts with the mode item.
    menu.addSeparator();
    menu.addItem (OptionsMenuIds::switchMode, switchModeText (isStudioMode()));
    menu.addItem (OptionsMenuIds::animation, "Animation", true, isAnimationOn());
    menu.addSeparator();
    menu.addItem (OptionsMenuIds::onlineGuide, "Online Guide...");
    menu.addItem (OptionsMenuIds::takeTour, "Take the Tour");
    menu.addItem (OptionsMenuIds::checkForUpdates, "Check for Updates...");
    menu.addItem (OptionsMenuIds::showPresetsFolder, "Show Presets Folder");
    return menu;
}

juce::PopupMenu::Options HalcyneAudioProcessorEditor::getPresetMenuOptions() const
{
    // The Lab skin opens the menu at its fixed arrow anchor, not at the bar.
    const auto anchor = isStudioMode() ? getPresetBarBounds() : getPresetArrowBounds();
    return juce::PopupMenu::Options().withTargetScreenArea (localAreaToGlobal (anchor.toNearestInt()));
}

juce::PopupMenu::Options HalcyneAudioProcessorEditor::getOptionsMenuOptions() const
{
    return juce::PopupMenu::Options().withTargetScreenArea (localAreaToGlobal (getOptionsBounds().toNearestInt()));
}

void HalcyneAudioProcessorEditor::openPresetMenu()
{
    const auto userPresets = processorRef.getUserPresetFiles();
    const SafeEditor editor (this);

    // The callback keeps its own copy of the list the items were made from, so
    // files added or removed while the menu is open do not shift the ids.
    buildPresetMenu (userPresets).showMenuAsync (getPresetMenuOptions(), [editor, userPresets] (int result)
    {
        // 0 also comes when the application dismisses the menu at quit: leave the editor alone.
        if (result != 0 && editor != nullptr)
            editor->handlePresetMenuResult (result, userPresets);
    });
}

void HalcyneAudioProcessorEditor::openOptionsMenu()
{
    const SafeEditor editor (this);
    buildOptionsMenu().showMenuAsync (getOptionsMenuOptions(), [editor] (int result)
    {
        if (result != 0 && editor != nullptr)
            editor->handleOptionsMenuResult (result);
    });
}

void HalcyneAudioProcessorEditor::handlePresetMenuResult (int result, const juce::Array<juce::File>& userPresets)
{
    if (result >= PresetMenuIds::firstProgram && result <= PresetMenuIds::lastProgram)
    {
        processorRef.setCurrentProgram (result - PresetMenuIds::firstProgram);
        repaint();
    }
    else if (const auto position = PresetMenuIds::userPresetPosition (result))
    {
        const auto file = juce::isPositiveAndBelow (*position, userPresets.size()) ? userPresets.getReference (*position) : juce::File();
        processorRef.loadUserPreset (file);
        repaint();
    }
    else if (result == PresetMenuIds::savePreset)
    {
        saveCurrentPresetDialog();
    }
    else if (result == PresetMenuIds::showPresetsFolder)
    {
        processorRef.getPresetFolder().revealToUser();
    }
    else if (result == PresetMenuIds::switchMode)
    {
        toggleStudioMode();
    }
    else if (result == PresetMenuIds::animation)
    {
        toggleAnimation();
    }
    else if (result == PresetMenuIds::showTour)
    {
        showTour (true);
    }
}

void HalcyneAudioProcessorEditor::handleOptionsMenuResult (int result)
{
    switch (result)
    {
        case OptionsMenuIds::switchMode:
            toggleStudioMode();
            break;

        case OptionsMenuIds::animation:
            toggleAnimation();
            break;

        case OptionsMenuIds::onlineGuide:
        case OptionsMenuIds::downloadUpdate:
            UpdateCheck::getProductPageUrl().launchInDefaultBrowser();
            break;

        case OptionsMenuIds::takeTour:
            showTour (true);
            break;

        case OptionsMenuIds::checkForUpdates:
            checkForUpdates (true);
            break;

        case OptionsMenuIds::showPresetsFolder:
            processorRef.getPresetFolder().revealToUser();
            break;

        default:
            break;
    }
}
