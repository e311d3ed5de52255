/*
 * Runs SettingsFileCheck::check on a settings file inside a fresh temporary folder and checks its
 * three outcomes. The outcome is readable when the file is absent or holds the good sample,
 * movedAside when the file is damaged or is not a regular file, and leftInPlace when the move
 * cannot be made. Each test writes raw bytes, runs the check under a five-second deadline so a
 * hang fails instead of blocking, and then compares the settings path and its .damaged sibling
 * byte for byte. SetUp must create the folder before any test writes, and TearDown deletes it with
 * everything inside.
 */
#include "SettingsFileCheck.h"
#include "support/Deadline.h"

#include <gtest/gtest.h>

#if ! JUCE_WINDOWS
 #include <sys/stat.h>
#endif

using namespace std::chrono_literals;

namespace
{
    class SettingsFileCheckTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // getNonexistentChildFile picks an unused name, so separate runs never share a folder.
            folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("settings-check", "");
            ASSERT_TRUE (folder.createDirectory());
        }

        void TearDown() override { folder.deleteRecursively(); }

        juce::File write (const std::string& bytes) const
        {
            // EXPECT rather than ASSERT, so a failed write is reported while the helper still
            // returns the path.
            EXPECT_TRUE (settings().replaceWithData (bytes.data(), bytes.size()));
            return settings();
        }

        static std::string bytesOf (const juce::File& file)
        {
            juce::MemoryBlock content;
            EXPECT_TRUE (file.loadFileAsData (content));
            // Copies exactly the loaded size into the string, so trailing newlines and any zero
            // bytes take part in the comparison.
            return { static_cast<const char*> (content.getData()), content.getSize() };
        }

        SettingsFileCheck::Outcome checkWithinDeadline() const
        {
            // finishWithin fails the test if the check has not returned within 5 s.
            return finishWithin (5s, "checking the settings file", [this] { return SettingsFileCheck::check (settings()); });
        }

        juce::File settings() const { return folder.getChildFile ("Halcyne Veyra.settings"); }
        juce::File damaged() const { return folder.getChildFile ("Halcyne Veyra.settings.damaged"); }

        juce::File folder;
    };

    const std::string goodSettings = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n"
                                     "  <VALUE name=\"windowX\" val=\"120\"/>\n</PROPERTIES>\n";
    // The tests expect the check to judge this content damaged; moved bytes are compared against
    // this exact string.
    const std::string damagedSettings = "<PROPERTIES><VALUE name=\"audioSetup\" val=\"&lt;a&gt;&lt;?a?&gt;x&lt;/a&gt;\"/></PROPERTIES>";
}

TEST_F (SettingsFileCheckTest, NothingThereIsNothingToDo)
{
    EXPECT_EQ (checkWithinDeadline(), SettingsFileCheck::Outcome::readable);
    // A missing file must not lead the check to create anything in the folder.
    EXPECT_TRUE (folder.findChildFiles (juce::File::findFilesAndDirectories, false).isEmpty());
}

TEST_F (SettingsFileCheckTest, GoodFileStaysByteForByte)
{
    write (goodSettings);
    const auto modified = settings().getLastModificationTime();

    EXPECT_EQ (checkWithinDeadline(), SettingsFileCheck::Outcome::readable);
    EXPECT_EQ (bytesOf (settings()), goodSettings);
    // An unchanged modification time shows the check read the good file without rewriting it.
    EXPECT_EQ (settings().getLastModificationTime(), modified);
    EXPECT_FALSE (damaged().exists());
}

TEST_F (SettingsFileCheckTest, DamagedFileIsMovedAsideWithItsBytesAndReplacesAnOlderOne)
{
    // A stale .damaged file is already in place, and the move must replace it.
    damaged().replaceWithText ("older damaged file");
    write (damagedSettings);

    EXPECT_EQ (checkWithinDeadline(), SettingsFileCheck::Outcome::movedAside);
    EXPECT_FALSE (settings().exists());
    EXPECT_EQ (bytesOf (damaged()), damagedSettings);

    // The next start finds nothing to complain about.
    EXPECT_EQ (checkWithinDeadline(), SettingsFileCheck::Outcome::readable);
    // A later check leaves the moved file exactly as it was.
    EXPECT_EQ (bytesOf (damaged()), damagedSettings);
}

TEST_F (SettingsFileCheckTest, WhatIsNoFileIsMovedAsideToo)
{
    // A directory at the settings path, with a file inside, must be moved aside whole, contents
    // included.
    ASSERT_TRUE (settings().createDirectory());
    ASSERT_TRUE (settings().getChildFile ("inside").replaceWithText ("kept"));

    EXPECT_EQ (checkWithinDeadline(), SettingsFileCheck::Outcome::movedAside);
    EXPECT_FALSE (settings().exists());
    EXPECT_EQ (damaged().getChildFile ("inside").loadFileAsString(), "kept");

   #if ! JUCE_WINDOWS
    // A FIFO would block a reader for good, and a copy too.
    ASSERT_TRUE (damaged().deleteRecursively());
    // The check must still return within the deadline and move the FIFO aside.
    ASSERT_EQ (mkfifo (settings().getFullPathName().toRawUTF8(), 0600), 0);
    EXPECT_EQ (checkWithinDeadline(), SettingsFileCheck::Outcome::movedAside);
    EXPECT_FALSE (settings().exists());
    struct stat info {};
    // lstat inspects the moved entry itself, so S_ISFIFO confirms the FIFO was renamed rather than
    // copied into a regular file.
    ASSERT_EQ (lstat (damaged().getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_TRUE (S_ISFIFO (info.st_mode));
   #endif
}

TEST_F (SettingsFileCheckTest, FileThatCannotBeMovedIsLeftAlone)
{
    // A folder that holds files is never removed to make room.
    ASSERT_TRUE (damaged().createDirectory());
    // A folder that holds a file at the .damaged path stands in the way of the move.
    ASSERT_TRUE (damaged().getChildFile ("older").replaceWithText ("kept"));
    write (damagedSettings);

    EXPECT_EQ (checkWithinDeadline(), SettingsFileCheck::Outcome::leftInPlace);
    // On leftInPlace the damaged bytes stay unchanged at the settings path, and the blocking
    // folder keeps its file.
    EXPECT_EQ (bytesOf (settings()), damagedSettings);
    EXPECT_EQ (damaged().getChildFile ("older").loadFileAsString(), "kept");
}
