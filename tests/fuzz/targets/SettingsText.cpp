#include "FuzzTarget.h"
#include "SettingsText.h"
#include "support/JuceSettingsReading.h"

#include <string_view>

// What the reader accepts goes on to JUCE's own XML reader in the stand-alone
// wrapper, so JUCE must read all of it, and promptly (libFuzzer's -timeout
// catches a hang).
HALCYNE_FUZZ_TARGET ("SettingsText")
{
    const std::string_view text { reinterpret_cast<const char*> (data), size };

    if (SettingsText::read (text))
        FUZZ_EXPECT (juceReadsSettings (text));
}
