// The stand-alone application object. It is JUCE's own stand-alone application
// (same settings file, folder and options, same window, same quit handling) with
// one step in front: the settings file is checked before JUCE's wrapper reads it.
// Built into the app alone: the tests link the shared code, never an application.

#include "SettingsFileCheck.h"

#include <juce_audio_plugin_client/juce_audio_plugin_client.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

namespace
{
    // Builds the warning shown for the two failed outcomes. movedAside names the damaged copy's
    // path, and any other outcome names the settings file itself.
    juce::String settingsNotice (SettingsFileCheck::Outcome outcome, const juce::File& settingsFile)
    {
        const juce::String unreadable = "The settings file could not be read, so Halcyne Veyra started with default settings.";

        if (outcome == SettingsFileCheck::Outcome::movedAside)
            return unreadable + " The old file was kept as:\n" + SettingsFileCheck::damagedCopyOf (settingsFile).getFullPathName();

        return unreadable + " The file could not be moved aside either, so settings will not be saved this time:\n"
                 + settingsFile.getFullPathName();
    }

    class HalcyneStandaloneApp : public juce::JUCEApplication
    {
    public:
        HalcyneStandaloneApp()
        {
            // settingsOptions is kept as a member because initialise needs getDefaultFile() to
            // find the same file that appProperties will open.
            settingsOptions.applicationName = getApplicationName();
            settingsOptions.filenameSuffix = ".settings";
            settingsOptions.osxLibrarySubFolder = "Application Support";
           #if JUCE_LINUX || JUCE_BSD
            settingsOptions.folderName = "~/.config";
           #else
            settingsOptions.folderName = "";
           #endif

            appProperties.setStorageParameters (settingsOptions);
        }

        const juce::String getApplicationName() override          { return juce::CharPointer_UTF8 (JucePlugin_Name); }
        const juce::String getApplicationVersion() override       { return JucePlugin_VersionString; }
        // Any number of instances may run, and a second launch is ignored by this one.
        bool moreThanOneInstanceAllowed() override                { return true; }
        void anotherInstanceStarted (const juce::String&) override {}

        void initialise (const juce::String&) override
        {
            const auto settingsFile = settingsOptions.getDefaultFile();
            // The check runs before getUserSettings is first called. On the leftInPlace path
            // getUserSettings is never called at all, so appProperties never opens the failed
            // file.
            const auto outcome = SettingsFileCheck::check (settingsFile);

            // A file that failed but is still there must never reach the wrapper:
            // it then keeps its settings in memory for this run.
            auto* settings = outcome == SettingsFileCheck::Outcome::leftInPlace ? &unsavedSettings
                                                                                 : appProperties.getUserSettings();

            // The window draws its background in the default look-and-feel's window colour and is
            // given whichever settings set was chosen above.
            mainWindow = std::make_unique<juce::StandaloneFilterWindow> (getApplicationName(),
                                                                         juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
                                                                         settings,
                                                                         false);
            mainWindow->setVisible (true);

            // The box is asynchronous and parented to the window, which is already visible; a
            // readable file shows no box.
            if (outcome != SettingsFileCheck::Outcome::readable)
                juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon,
                                                        "Settings reset",
                                                        settingsNotice (outcome, settingsFile),
                                                        "OK",
                                                        mainWindow.get());
        }

        void shutdown() override
        {
            // The window is released first and the properties are saved after it.
            mainWindow = nullptr;
            appProperties.saveIfNeeded();
        }

        void systemRequestedQuit() override
        {
            // The plugin state is saved on every quit request, including each retry below.
            if (mainWindow != nullptr)
                mainWindow->pluginHolder->savePluginState();

            // If modal dialogs had to be cancelled, the quit is tried again 100 ms later through
            // the current application instance, and nothing happens if there is none. This repeats
            // until no modal remains, and then quit() runs.
            if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
            {
                juce::Timer::callAfterDelay (100, []
                {
                    if (auto* app = juce::JUCEApplicationBase::getInstance())
                        app->systemRequestedQuit();
                });
            }
            else
            {
                quit();
            }
        }

    private:
        juce::PropertiesFile::Options settingsOptions;
        juce::ApplicationProperties appProperties;
        juce::PropertySet unsavedSettings;
        std::unique_ptr<juce::StandaloneFilterWindow> mainWindow;
    };
}

// Defines the program entry point that creates this application object.
JUCE_CREATE_APPLICATION_DEFINE (HalcyneStandaloneApp)
