/*
 * Checks two input guards against tables of cases. readFiniteNumber must turn a whole string into
 * one finite double, or give nothing. isValidUtf8 must accept a byte range only when it is
 * well-formed UTF-8. Each case goes through the function, and on a mismatch the input is printed.
 */
#include "StrictText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

TEST (StrictText, ReadsOnlyOneCompleteFiniteNumber)
{
    struct Case
    {
        const char* text;
        // An empty optional means the text must be refused.
        std::optional<double> expected;
    };

    // Blanks around the number are allowed, as in " -1e3 ". Anything else left over is refused,
    // and so are hex, doubled signs, a bare exponent, nan, inf and values that overflow or
    // underflow a double. A 29-digit integer that fits is accepted.
    const Case cases[] = {
        { "4.5", 4.5 },
        { " -1e3 ", -1000.0 },
        { "+2", 2.0 },
        { "0.000001", 1.0e-6 },
        { "1.5E2", 150.0 },
        { ".5", 0.5 },
        { "-0", 0.0 },
        { "1e300", 1.0e300 },
        { "", std::nullopt },
        { "   ", std::nullopt },
        { "abc", std::nullopt },
        { "1x", std::nullopt },
        { "1 2", std::nullopt },
        { "0x10", std::nullopt },
        { "--1", std::nullopt },
        { "+-1", std::nullopt },
        { "++1", std::nullopt },
        { "1e", std::nullopt },
        { ".", std::nullopt },
        { "nan", std::nullopt },
        { "inf", std::nullopt },
        { "-infinity", std::nullopt },
        { "1e999", std::nullopt },
        { "1e99999999999", std::nullopt },      // JUCE's reader overflowed its exponent here
        { "-1e99999999999", std::nullopt },
        { "1e-99999999999", std::nullopt },
        { "99999999999999999999999999999", 1.0e29 },
    };

    for (const auto& c : cases)
    {
        const auto read = StrictText::readFiniteNumber (c.text);
        // ASSERT ends the loop on a presence mismatch, so the dereference below never touches an
        // empty result.
        ASSERT_EQ (read.has_value(), c.expected.has_value()) << '"' << c.text << '"';

        if (c.expected)
        {
            // EXPECT_DOUBLE_EQ allows a few units in the last place, so the 29-digit integer
            // compares equal to 1.0e29 after rounding.
            EXPECT_DOUBLE_EQ (*read, *c.expected) << '"' << c.text << '"';
        }
    }
}

TEST (StrictText, AcceptsOnlyWellFormedUtf8)
{
    struct Case
    {
        // std::string keeps embedded zero bytes, which a char pointer would cut off.
        std::string bytes;
        bool valid;
    };

    const Case cases[] = {
        { "", true },
        { "plain ASCII", true },
        { "W\xc3\xa4nde \xe5\xa3\x81 \xf0\x9f\x8e\xb8", true },
        { "\xef\xbb\xbf<a/>", true },                // byte order mark
        { "\xed\x9f\xbf", true },                    // U+D7FF, just below the surrogates
        { "\xf4\x8f\xbf\xbf", true },                // U+10FFFF, the last code point
        { std::string ("a\0b", 3), true },           // zero bytes are valid UTF-8
        { "\x80", false },                           // stray continuation byte
        { "\xc3", false },                           // cut two-byte sequence
        { "\xe2\x82", false },                       // cut three-byte sequence
        { "\xc3\x28", false },                       // continuation byte missing
        { "\xc0\xb1", false },                       // overlong "1"
        { "\xe0\x80\xaf", false },                   // overlong "/"
        { "\xf0\x80\x80\xaf", false },               // overlong "/"
        { "\xed\xa0\x80", false },                   // surrogate U+D800
        { "\xf4\x90\x80\x80", false },               // above U+10FFFF
        { "\xf5\x80\x80\x80", false },
        { "\xff", false },
        { "0\xa3\x93\xa6/>", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (StrictText::isValidUtf8 (c.bytes.data(), c.bytes.size()), c.valid) << testing::PrintToString (c.bytes);
}
