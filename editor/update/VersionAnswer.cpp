#include "VersionAnswer.h"

#include "StrictText.h"

#include <cstring>

namespace
{
    /** Deepest nesting of objects and arrays accepted in a version file; a real one is one level deep. */
    constexpr int maxJsonDepth = 16;

    /** Longest run of digits accepted outside strings: JUCE's JSON reader
        overflows its integer and exponent arithmetic on longer ones. */
    constexpr int maxJsonDigitRun = 9;

    /** True when JUCE's JSON reader can take the text safely: objects and arrays
        nest at most maxJsonDepth deep (its recursion overflows the stack
        otherwise) and no number has more than maxJsonDigitRun digits in a row. */
    bool isSafeForJsonReader (const char* text, size_t numBytes) noexcept
    {
        int depth = 0, digitRun = 0;
        bool inString = false, escaped = false;
        char quote = 0;

        for (size_t i = 0; i < numBytes; ++i)
        {
            const char c = text[i];

            if (inString)
            {
                if (escaped)                escaped = false;
                else if (c == '\\')         escaped = true;
                else if (c == quote)        inString = false;
                continue;
            }

            digitRun = (c >= '0' && c <= '9') ? digitRun + 1 : 0;

            if (digitRun > maxJsonDigitRun)
                return false;

            if (c == '"' || c == '\'')
            {
                inString = true;
                quote = c;
            }
            else if (c == '{' || c == '[')
            {
                if (++depth > maxJsonDepth)
                    return false;
            }
            else if (c == '}' || c == ']')
            {
                --depth;
            }
        }

        return true;
    }

    /** 1 to maxVersionLength ASCII digits and dots. */
    bool isPlainVersion (const juce::String& version)
    {
        return version.isNotEmpty() && version.length() <= UpdateCheck::maxVersionLength
               && version.containsOnly ("0123456789.");
    }
}

namespace UpdateCheck
{
    juce::String readVersionAnswer (const void* body, size_t numBytes)
    {
        const auto* text = static_cast<const char*> (body);

        if (text == nullptr || numBytes > (size_t) maxVersionFileBytes
             || ! StrictText::isValidUtf8 (text, numBytes)
             || ! isSafeForJsonReader (text, numBytes))
            return {};

        // A byte order mark is skipped here: JUCE's createStringFromData, which
        // would skip it too, reads a byte past a body that holds nothing else.
        if (numBytes >= 3 && std::memcmp (text, "\xef\xbb\xbf", 3) == 0)
        {
            text += 3;
            numBytes -= 3;
        }

        const auto parsed = juce::JSON::parse (juce::String::fromUTF8 (text, (int) numBytes));
        if (! parsed.isObject())
            return {};

        // Only what can be a version is ever shown: no letters, signs, blanks,
        // control or bidi characters, and nothing long enough to stretch a menu.
        const auto version = parsed.getProperty ("version", juce::var (juce::String())).toString();
        return isPlainVersion (version) ? version : juce::String();
    }
}
