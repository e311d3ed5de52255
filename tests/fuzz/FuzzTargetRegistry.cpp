/*
 * Holds the fuzz targets that registerTarget appends during static initialisation; targets()
 * returns the list for the corpus replay.
 */
#include "FuzzTargetRegistry.h"

namespace
{
    std::vector<HalcyneFuzz::Target>& registry()
    {
        // Being created on first use, the list exists before any file's registering initialiser
        // reaches it.
        static std::vector<HalcyneFuzz::Target> targets;
        return targets;
    }
}

namespace HalcyneFuzz
{
    bool registerTarget (const char* name, Entry entry)
    {
        registry().push_back ({ name, entry });
        return true;
    }

    const std::vector<Target>& targets()
    {
        return registry();
    }
}
