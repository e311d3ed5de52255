#include "UpdateCheck.h"

#include <string>

namespace
{
    juce::String& siteUrl()
    {
        static juce::String url { HALCYNE_SITE_URL };
        return url;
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

    std::unique_ptr<juce::WebInputStream> makeVersionRequest (const juce::URL& url)
    {
        auto request = std::make_unique<juce::WebInputStream> (url, false);
        request->withConnectionTimeout (connectionTimeoutMs);
        return request;
    }

    juce::MemoryBlock receiveBody (juce::WebInputStream& request)
    {
        juce::MemoryBlock body;

        // One byte past the cap tells an oversized body from one of exactly the cap.
        if (request.connect (nullptr))
            request.readIntoMemoryBlock (body, (ssize_t) maxVersionFileBytes + 1);

        return body;
    }

    juce::String versionOfAnswer (juce::WebInputStream& request, const juce::MemoryBlock& body)
    {
        // A transfer that failed part way (the connection closed early, a chunked
        // body cut off) may still have delivered text that reads as a version.
        if (request.isError())
            return {};

        // An error page may hold anything, even a version: only a success counts.
        const auto status = request.getStatusCode();
        if (status < 200 || status > 299)
            return {};

        const auto announcedBytes = request.getTotalLength();
        if (announcedBytes >= 0 && (juce::uint64) announcedBytes != (juce::uint64) body.getSize())
            return {};

        return readVersionAnswer (body.getData(), body.getSize());
    }

    juce::String fetchVersionText (const juce::URL& url)
    {
        const auto request = makeVersionRequest (url);
        const auto body = receiveBody (*request);
        return versionOfAnswer (*request, body);
    }

    void fetchLatestVersion (UpdateCheckWorkers& workers, const juce::URL& versionFile, ResultCallback onResult)
    {
        juce::String versionText;
        const auto request = makeVersionRequest (versionFile);

        if (workers.track (*request))
        {
            const auto body = receiveBody (*request);

            // close() may cancel the request only while it is tracked; what the
            // request answers is read after that, never while a cancel runs.
            workers.untrack (*request);
            versionText = versionOfAnswer (*request, body);
        }

        workers.postToMessageThread ([onResult = std::move (onResult), versionText] { onResult (versionText); });
    }

    void startCheck (const juce::URL& versionFile, ResultCallback onResult)
    {
        // The set keeps itself alive while its worker runs.
        const auto workers = UpdateCheckWorkers::getShared();
        workers->launch ([&workers = *workers, versionFile, onResult = std::move (onResult)]
        {
            fetchLatestVersion (workers, versionFile, onResult);
        });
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
            return UpdateCheckWorkers::getShared()->getNumRunning();
        }
    }
}
