#include "FuzzTarget.h"
#include "VersionAnswer.h"

HALCYNE_FUZZ_TARGET ("VersionAnswer")
{
    const auto version = UpdateCheck::readVersionAnswer (data, size);

    // Whatever a server sends, only a plain version can come out to be shown.
    FUZZ_EXPECT (version.isEmpty()
                 || (version.length() <= UpdateCheck::maxVersionLength && version.containsOnly ("0123456789.")));
}
