#include "FuzzTarget.h"
#include "SettingsText.h"

#include <juce_core/juce_core.h>

#include <string_view>

// What the reader accepts goes on to JUCE's own XML reader in the stand-alone
// wrapper: the file, then every value that starts with a tag after blanks. So
// JUCE must read all of that, and promptly (libFuzzer's -timeout catches a hang).
HALCYNE_FUZZ_TARGET ("SettingsText")
{
    const std::string_view text { reinterpret_cast<const char*> (data), size };
    const auto entries = SettingsText::read (text);

    if (! entries)
        return;

    const auto xml = juce::parseXML (juce::String::fromUTF8 (text.data(), (int) text.size()));
    FUZZ_EXPECT (xml != nullptr && xml->hasTagName ("PROPERTIES"));

    for (const auto& entry : *entries)
    {
        const auto start = entry.value.find_first_not_of (" \t\n\v\f\r");

        if (start != std::string::npos && entry.value[start] == '<')
            FUZZ_EXPECT (juce::parseXML (juce::String::fromUTF8 (entry.value.data(), (int) entry.value.size())) != nullptr);
    }
}
