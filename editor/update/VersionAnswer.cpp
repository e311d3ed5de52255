#include "VersionAnswer.h"

#include "StrictText.h"

#include <cstring>

namespace
{
    /** Deepest nesting of objects and arrays accepted in a version file; a real one is one level deep. */
    constexpr int maxJsonDepth = 16;

    /** Longest run of digits accepted in a number: JUCE's JSON reader overflows its
        integer and exponent arithmetic on longer ones. */
    constexpr int maxJsonDigitRun = 9;

    /** Checks that a text is exactly one JSON value as RFC 8259 writes it, blanks
        around it allowed, nested at most maxJsonDepth deep and with no number of
        more than maxJsonDigitRun digits in a row. JUCE's JSON reader trusts its
        input (it recurses without limit, reads whatever follows a minus as a
        number's first digit, and overflows on long numbers); given only such text
        it reads safely. The grammar, not that reader's quirks, decides. */
    class StrictJson
    {
    public:
        StrictJson (const char* text, size_t numBytes) noexcept : p (text), end (text + numBytes) {}

        bool isOneValue() noexcept
        {
            skipBlanks();
            if (! value (0))
                return false;

            skipBlanks();
            return p == end;
        }

    private:
        bool value (int depth) noexcept
        {
            if (p == end)
                return false;

            switch (*p)
            {
                case '{': return container (depth + 1, '}', true);
                case '[': return container (depth + 1, ']', false);
                case '"': return string();
                case 't': return literal ("true");
                case 'f': return literal ("false");
                case 'n': return literal ("null");
                default:  return number();
            }
        }

        /** An object (members "name": value) or an array (values), from its opening bracket. */
        bool container (int depth, char closing, bool members) noexcept
        {
            if (depth > maxJsonDepth)
                return false;

            ++p;
            skipBlanks();

            if (accept (closing))
                return true;

            for (;;)
            {
                skipBlanks();

                if (members)
                {
                    if (p == end || *p != '"' || ! string())
                        return false;

                    skipBlanks();

                    if (! accept (':'))
                        return false;

                    skipBlanks();
                }

                if (! value (depth))
                    return false;

                skipBlanks();

                if (accept (closing))
                    return true;

                if (! accept (','))
                    return false;
            }
        }

        bool string() noexcept
        {
            ++p; // the opening quote

            while (p != end)
            {
                const auto c = (unsigned char) *p++;

                if (c == '"')
                    return true;

                if (c < 0x20)
                    return false;

                if (c == '\\')
                {
                    if (p == end)
                        return false;

                    const char escaped = *p++;

                    if (escaped == 'u')
                    {
                        for (int i = 0; i < 4; ++i)
                            if (p == end || juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (unsigned char) *p++) < 0)
                                return false;
                    }
                    else if (escaped == 0 || std::strchr ("\"\\/bfnrt", escaped) == nullptr)
                    {
                        return false;
                    }
                }
            }

            return false;
        }

        bool number() noexcept
        {
            accept ('-');

            // No leading zeros: "0" or a digit from 1 on, then any.
            if (p != end && *p == '0')
                ++p;
            else if (! digits())
                return false;

            if (accept ('.') && ! digits())
                return false;

            if (accept ('e') || accept ('E'))
            {
                if (! accept ('+'))
                    accept ('-');

                return digits();
            }

            return true;
        }

        /** One to maxJsonDigitRun digits. */
        bool digits() noexcept
        {
            int count = 0;

            for (; p != end && *p >= '0' && *p <= '9'; ++p)
                if (++count > maxJsonDigitRun)
                    return false;

            return count > 0;
        }

        bool literal (const char* word) noexcept
        {
            const auto length = std::strlen (word);

            if ((size_t) (end - p) < length || std::memcmp (p, word, length) != 0)
                return false;

            p += length;
            return true;
        }

        bool accept (char c) noexcept
        {
            if (p == end || *p != c)
                return false;

            ++p;
            return true;
        }

        void skipBlanks() noexcept
        {
            while (p != end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r'))
                ++p;
        }

        const char* p;
        const char* const end;
    };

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

        if (text == nullptr || numBytes > (size_t) maxVersionFileBytes || ! StrictText::isValidUtf8 (text, numBytes))
            return {};

        // A byte order mark is skipped here: JUCE's createStringFromData, which
        // would skip it too, reads a byte past a body that holds nothing else.
        if (numBytes >= 3 && std::memcmp (text, "\xef\xbb\xbf", 3) == 0)
        {
            text += 3;
            numBytes -= 3;
        }

        if (! StrictJson (text, numBytes).isOneValue())
            return {};

        const auto parsed = juce::JSON::parse (juce::String::fromUTF8 (text, (int) numBytes));
        if (! parsed.isObject())
            return {};

        // Only what can be a version is ever shown: no letters, signs, blanks,
        // control or bidi characters, and nothing long enough to stretch a menu.
        const auto version = parsed.getProperty ("version", juce::var (juce::String())).toString();
        return isPlainVersion (version) ? version : juce::String();
    }
}
