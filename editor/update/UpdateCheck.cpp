#include "UpdateCheck.h"

#include "HalcyneAudioProcessorEditor.h"
#include "StrictText.h"

#include <atomic>
#include <string>

namespace
{
    juce::String& siteUrl()
    {
        static juce::String url { HALCYNE_SITE_URL };
        return url;
    }

    std::atomic<int> checksInFlight { 0 };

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

    /** A version piece's leading integer as JUCE's getIntValue finds it (blanks
        skipped, an optional minus, then digits), kept as text so that no length
        can overflow. */
    struct VersionNumber
    {
        bool negative = false;
        std::string digits; // without leading zeros; empty for 0

        explicit VersionNumber (const juce::String& piece)
        {
            auto p = piece.getCharPointer().findEndOfWhitespace();
            negative = (*p == '-');

            if (negative)
                ++p;

            for (; *p >= '0' && *p <= '9'; ++p)
                if (! digits.empty() || *p != '0')
                    digits += (char) *p;

            negative = negative && ! digits.empty();
        }

        /** Negative, zero or positive as a is below, equal to or above b. */
        static int compare (const VersionNumber& a, const VersionNumber& b)
        {
            if (a.negative != b.negative)
                return a.negative ? -1 : 1;

            const int magnitude = a.digits.size() != b.digits.size() ? (a.digits.size() < b.digits.size() ? -1 : 1)
                                                                     : a.digits.compare (b.digits);
            return a.negative ? -magnitude : magnitude;
        }
    };
}

namespace UpdateCheck
{
    juce::String getSiteUrl()
    {
        return siteUrl();
    }

    juce::URL getVersionFileUrl()
    {
        return juce::URL (getSiteUrl() + "/downloads/hx-version.json");
    }

    juce::URL getProductPageUrl()
    {
        return juce::URL (getSiteUrl() + "/products/halcyne");
    }

    juce::String fetchVersionText (const juce::URL& url)
    {
        int statusCode = 0;
        const auto options = juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inAddress)
                                 .withConnectionTimeoutMs (connectionTimeoutMs)
                                 .withStatusCode (&statusCode);

        auto stream = url.createInputStream (options);

        // An error page may hold anything, even a version: only a success counts.
        if (stream == nullptr || statusCode < 200 || statusCode > 299)
            return {};

        // One byte past the cap tells an oversized body from one of exactly the cap.
        juce::MemoryBlock body;
        stream->readIntoMemoryBlock (body, (ssize_t) maxVersionFileBytes + 1);
        stream.reset();

        if (body.getSize() > (size_t) maxVersionFileBytes
             || ! StrictText::isValidUtf8 (body.getData(), body.getSize())
             || ! isSafeForJsonReader (static_cast<const char*> (body.getData()), body.getSize()))
            return {};

        const auto parsed = juce::JSON::parse (juce::String::createStringFromData (body.getData(), (int) body.getSize()));
        if (! parsed.isObject())
            return {};

        // A \u escape can name a lone surrogate, which JUCE turns into invalid UTF-8.
        const auto version = parsed.getProperty ("version", juce::var (juce::String())).toString();
        return StrictText::isValidUtf8 (version.toRawUTF8(), version.getNumBytesAsUTF8()) ? version : juce::String();
    }

    int compareVersions (const juce::String& candidate, const juce::String& reference)
    {
        const auto candidatePieces = juce::StringArray::fromTokens (candidate, ".", "");
        const auto referencePieces = juce::StringArray::fromTokens (reference, ".", "");
        const int count = juce::jmax (candidatePieces.size(), referencePieces.size());

        for (int i = 0; i < count; ++i)
        {
            // StringArray's operator[] gives an empty string past the end, which reads as 0.
            const auto order = VersionNumber::compare (VersionNumber (candidatePieces[i]), VersionNumber (referencePieces[i]));
            if (order != 0)
                return order > 0 ? 1 : -1;
        }

        return 0;
    }

    bool isNewerThanCurrent (const juce::String& versionText)
    {
        return versionText.isNotEmpty() && compareVersions (versionText, currentVersion) > 0;
    }

    ResultMessage describeResult (bool newer, const juce::String& versionText)
    {
        if (newer)
            return { "Update available",
                     "Halcyne v" + versionText + " is out (you have v" + currentVersion + "). Open the product page to grab it." };

        return { "Up to date", juce::String ("You're on the latest Halcyne (v") + currentVersion + ")." };
    }

    namespace TestSeams
    {
        void setSiteUrl (const juce::String& newSiteUrl)
        {
            siteUrl() = newSiteUrl;
        }

        int getNumChecksInFlight()
        {
            return checksInFlight.load();
        }
    }
}

void HalcyneAudioProcessorEditor::checkForUpdates (bool userInitiated)
{
    const juce::Component::SafePointer<HalcyneAudioProcessorEditor> editor (this);
    const auto versionFile = UpdateCheck::getVersionFileUrl();

    ++checksInFlight;
    if (! juce::Thread::launch ([editor, userInitiated, versionFile] { fetchLatestVersion (editor, userInitiated, versionFile); }))
        --checksInFlight;
}

// Worker thread: never touches the editor, it only hands the safe pointer back
// to the message thread, where editors are deleted.
void HalcyneAudioProcessorEditor::fetchLatestVersion (juce::Component::SafePointer<HalcyneAudioProcessorEditor> editor,
                                                      bool userInitiated,
                                                      const juce::URL& versionFile)
{
    const auto versionText = UpdateCheck::fetchVersionText (versionFile);

    juce::MessageManager::callAsync ([editor, userInitiated, versionText]
    {
        if (auto* target = editor.getComponent())
            target->showUpdateResult (versionText, userInitiated);
    });

    --checksInFlight;
}

void HalcyneAudioProcessorEditor::showUpdateResult (const juce::String& versionText, bool userInitiated)
{
    const bool newer = UpdateCheck::isNewerThanCurrent (versionText);

    latestVersion = versionText;
    updateAvailable = newer;
    repaint();

    if (userInitiated)
    {
        const auto box = UpdateCheck::describeResult (newer, versionText);
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::InfoIcon, box.title, box.message, "OK", nullptr, nullptr);
    }
}
