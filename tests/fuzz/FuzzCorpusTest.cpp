// The fuzz targets' corpora, replayed: every file of corpus/<target>/ goes to its
// target once. Cheap enough for every test run, and what fuzzing found stays found.

#include "FuzzTargetRegistry.h"
#include "support/Deadline.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

// Sorting both lists case-sensitively makes the comparison independent of directory listing and
// registration order, so a missing or extra corpus folder or target shows up as a difference
// between the two lists.
TEST (FuzzCorpus, EveryTargetReadsEachFileOfItsCorpus)
{
    const auto corpus = juce::File (HALCYNE_SOURCE_DIR).getChildFile ("tests/fuzz/corpus");
    ASSERT_TRUE (corpus.isDirectory()) << corpus.getFullPathName();

    juce::StringArray folders, targets;

    for (const auto& folder : corpus.findChildFiles (juce::File::findDirectories, false))
        folders.add (folder.getFileName());

    for (const auto& target : HalcyneFuzz::targets())
        targets.add (target.name);

    folders.sort (false);
    targets.sort (false);
    EXPECT_EQ (folders, targets) << "each target needs a corpus folder of its name, and each folder a target";

    for (const auto& target : HalcyneFuzz::targets())
    {
        const auto files = corpus.getChildFile (target.name).findChildFiles (juce::File::findFiles, false);
        // An empty folder would leave its target untested, so it fails here while the loop still
        // goes on to the other targets.
        EXPECT_FALSE (files.isEmpty()) << target.name;

        for (const auto& file : files)
        {
            SCOPED_TRACE (target.name + juce::String ("/") + file.getFileName());
            juce::MemoryBlock input;
            // ASSERT ends the whole test at the first file that cannot be loaded.
            ASSERT_TRUE (file.loadFileAsData (input));

            // Each call runs under finishWithin with a ten-second limit and a label naming the
            // target and file; a failed FUZZ_EXPECT inside the target aborts the whole test
            // process instead of failing only this file.
            finishWithin (10s, std::string (target.name) + " reading " + file.getFileName().toStdString(), [&]
            {
                target.entry (static_cast<const std::uint8_t*> (input.getData()), input.getSize());
                return true;
            });
        }
    }
}
