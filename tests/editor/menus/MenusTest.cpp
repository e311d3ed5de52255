/*
 * Checks the editor's two popup menus: which items the preset and options menus list, where they
 * open, and what each result does to programs, parameters, the skin, the animation timer and
 * dialogs. describe flattens a built menu into lines of text, so whole menus can be compared as
 * string arrays. Open menus are driven through accessibility press actions. Results are fed
 * straight to handlePresetMenuResult and handleOptionsMenuResult, and user-preset results are
 * resolved against the file list passed with them, as captured when the menu was built. Many
 * checks compare a snapshot taken before and after to prove nothing changed.
 */
#include "support/EditorFixture.h"

#include "UpdateCheck.h"

#include <set>
#include <vector>

using GuiTestSupport::findOpenMenuWindow;
using GuiTestSupport::openMenuItemTexts;

namespace
{
    /** A menu as lines of text: "id: text" with " (ticked)" or " (disabled)" where so,
        "---" for a separator, "[name]" for a submenu followed by its items indented. */
    void describe (const juce::PopupMenu& menu, juce::StringArray& lines, const juce::String& indent = {})
    {
        // The iterator walks only this menu's own items. Submenus are entered by the recursive
        // call below, which places their items after the bracketed name and indented two spaces
        // further.
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            if (item.isSeparator)
            {
                lines.add (indent + "---");
                continue;
            }

            // Submenu headers show only their name in brackets, with no id. Other items show their
            // id and then their text, so program 3 inside Factory Presets reads "  4: Delayed
            // Reaction".
            auto line = indent + (item.subMenu != nullptr ? "[" + item.text + "]" : juce::String (item.itemID) + ": " + item.text);
            if (item.isTicked)
                line << " (ticked)";
            if (! item.isEnabled)
                line << " (disabled)";
            lines.add (line);

            if (item.subMenu != nullptr)
                describe (*item.subMenu, lines, indent + "  ");
        }
    }

    // Starts with no indent and returns the finished lines.
    juce::StringArray describe (const juce::PopupMenu& menu)
    {
        juce::StringArray lines;
        describe (menu, lines);
        return lines;
    }

    /** Presses the item with this text in the open menu window, as a screen reader would. */
    bool chooseInOpenMenu (const juce::String& text)
    {
        // Returns false when no menu window is open or no child's accessible title matches.
        // Otherwise it returns the result of invoking the press action, so a caller can assert
        // that the choice was made.
        if (auto* window = findOpenMenuWindow())
            for (auto* item : window->getChildren())
                if (auto* handler = item->getAccessibilityHandler(); handler != nullptr && handler->getTitle() == text)
                    return handler->getActions().invoke (juce::AccessibilityActionType::press);
        return false;
    }

    /** The ids of the "My Presets" entries in their order; empty without the submenu. */
    std::vector<int> userPresetIds (const juce::PopupMenu& menu)
    {
        std::vector<int> ids;
        // Only a top-level "My Presets" entry that has a submenu counts, and every item inside it
        // adds its id in menu order.
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (const auto& item = it.getItem(); item.text == "My Presets" && item.subMenu != nullptr)
                for (juce::PopupMenu::MenuItemIterator entry (*item.subMenu); entry.next();)
                    ids.push_back (entry.getItem().itemID);
        return ids;
    }

    juce::AlertWindow* findModalAlert()
    {
        // Returns null when nothing is modal or when the modal component is not an alert window,
        // so callers can assert on its presence.
        return dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
    }
}

class Menus : public EditorFixture
{
protected:
    juce::StringArray presetMenu (const juce::Array<juce::File>& files = {})
    {
        // The default empty file list builds the menu with no user presets.
        return describe (EditorTestAccess::buildPresetMenu (*editor, files));
    }

    juce::StringArray optionsMenu()
    {
        return describe (EditorTestAccess::buildOptionsMenu (*editor));
    }

    /** The program items as the preset menu should list them, with program `ticked` ticked. */
    juce::StringArray programLines (int first, int last, int ticked)
    {
        juce::StringArray lines;
        // Program ids are the index plus one and are indented inside a submenu, so index 3 gives "
        // 4: " followed by its program name.
        for (int i = first; i <= last; ++i)
            lines.add ("  " + juce::String (i + 1) + ": " + processor.getProgramName (i) + (i == ticked ? " (ticked)" : ""));
        return lines;
    }
};

TEST_F (Menus, PresetMenuWithoutUserPresets)
{
    // Program 0 is current, so it is the only ticked line among the programs.
    processor.setCurrentProgram (0);

    juce::StringArray expected;
    expected.add ("[Factory Presets]");
    expected.addArray (programLines (0, 5, 0));
    expected.add ("[Orvel Presets]");
    // Orvel programs are indices 6 to 10 and keep ids 7 to 11. The ticked index 0 lies outside
    // this range, so none of these lines is ticked.
    expected.addArray (programLines (6, 10, 0));
    // The commands follow a separator, and Animation is ticked because animation is on.
    expected.addArray (juce::StringArray { "---",
                                           "9001: Save Preset...",
                                           "9002: Show Presets Folder",
                                           "---",
                                           "9011: Switch to Studio Mode",
                                           "9012: Animation (ticked)",
                                           "9014: Show Tour Again" });

    EXPECT_EQ (presetMenu(), expected);
    EXPECT_EQ (processor.getProgramName (0), "Instant Wall");
}

TEST_F (Menus, PresetMenuListsUserPresetsInTheirOwnSubmenu)
{
    const juce::Array<juce::File> files { processor.getPresetFolder().getChildFile ("A.xml"),
                                          processor.getPresetFolder().getChildFile ("b.xml") };
    const auto lines = presetMenu (files);

    const int myPresets = lines.indexOf ("[My Presets]");
    ASSERT_GE (myPresets, 0);
    EXPECT_EQ (myPresets, lines.indexOf ("[Orvel Presets]") + 6); // right after the five Orvel programs
    // User entries start at id 1000 and show the file name without its .xml extension, in the
    // order the files were given and with their case kept.
    EXPECT_EQ (lines[myPresets + 1], "  1000: A");
    EXPECT_EQ (lines[myPresets + 2], "  1001: b");
    EXPECT_EQ (lines[myPresets + 3], "---");
}

TEST_F (Menus, PresetMenuTicksTheCurrentProgramOnly)
{
    // Every ticked line but the animation item.
    const auto tickedPresets = [] (const juce::StringArray& lines)
    {
        juce::StringArray ticked;
        for (const auto& line : lines)
            if (line.contains ("(ticked)") && ! line.startsWith ("9012"))
                ticked.add (line.trim());
        return ticked;
    };

    // Program 3 is the fourth entry, with id 4.
    processor.setCurrentProgram (3);
    EXPECT_EQ (tickedPresets (presetMenu()), juce::StringArray { "4: Delayed Reaction (ticked)" });

    saveAndLoadUserPreset ("Night Wall");
    const auto lines = presetMenu (processor.getUserPresetFiles());
    EXPECT_TRUE (lines.contains ("  1000: Night Wall"));
    // Once a user preset is loaded no program is current, and its own entry is not ticked either.
    // Only Animation keeps a tick, and the lambda removes that one.
    EXPECT_TRUE (tickedPresets (lines).isEmpty()) << tickedPresets (lines).joinIntoString (", ");
}

TEST_F (Menus, ModeAndAnimationEntriesFollowTheParameters)
{
    struct Case
    {
        bool studio, animate;
        const char* modeText;
    };
    const Case cases[] = {
        { false, true, "Switch to Studio Mode" },
        { true, true, "Switch to Lab Mode" },
        { true, false, "Switch to Lab Mode" },
        { false, false, "Switch to Studio Mode" },
    };

    // All four combinations of skin and animation are tried. The two menus give the same entries
    // different ids: 9011 and 9012 in the preset menu, 3 and 4 in the options menu.
    for (const auto& c : cases)
    {
        setStudio (c.studio);
        set (ParameterIds::animate, c.animate ? 1.0f : 0.0f);
        const juce::String tick = c.animate ? " (ticked)" : "";

        const auto preset = presetMenu();
        EXPECT_TRUE (preset.contains (juce::String ("9011: ") + c.modeText)) << c.modeText;
        EXPECT_TRUE (preset.contains ("9012: Animation" + tick)) << c.animate;

        const auto options = optionsMenu();
        EXPECT_TRUE (options.contains (juce::String ("3: ") + c.modeText)) << c.modeText;
        EXPECT_TRUE (options.contains ("4: Animation" + tick)) << c.animate;
    }
}

TEST_F (Menus, OptionsMenuWithoutUpdate)
{
    const juce::StringArray expected { "3: Switch to Studio Mode",
                                       "4: Animation (ticked)",
                                       "---",
                                       "5: Online Guide...",
                                       "6: Take the Tour",
                                       "7: Check for Updates...",
                                       "8: Show Presets Folder" };
    EXPECT_EQ (optionsMenu(), expected);
}

TEST_F (Menus, OptionsMenuOffersAnAvailableUpdateFirst)
{
    // A newer version adds item 20 and a separator ahead of the seven usual lines, nine in all.
    EditorTestAccess::showUpdateResult (*editor, "1.2.0", false);

    const auto lines = optionsMenu();
    ASSERT_EQ (lines.size(), 9);
    EXPECT_EQ (lines[0], "20: Update available: v1.2.0  (download)");
    EXPECT_EQ (lines[1], "---");
    EXPECT_EQ (lines[2], "3: Switch to Studio Mode");

    // A later check that finds nothing newer takes the item away again.
    EditorTestAccess::showUpdateResult (*editor, "1.0.0", false);
    EXPECT_EQ (optionsMenu()[0], "3: Switch to Studio Mode");
}

TEST_F (Menus, MenusOpenAtTheirAnchors)
{
    struct Case
    {
        bool studio;
        int width, height;
        juce::Rectangle<int> presetAnchor, optionsAnchor; // editor coordinates
    };
    // For the scaled case sx = 1086 / 1448 = 0.75 and sy ≈ 0.7495. The Lab preset anchor (765,
    // 518, 26, 22) gives 573.75 → 574, 388.25 → 388, 19.5 → 20 and 16.49 → 16. The options anchor
    // gives 897, 80.95 → 81, 99 and 25.48 → 25.
    const Case cases[] = {
        { false, 1448, 1086, { 765, 518, 26, 22 }, { 1196, 108, 132, 34 } },
        { true, 1448, 1086, { 874, 799, 523, 53 }, { 1188, 111, 132, 34 } },
        // sx 0.75, sy 814/1086: each edge and size rounded on its own
        { false, 1086, 814, { 574, 388, 20, 16 }, { 897, 81, 99, 25 } },
    };

    for (const auto& c : cases)
    {
        setStudio (c.studio);
        editor->setSize (c.width, c.height);
        // The menu options carry a screen area, so the expected local rectangle is converted to
        // screen coordinates before comparing.
        EXPECT_EQ (EditorTestAccess::getPresetMenuOptions (*editor).getTargetScreenArea(), editor->localAreaToGlobal (c.presetAnchor))
            << (c.studio ? "Studio " : "Lab ") << c.width;
        EXPECT_EQ (EditorTestAccess::getOptionsMenuOptions (*editor).getTargetScreenArea(), editor->localAreaToGlobal (c.optionsAnchor))
            << (c.studio ? "Studio " : "Lab ") << c.width;
    }
}

TEST_F (Menus, OpenMenusFollowTheEditorOnScreen)
{
    // The editor gets a real desktop position so the open menu window has screen bounds to measure
    // against.
    editor->setTopLeftPosition (40, 30);
    editor->addToDesktop (0);
    editor->setVisible (true);

    EditorTestAccess::openPresetMenu (*editor);
    auto* window = findOpenMenuWindow();
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (openMenuItemTexts()[0], "Factory Presets");

    // Lab anchor (765, 518, 26, 22): the menu lies beside or below it, near it.
    const auto anchor = editor->localAreaToGlobal (juce::Rectangle<int> (765, 518, 26, 22));
    // Lying within 60 pixels of the anchor's bottom-left corner counts as opening at the anchor,
    // whichever side the menu picks.
    EXPECT_LT (window->getScreenBounds().getTopLeft().getDistanceFrom (anchor.getBottomLeft()), 60) << window->getScreenBounds().toString();
}

TEST_F (Menus, ChoosingInTheOpenMenusRunsTheirActions)
{
    EditorTestAccess::openOptionsMenu (*editor);
    ASSERT_TRUE (chooseInOpenMenu ("Animation"));
    // The effect is awaited by pumping the message loop for up to 2000 ms rather than checked
    // straight after the press.
    ASSERT_TRUE (GuiTestSupport::pumpUntil ([this] { return ! SwitchParameter::isOn (value (ParameterIds::animate)); }, 2000));
    EXPECT_FALSE (EditorTestAccess::isTimerRunning (*editor));

    EditorTestAccess::openPresetMenu (*editor);
    ASSERT_TRUE (chooseInOpenMenu ("Switch to Studio Mode"));
    ASSERT_TRUE (GuiTestSupport::pumpUntil ([this] { return editor->isStudioMode(); }, 2000));
    EXPECT_TRUE (EditorTestAccess::morbelKnob (*editor).studioStyle);

    // A dismissed menu changes nothing.
    const auto before = snapshot();
    EditorTestAccess::openPresetMenu (*editor);
    GuiTestSupport::closeEverything();
    EXPECT_EQ (snapshot(), before);
}

TEST_F (Menus, AMenuOutlivingItsEditorChangesNothing)
{
    struct Case
    {
        bool presetMenu;
        const char* item;
    };
    const Case cases[] = { { false, "Animation" }, { true, "Switch to Studio Mode" } };

    for (const auto& c : cases)
    {
        // A fresh editor per case replaces the fixture's one, so the reset below destroys the
        // editor that opened the menu.
        editor = std::make_unique<HalcyneAudioProcessorEditor> (processor);
        if (c.presetMenu)
            EditorTestAccess::openPresetMenu (*editor);
        else
            EditorTestAccess::openOptionsMenu (*editor);
        ASSERT_NE (findOpenMenuWindow(), nullptr);

        // The host closes the editor while its menu is still open; the menu's
        // choice then has no editor to act on.
        const auto before = snapshot();
        editor.reset();
        // The return value is not checked; the test asks only that state stays as it was.
        chooseInOpenMenu (c.item);
        // Gives any delivered result 300 ms of message processing to show up before the
        // comparison.
        GuiTestSupport::pump (300);
        EXPECT_EQ (snapshot(), before) << c.item;
        GuiTestSupport::closeEverything();
    }
}

TEST_F (Menus, PresetMenuResultsSelectPrograms)
{
    // Preset results are the program index plus one. 4 selects program 3, 11 selects the last
    // program 10, whose settings turn freeze on, and 1 selects program 0.
    EditorTestAccess::handlePresetMenuResult (*editor, 4, {});
    EXPECT_EQ (processor.getCurrentProgram(), 3);
    EXPECT_EQ (processor.getCurrentPresetName(), "Delayed Reaction");

    EditorTestAccess::handlePresetMenuResult (*editor, 11, {});
    EXPECT_EQ (processor.getCurrentProgram(), 10);
    EXPECT_FLOAT_EQ (value (ParameterIds::freeze), 1.0f);

    EditorTestAccess::handlePresetMenuResult (*editor, 1, {});
    EXPECT_EQ (processor.getCurrentProgram(), 0);
}

TEST_F (Menus, PresetMenuResultLoadsTheCapturedUserPreset)
{
    set (ParameterIds::studio, 1.0f);
    set (ParameterIds::animate, 0.0f);
    set (ParameterIds::morbel, 7.0f);
    ASSERT_TRUE (processor.saveUserPreset ("Seven"));
    const auto files = processor.getUserPresetFiles();
    ASSERT_EQ (files.size(), 1);

    set (ParameterIds::studio, 0.0f);
    set (ParameterIds::animate, 1.0f);
    set (ParameterIds::morbel, 2.0f);
    // Brings the editor's skin and timer in line with the opposite settings, so loading "Seven"
    // has to change both.
    editor->applyMode();
    editor->updateAnimationTimer();

    // 1000 is the first user entry and resolves to the one saved file in the captured list. A
    // loaded user preset leaves no program current, hence −1.
    EditorTestAccess::handlePresetMenuResult (*editor, 1000, files);
    EXPECT_FLOAT_EQ (value (ParameterIds::morbel), 7.0f);
    EXPECT_EQ (processor.getCurrentProgram(), -1);
    EXPECT_EQ (processor.getCurrentPresetName(), "Seven");

    // The preset's skin and animation setting reach the knobs and the timer.
    EXPECT_TRUE (GuiTestSupport::pumpUntil ([this] { return EditorTestAccess::morbelKnob (*editor).studioStyle; }, 2000));
    EXPECT_TRUE (GuiTestSupport::pumpUntil ([this] { return ! EditorTestAccess::isTimerRunning (*editor); }, 2000));
}

TEST_F (Menus, NoUserPresetIdIsACommandsHoweverManyPresetsThereAre)
{
    const juce::StringArray commandLines { "---",
                                           "9001: Save Preset...",
                                           "9002: Show Presets Folder",
                                           "---",
                                           "9011: Switch to Studio Mode",
                                           "9012: Animation (ticked)",
                                           "9014: Show Tour Again" };
    // These ids must never be given to a user preset, however long the list.
    const std::set<int> commandIds { 9001, 9002, 9011, 9012, 9014 };

    // The counts sit where ids counted one by one from 1000 would reach the commands: 8001 entries
    // would end at 9000, 8002 at 9001 and 8015 at 9014. 20000 goes well past them all.
    for (const int count : { 1, 8000, 8001, 8002, 8015, 20000 })
    {
        SCOPED_TRACE (count);
        juce::Array<juce::File> files;
        for (int i = 0; i < count; ++i)
            files.add (processor.getPresetFolder().getChildFile ("Preset " + juce::String (i) + ".xml"));

        const auto menu = EditorTestAccess::buildPresetMenu (*editor, files);
        const auto ids = userPresetIds (menu);
        ASSERT_EQ ((int) ids.size(), count);

        // Duplicates would collapse in the set, so a size equal to the count proves every id
        // differs.
        const std::set<int> distinct (ids.begin(), ids.end());
        EXPECT_EQ ((int) distinct.size(), count);
        EXPECT_GE (*distinct.begin(), 1000); // above every program's id
        for (const auto id : commandIds)
            EXPECT_EQ (distinct.count (id), 0u) << id;

        // The commands keep their ids, texts and order below the submenus.
        auto lines = describe (menu);
        // Only the last seven lines are kept, and they must be the command block whatever comes
        // before.
        lines.removeRange (0, lines.size() - commandLines.size());
        EXPECT_EQ (lines, commandLines);
    }
}

TEST_F (Menus, ChoosingAnyOfTenThousandUserPresetsLoadsIt)
{
    // Real presets at the positions where ids near and pass the commands'; every
    // other entry of the captured list is a file that does not exist.
    const int positions[] = { 0, 7999, 8000, 8001, 8002, 8011, 8012, 8014, 9999 };
    juce::Array<juce::File> files;
    for (int i = 0; i < 10000; ++i)
        files.add (processor.getPresetFolder().getChildFile ("missing.xml"));
    for (const int position : positions)
    {
        ASSERT_TRUE (processor.saveUserPreset ("At " + juce::String (position)));
        // Points the captured list at the file just saved, so only these positions can load
        // anything.
        files.set (position, processor.getPresetFolder().getChildFile ("At " + juce::String (position) + ".xml"));
    }

    const auto ids = userPresetIds (EditorTestAccess::buildPresetMenu (*editor, files));
    ASSERT_EQ (ids.size(), 10000u);

    for (const int position : positions)
    {
        // Starting from program 2 each time means a loaded user preset shows as a change of name.
        processor.setCurrentProgram (2);
        EditorTestAccess::handlePresetMenuResult (*editor, ids[(size_t) position], files);
        EXPECT_EQ (processor.getCurrentPresetName(), "At " + juce::String (position)) << "id " << ids[(size_t) position];
        EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0) << "a command ran instead";
        GuiTestSupport::closeEverything();
    }

    // With that many presets captured, the commands still do what they say.
    EditorTestAccess::handlePresetMenuResult (*editor, 9011, files);
    EXPECT_TRUE (editor->isStudioMode());
    EXPECT_EQ (processor.getCurrentPresetName(), "At 9999");
    EditorTestAccess::handlePresetMenuResult (*editor, 9001, files);
    ASSERT_NE (findModalAlert(), nullptr);
    EXPECT_EQ (findModalAlert()->getName(), "Save Preset");
}

TEST_F (Menus, PresetMenuResultForAVanishedUserPresetChangesNothing)
{
    ASSERT_TRUE (processor.saveUserPreset ("Gone"));
    const auto files = processor.getUserPresetFiles(); // as captured when the menu opened
    ASSERT_EQ (files.size(), 1);
    // Deleting the file after capture leaves the list naming a preset that no longer exists.
    ASSERT_TRUE (files[0].deleteFile());

    processor.setCurrentProgram (2);
    set (ParameterIds::morbel, 6.0f);
    // Program 2 and morbel 6 give a distinct state for the snapshot to guard.
    const auto before = snapshot();

    EditorTestAccess::handlePresetMenuResult (*editor, 1000, files);
    EXPECT_EQ (snapshot(), before);

    // A position outside the captured list loads nothing either.
    EditorTestAccess::handlePresetMenuResult (*editor, 1001, files);
    EXPECT_EQ (snapshot(), before);
}

TEST_F (Menus, PresetMenuResultsForEditorActions)
{
    EditorTestAccess::handlePresetMenuResult (*editor, 9011, {});
    EXPECT_TRUE (editor->isStudioMode());
    EXPECT_TRUE (EditorTestAccess::morbelKnob (*editor).studioStyle);
    EditorTestAccess::handlePresetMenuResult (*editor, 9011, {});
    EXPECT_FALSE (editor->isStudioMode());

    EditorTestAccess::handlePresetMenuResult (*editor, 9012, {});
    EXPECT_FLOAT_EQ (value (ParameterIds::animate), 0.0f);
    EXPECT_FALSE (EditorTestAccess::isTimerRunning (*editor));
    EditorTestAccess::handlePresetMenuResult (*editor, 9012, {});
    EXPECT_TRUE (EditorTestAccess::isTimerRunning (*editor));

    EditorTestAccess::handlePresetMenuResult (*editor, 9001, {});
    auto* dialog = findModalAlert();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getName(), "Save Preset");
}

TEST_F (Menus, UnknownOrDismissedResultsDoNothing)
{
    processor.setCurrentProgram (2);
    const auto before = snapshot();
    const juce::Array<juce::File> files { processor.getPresetFolder().getChildFile ("x.xml") };

    // 9000, 9003, 9010, 9013 and 9015 border the command ids. 20000 is far past the single
    // captured file. 0 is what JUCE returns for a dismissed menu.
    for (const int result : { 0, -1, 9000, 9003, 9010, 9013, 9015, 20000 })
    {
        EditorTestAccess::handlePresetMenuResult (*editor, result, files);
        EXPECT_EQ (snapshot(), before) << "preset menu result " << result;
    }

    // The options menu knows none of the preset menu's ids and none but its own.
    for (const int result : { 0, -1, 1, 2, 9, 19, 21, 1000, 9001, 9011, 9012 })
    {
        // 2, 9, 19 and 21 border the options ids 3 to 8 and 20, while 1000, 9001, 9011 and 9012
        // belong to the preset menu.
        EditorTestAccess::handleOptionsMenuResult (*editor, result);
        EXPECT_EQ (snapshot(), before) << "options menu result " << result;
    }

    // Neither a dialog nor a requested check's box turns up.
    GuiTestSupport::pump (300);
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
    EXPECT_TRUE (GuiTestSupport::findAlertWindows().empty());
}

TEST_F (Menus, OptionsMenuResults)
{
    // 3 switches to Studio and restyles the knobs, and 4 turns animation off and stops the timer.
    EditorTestAccess::handleOptionsMenuResult (*editor, 3);
    EXPECT_TRUE (editor->isStudioMode());
    EXPECT_TRUE (EditorTestAccess::morbelKnob (*editor).studioStyle);

    EditorTestAccess::handleOptionsMenuResult (*editor, 4);
    EXPECT_FLOAT_EQ (value (ParameterIds::animate), 0.0f);
    EXPECT_FALSE (EditorTestAccess::isTimerRunning (*editor));

    // 7 asks for a check that ends in a box; the site here is a closed local port.
    EditorTestAccess::handleOptionsMenuResult (*editor, 7);
    // Waits up to 10000 ms for the requested check to end in a modal alert.
    ASSERT_TRUE (GuiTestSupport::pumpUntil ([] { return findModalAlert() != nullptr; }, 10000));
    EXPECT_EQ (findModalAlert()->getName(), "Up to date");
}

TEST (SiteAddresses, ProductPageAndVersionFileShareTheSite)
{
    // Both addresses must be built on the one site root, so changing the root moves both. toString
    // (true) keeps any parameters in the comparison.
    const auto site = UpdateCheck::getSiteUrl();
    EXPECT_EQ (UpdateCheck::getProductPageUrl().toString (true), site + "/products/halcyne");
    EXPECT_EQ (UpdateCheck::getVersionFileUrl().toString (true), site + "/downloads/hx-version.json");
}
