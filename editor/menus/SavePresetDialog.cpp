#include "HalcyneAudioProcessorEditor.h"

void HalcyneAudioProcessorEditor::saveCurrentPresetDialog()
{
    auto window = std::make_unique<juce::AlertWindow> ("Save Preset", "Name your preset:", juce::MessageBoxIconType::NoIcon, this);
    window->addTextEditor ("name", "My Wall", {}, false);
    window->addButton ("Save", 1, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));

    auto* dialog = window.get();
    const juce::Component::SafePointer<HalcyneAudioProcessorEditor> editor (this);

    // The callback owns the window: it runs once when the dialog closes, however
    // it closes, and deletes the window; should JUCE drop the callback unrun at
    // shut-down, the window goes with it. The dialog can outlive the editor (a
    // host may close it meanwhile), and then it saves nothing.
    auto* callback = juce::ModalCallbackFunction::create ([editor, window = std::move (window)] (int result) mutable
    {
        if (result == 1 && editor != nullptr)
        {
            const auto name = window->getTextEditorContents ("name").trim();
            if (name.isNotEmpty())
            {
                editor->processorRef.saveUserPreset (name);
                editor->repaint();
            }
        }

        window.reset();
    });

    dialog->enterModalState (true, callback, false);

    // JUCE gives the dialog's buttons the first place in the focus order; the
    // name field takes the focus instead (its text selected), so typing names
    // the preset at once.
    if (auto* nameField = dialog->getTextEditor ("name"))
        nameField->grabKeyboardFocus();
}
