#include "HalcyneAudioProcessorEditor.h"

#include "UpdateCheck.h"

void HalcyneAudioProcessorEditor::checkForUpdates (bool userInitiated)
{
    // The worker never touches the editor: it hands the safe pointer back to the
    // message thread, where editors are deleted.
    const juce::Component::SafePointer<HalcyneAudioProcessorEditor> editor (this);

    UpdateCheck::startCheck (UpdateCheck::getVersionFileUrl(), [editor, userInitiated] (const juce::String& versionText)
    {
        if (auto* target = editor.getComponent())
            target->showUpdateResult (versionText, userInitiated);
    });
}

void HalcyneAudioProcessorEditor::showUpdateResult (const juce::String& versionText, bool userInitiated)
{
    const bool newer = UpdateCheck::isNewerThanCurrent (versionText);

    latestVersion = versionText;
    updateAvailable = newer;
    repaint();

    if (userInitiated)
    {
        const auto box = UpdateCheck::describeResult (newer, versionText);
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::InfoIcon, box.title, box.message, "OK", nullptr, nullptr);
    }
}
