/*
 * Exercises the save-preset modal dialog that EditorTestAccess opens on the fixture's editor.
 * open() finds the modal AlertWindow and keeps it in a SafePointer, which turns null once the
 * window is deleted. waitUntilGone() pumps the message loop until that happens, so each test opens
 * the dialog, closes it by key, click or modal cancel, and waits before checking. presetNames()
 * reads the preset folder back as a sorted list of file names, which is how the tests see what a
 * close wrote.
 */
#include "support/EditorFixture.h"

namespace
{
    // Yields nullptr when nothing is modal or the modal component is not an AlertWindow, since
    // dynamic_cast of a null or mismatched pointer gives null.
    juce::AlertWindow* findModalAlert()
    {
        return dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
    }

    /** Hands a key to the dialog as its peer would (AlertWindow's override is protected). */
    void pressKey (juce::AlertWindow& dialog, int keyCode)
    {
        // Calling through the Component base, where keyPressed is public, still reaches the
        // dialog's override by virtual dispatch, so Return and Escape go through the same shortcut
        // handling as real typing.
        static_cast<juce::Component&> (dialog).keyPressed (juce::KeyPress (keyCode));
    }

    juce::TextButton* findButton (juce::AlertWindow& dialog, const juce::String& text)
    {
        // Scans only the direct children and returns the first TextButton whose text matches
        // exactly, or nullptr when none does.
        for (auto* child : dialog.getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == text)
                return button;
        return nullptr;
    }
}

class SavePresetDialog : public EditorFixture
{
protected:
    /** Opens the dialog and keeps a safe pointer to it. */
    juce::AlertWindow* open()
    {
        EditorTestAccess::saveCurrentPresetDialog (*editor);
        // Kept in the SafePointer member rather than a raw pointer so the tests can notice when
        // the dialog is deleted.
        dialog = findModalAlert();
        return dialog.getComponent();
    }

    /** True once the dialog has closed and its callback has deleted it. */
    bool waitUntilGone()
    {
        // Returns whatever pumpUntil reports, so false means the dialog was still alive when the
        // 3000 limit ran out.
        return GuiTestSupport::pumpUntil ([this] { return dialog == nullptr; }, 3000);
    }

    juce::StringArray presetNames()
    {
        juce::StringArray names;
        for (const auto& file : processor.getPresetFolder().findChildFiles (juce::File::findFiles, false, "*"))
            names.add (file.getFileName());
        // Sorting makes the comparison independent of the order in which the file system lists
        // files.
        names.sort (false);
        return names;
    }

    juce::Component::SafePointer<juce::AlertWindow> dialog;
};

TEST_F (SavePresetDialog, OpensWithItsTextsFieldAndButtons)
{
    auto* window = open();
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getName(), "Save Preset");
    EXPECT_EQ (window->getDescription(), "Save Preset. Name your preset:");
    EXPECT_EQ (window->getTextEditorContents ("name"), "My Wall");
    // A password character of 0 means the typed name is shown as plain text.
    EXPECT_EQ (window->getTextEditor ("name")->getPasswordCharacter(), 0);
    EXPECT_EQ (window->getNumButtons(), 2);

    auto* save = findButton (*window, "Save");
    auto* cancel = findButton (*window, "Cancel");
    ASSERT_NE (save, nullptr);
    ASSERT_NE (cancel, nullptr);
    // Return must be bound to Save alone and Escape to Cancel alone, so each key has one meaning.
    EXPECT_TRUE (save->isRegisteredForShortcut (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_FALSE (save->isRegisteredForShortcut (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_TRUE (cancel->isRegisteredForShortcut (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (cancel->isRegisteredForShortcut (juce::KeyPress (juce::KeyPress::returnKey)));
}

TEST_F (SavePresetDialog, TheNameFieldHasTheFocusWithItsTextSelected)
{
    auto* window = open();
    ASSERT_NE (window, nullptr);
    auto* field = window->getTextEditor ("name");
    ASSERT_NE (field, nullptr);

    // Focus can arrive after the dialog is shown, so the loop is pumped for up to the 1000 limit
    // first; the check below is what fails if it never arrives.
    GuiTestSupport::pumpUntil ([field] { return field->hasKeyboardFocus (false); }, 1000);
    EXPECT_TRUE (field->hasKeyboardFocus (false)) << "typing would not reach the name field";
    EXPECT_EQ (field->getHighlightedText(), "My Wall");
}

TEST_F (SavePresetDialog, ReturnSavesTheNameInTheField)
{
    // Selecting a program first shows that saving writes the field's default name, My Wall,
    // without renaming the program the bar shows.
    processor.setCurrentProgram (4);
    const auto shownName = processor.getCurrentPresetName();

    ASSERT_NE (open(), nullptr);
    pressKey (*dialog, juce::KeyPress::returnKey);
    ASSERT_TRUE (waitUntilGone());

    // The list must hold this one file, so the save wrote nothing else into the folder.
    EXPECT_EQ (presetNames(), juce::StringArray { "My Wall.xml" });
    EXPECT_EQ (processor.getCurrentPresetName(), shownName); // the bar keeps its name
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
}

TEST_F (SavePresetDialog, EveryWayOfClosingDeletesTheDialog)
{
    enum class Close { saveButton, returnKey, cancelButton, escapeKey, dismissedByApp };

    struct Case
    {
        const char* typed;
        Close close;
        const char* savedFile; // nullptr: nothing saved
    };
    // Leading and trailing spaces, tabs and newlines are expected to be trimmed from the file
    // name, and an empty or blank name saves nothing; the three cancelling closes save nothing
    // even with a name typed.
    const Case cases[] = {
        { "  Night Wall  ", Close::saveButton, "Night Wall.xml" },
        { "\tDusk\n", Close::returnKey, "Dusk.xml" },
        { "", Close::saveButton, nullptr },
        { "    ", Close::returnKey, nullptr },
        { "Kept Out", Close::cancelButton, nullptr },
        { "Kept Out", Close::escapeKey, nullptr },
        { "Kept Out", Close::dismissedByApp, nullptr },
    };

    for (const auto& c : cases)
    {
        // Emptying the folder before each case keeps one case's saved file out of the next case's
        // expectation.
        for (const auto& file : processor.getPresetFolder().findChildFiles (juce::File::findFiles, false, "*"))
            file.deleteFile();

        auto* window = open();
        ASSERT_NE (window, nullptr);
        window->getTextEditor ("name")->setText (c.typed);

        switch (c.close)
        {
            case Close::saveButton:     findButton (*window, "Save")->triggerClick(); break;
            case Close::cancelButton:   findButton (*window, "Cancel")->triggerClick(); break;
            case Close::returnKey:      pressKey (*window, juce::KeyPress::returnKey); break;
            case Close::escapeKey:      pressKey (*window, juce::KeyPress::escapeKey); break;
            case Close::dismissedByApp: juce::ModalComponentManager::getInstance()->cancelAllModalComponents(); break;
        }

        // The typed text is streamed with each failure so it names the failing case.
        EXPECT_TRUE (waitUntilGone()) << "typed \"" << c.typed << "\"";
        EXPECT_EQ (presetNames(), c.savedFile != nullptr ? juce::StringArray { c.savedFile } : juce::StringArray())
            << "typed \"" << c.typed << "\"";
    }
}

TEST_F (SavePresetDialog, ADialogOutlivingItsEditorSavesNothing)
{
    auto* window = open();
    ASSERT_NE (window, nullptr);
    window->getTextEditor ("name")->setText ("Orphan Wall");

    // The host closes the editor while the dialog is open; confirming it afterwards
    // has no editor to save through.
    editor.reset();
    pressKey (*dialog, juce::KeyPress::returnKey);
    ASSERT_TRUE (waitUntilGone());

    EXPECT_TRUE (presetNames().isEmpty()) << presetNames().joinIntoString (", ");
}
