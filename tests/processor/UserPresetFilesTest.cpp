// Which files of the preset folder are presets, and which names a save turns into
// files: a save's temporary file never shows as a preset, and what a typed name
// cannot keep is removed before it becomes a file name.

#include "ProcessorTestSupport.h"

#include "UserPresetFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#if ! JUCE_WINDOWS
 #include <csignal>
 #include <sys/resource.h>
 #include <sys/wait.h>
 #include <unistd.h>
#endif

namespace
{
    class PresetFolderFiles : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The preset folder lies in the test run's temporary home; start empty.
            for (const auto& file : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
                file.deleteRecursively();
        }

        juce::File writePreset (const juce::String& fileName)
        {
            const auto file = juce::File (folder.getFullPathName() + juce::File::getSeparatorString() + fileName);
            EXPECT_TRUE (file.replaceWithText (R"(<?xml version="1.0" encoding="UTF-8"?><PARAMS><PARAM id="morbel" value="4"/></PARAMS>)"))
                << fileName;
            return file;
        }

        juce::StringArray listedNames()
        {
            juce::StringArray names;
            for (const auto& file : processor.getUserPresetFiles())
                names.add (file.getFileName());
            return names;
        }

        juce::StringArray filesInFolder() const
        {
            juce::StringArray names;
            for (const auto& file : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
                names.add (file.getFileName());
            names.sort (false);
            return names;
        }

        HalcyneAudioProcessor processor;
        const juce::File folder = processor.getPresetFolder();
    };
}

TEST_F (PresetFolderFiles, ASavesLeftoverTemporaryFileIsNeverListed)
{
    struct Case
    {
        const char* fileName;
        bool isPreset;
    };

    // JUCE names a save's temporary file <name>_temp<random 32-bit number in hex>,
    // lower case, without leading zeros: eight digits but for one in sixteen. No two
    // names differ in case alone, since on Windows they would be one file.
    const Case cases[] = {
        { "Night Wall_temp1a2b3c4d.xml", false },
        { "x_tempdeadbeef.xml", false },
        { "x_temp_tempffffffff.xml", false },
        { "~_temp10000000.xml", false },
        { "x_temp1.xml", true },              // a name a user may well choose
        { "x_temp12.xml", true },
        { "x_tempdeadbee.xml", true },        // seven digits
        { "x_tempdeadbeef0.xml", true },      // nine
        { "x_temp0eadbeef.xml", true },       // JUCE never writes a leading zero
        { "y_tempDEADBEEF.xml", true },       // nor capitals
        { "x_tempdeadbeeg.xml", true },
        { "_tempdeadbeef.xml", true },        // no name before it: no preset's temporary file
        { "x-tempdeadbeef.xml", true },
        { "z_Tempdeadbeef.xml", true },
        { "Wall.xml", true },
    };

    for (const auto& c : cases)
        writePreset (c.fileName);

    const auto listed = listedNames();
    for (const auto& c : cases)
    {
        EXPECT_EQ (listed.contains (c.fileName), c.isPreset) << c.fileName;
        EXPECT_EQ (UserPresetFiles::isLeftoverTemporaryFileName (c.fileName), ! c.isPreset) << c.fileName;
    }
}

TEST_F (PresetFolderFiles, WhatASaveWritesFirstIsNeverListed)
{
    // A save cut short (killed, power lost) leaves its temporary file whole or in
    // part; either way it lies beside the preset and the listing passes it by.
    for (const auto* name : { "Night Wall", "~home", "x_temp1", "a.b" })
    {
        SCOPED_TRACE (name);
        const auto target = writePreset (juce::String (name) + ".xml");
        const auto temporary = UserPresetFiles::temporaryFileFor (target);

        EXPECT_EQ (temporary.getParentDirectory(), folder);
        EXPECT_FALSE (temporary.exists());
        EXPECT_NE (temporary, target);
        ASSERT_TRUE (temporary.replaceWithText ("<?xml version=\"1.0\"?><PARAMS><PARAM id=\"morb"));

        EXPECT_FALSE (listedNames().contains (temporary.getFileName())) << temporary.getFileName();
        EXPECT_TRUE (listedNames().contains (target.getFileName()));
    }

    // A save that completes leaves only its preset.
    SetUp();
    ASSERT_TRUE (processor.saveUserPreset ("Whole"));
    ASSERT_TRUE (processor.saveUserPreset ("Whole"));
    EXPECT_EQ (filesInFolder(), juce::StringArray ("Whole.xml"));
}

#if ! JUCE_WINDOWS
TEST_F (PresetFolderFiles, ASaveCutShortNeverReplacesThePresetNorAddsOne)
{
    struct Case
    {
        const char* what;
        rlim_t fileSizeLimit; // bytes a file may grow to in the saving process
        bool killed;          // the save dies mid-way, as under kill or a power cut
    };

    // With no byte allowed the first write kills the process (SIGXFSZ) right after
    // the temporary file was made; with a few the write comes back short, as on a
    // full disk, and the process lives on.
    const Case cases[] = {
        { "killed while writing", 0, true },
        { "a short write", 64, false },
    };

    setParameter (processor, ParameterIds::morbel, 2.0f);
    ASSERT_TRUE (processor.saveUserPreset ("Night Wall"));
    const auto preset = folder.getChildFile ("Night Wall.xml");
    const auto savedText = preset.loadFileAsString();
    setParameter (processor, ParameterIds::morbel, 7.0f);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto child = fork();
        ASSERT_GE (child, 0);

        if (child == 0)
        {
            const rlimit limit { c.fileSizeLimit, c.fileSizeLimit };
            setrlimit (RLIMIT_FSIZE, &limit);
            _exit (processor.saveUserPreset ("Night Wall") ? 0 : 1);
        }

        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (20);
        while (waitpid (child, &status, WNOHANG) == 0)
        {
            if (std::chrono::steady_clock::now() > deadline)
            {
                kill (child, SIGKILL);
                waitpid (child, &status, 0);
                FAIL() << "the save did not end";
            }
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        }

        if (c.killed)
            EXPECT_TRUE (WIFSIGNALED (status) && WTERMSIG (status) == SIGXFSZ) << status;
        else
            EXPECT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 1) << "the save answered true";

        EXPECT_EQ (preset.loadFileAsString(), savedText);
        EXPECT_EQ (listedNames(), juce::StringArray ("Night Wall.xml"));
    }

    // The killed save left its temporary file; it stays out of the list.
    EXPECT_EQ (filesInFolder().size(), 2) << filesInFolder().joinIntoString (", ");
}
#endif

TEST_F (PresetFolderFiles, ANameThatWouldLookLikeALeftoverIsRefused)
{
    // Saved, it would never be listed: refused like a blank name.
    EXPECT_FALSE (processor.saveUserPreset ("Drone_tempdeadbeef"));
    EXPECT_FALSE (processor.saveUserPreset (" Drone_temp1a2b3c4d\t"));
    EXPECT_TRUE (filesInFolder().isEmpty());

    EXPECT_TRUE (processor.saveUserPreset ("Drone_temp1"));
    EXPECT_EQ (listedNames(), juce::StringArray ("Drone_temp1.xml"));
}

TEST_F (PresetFolderFiles, ControlAndBidiCharactersNeverReachAFileName)
{
    struct Case
    {
        juce::String typed;
        juce::String fileName; // empty: refused, nothing written
    };

    const auto utf8 = [] (const char* text) { return juce::String::fromUTF8 (text); };

    const std::vector<Case> cases {
        { "Night\tWall", "NightWall.xml" },
        { "Wall\n2\r", "Wall2.xml" },
        { "\x1b[31mRed", "[31mRed.xml" },
        { utf8 ("Del\x7f" "ete"), "Delete.xml" },
        { utf8 ("C1\xc2\x85next\xc2\x9f"), "C1next.xml" },                                // U+0085, U+009F
        { utf8 ("\xe2\x80\xae" "evil.exe"), "evil.exe.xml" },                             // U+202E override
        { utf8 ("a\xe2\x80\xaa" "b\xe2\x80\xab" "c\xe2\x80\xac" "d\xe2\x80\xad" "e"), "abcde.xml" }, // U+202A-202D
        { utf8 ("x\xe2\x81\xa6" "y\xe2\x81\xa7" "z\xe2\x81\xa8" "w\xe2\x81\xa9"), "xyzw.xml" },     // isolates U+2066-2069
        { utf8 ("\xe2\x80\x8fmark\xe2\x80\x8e"), "mark.xml" },                            // U+200F, U+200E
        { utf8 ("ar\xd8\x9c" "b"), "arb.xml" },                                           // U+061C
        { utf8 ("  \xe2\x80\xae Wall \x01 "), "Wall.xml" },                               // trimmed once they are gone
        { "\x01\x02", {} },
        { utf8 ("\xe2\x80\xae\xe2\x80\xac"), {} },
        { utf8 (" \xe2\x80\x8f \t "), {} },
        { utf8 ("\xc2\x85 /:"), {} },
        // Letters of every script stay, and so do the joiners emoji need.
        { utf8 ("\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7"), utf8 ("\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7.xml") },
        { utf8 ("Caf\xc3\xa9 \xe5\xa3\x81"), utf8 ("Caf\xc3\xa9 \xe5\xa3\x81.xml") },
        { utf8 ("\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x8e\xa4"), utf8 ("\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x8e\xa4.xml") },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::PrintToString (c.typed.toStdString()));
        SetUp();

        EXPECT_EQ (processor.saveUserPreset (c.typed), c.fileName.isNotEmpty());
        EXPECT_EQ (filesInFolder(), c.fileName.isNotEmpty() ? juce::StringArray (c.fileName) : juce::StringArray());
    }
}

TEST_F (PresetFolderFiles, ListingIsTheSameWhateverOrderTheFolderGivesAndSkipsFolders)
{
    // Many names that differ in case, digits and length, written in a scrambled order.
    juce::StringArray names;
    juce::Random random (7);
    for (int i = 0; i < 300; ++i)
    {
        auto name = juce::String::charToString ((juce::juce_wchar) (random.nextBool() ? 'a' : 'A') + random.nextInt (26))
                    + juce::String (random.nextInt (1000));
        names.addIfNotAlreadyThere (name + ".xml", ! juce::File::areFileNamesCaseSensitive());
    }
    for (const auto& name : names)
        writePreset (name);
    folder.getChildFile ("sub.xml").createDirectory();
    writePreset ("notes.txt");

    // The order compareIgnoreCase gives, ties broken by the exact name.
    names.sort (false);
    std::stable_sort (names.begin(), names.end(), [] (const juce::String& a, const juce::String& b) { return a.compareIgnoreCase (b) < 0; });

    EXPECT_EQ (listedNames(), names);
}
