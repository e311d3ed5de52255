#include "support/OfflineSite.h"

#include "UpdateCheck.h"

#include <gtest/gtest.h>

// The environment that sets this registers itself from a static initialiser; a
// linker drops such a file when it sits in an archive, and then every editor a
// test opens would ask the build's real site.
TEST (OfflineSite, UpdateChecksOfTheTestBinaryGoToTheOfflineSite)
{
    EXPECT_EQ (UpdateCheck::getSiteUrl(), juce::String (OfflineSite::url));
}
