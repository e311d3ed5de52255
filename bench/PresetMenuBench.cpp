// Time from a press on the preset bar to the "My Presets" submenu painted on the
// screen, with the preset folder holding 1,000, 10,000 or 100,000 presets: listing
// the folder, building the menu, opening its window, then the submenu's window and
// its first paint. Wall-clock time, since most of it is file-system and window work.

#include "../tests/support/EditorTestAccess.h"
#include "../tests/support/GuiTestSupport.h"
#include "../tests/support/OfflineSite.h"
#include "../tests/support/TestHome.h"
#include "HalcyneAudioProcessor.h"
#include "HalcyneAudioProcessorEditor.h"
#include "UpdateCheck.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
    /** The menu window that is not parentMenu, or nullptr. */
    juce::Component* findOtherMenuWindow (const juce::Component* parentMenu)
    {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* c = desktop.getComponent (i); c != nullptr && c != parentMenu && c->getName() == "menu" && c->isShowing())
                return c;
        return nullptr;
    }

    /** Opens the submenu called title in the open menu window, as a screen reader would. */
    bool openSubmenu (juce::Component& menuWindow, const juce::String& title)
    {
        for (auto* item : menuWindow.getChildren())
            if (auto* handler = item->getAccessibilityHandler(); handler != nullptr && handler->getTitle() == title)
                return handler->getActions().invoke (juce::AccessibilityActionType::showMenu);
        return false;
    }

    void openMyPresets (benchmark::State& state)
    {
        const TestHome home;
        GuiTestSupport::prepareDisplay();
        UpdateCheck::TestSeams::setSiteUrl (OfflineSite::url);

        const auto presetCount = (int) state.range (0);
        HalcyneAudioProcessor processor;
        {
            // Every file is a real preset, as the user's own saves would be.
            if (! processor.saveUserPreset ("Template"))
            {
                state.SkipWithError ("cannot write a preset");
                return;
            }
            const auto folder = processor.getPresetFolder();
            const auto text = folder.getChildFile ("Template.xml").loadFileAsString();
            folder.getChildFile ("Template.xml").deleteFile();
            for (int i = 0; i < presetCount; ++i)
                folder.getChildFile ("Wall " + juce::String (i).paddedLeft ('0', 6) + ".xml").replaceWithText (text);
        }

        HalcyneAudioProcessorEditor editor (processor);
        editor.setSize (1086, 814);
        editor.addToDesktop (0);
        editor.setVisible (true);

        for (auto _ : state)
        {
            const auto start = std::chrono::steady_clock::now();
            EditorTestAccess::openPresetMenu (editor);
            auto* mainMenu = GuiTestSupport::findOpenMenuWindow();
            const bool opened = mainMenu != nullptr && openSubmenu (*mainMenu, "My Presets");
            auto* myPresets = opened ? findOtherMenuWindow (mainMenu) : nullptr;

            if (myPresets == nullptr || myPresets->getPeer() == nullptr)
            {
                state.SkipWithError ("the My Presets submenu did not open");
                break;
            }

            // Until the submenu has painted, the user sees nothing of it.
            myPresets->getPeer()->performAnyPendingRepaintsNow();
            const auto end = std::chrono::steady_clock::now();

            state.SetIterationTime (std::chrono::duration<double> (end - start).count());
            GuiTestSupport::closeEverything();
        }

        GuiTestSupport::closeEverything();
        GuiTestSupport::pumpUntil ([] { return UpdateCheck::TestSeams::getNumChecksInFlight() == 0; }, 20000);
    }
}

BENCHMARK (openMyPresets)->Arg (1000)->Arg (10000)->Arg (100000)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (3);
