#pragma once

#include <juce_core/juce_core.h>

/** The pieces of the update check that do not need an editor: addresses on the
    maker's web site, fetching the version file, comparing versions and the texts
    of the result boxes. */
namespace UpdateCheck
{
    /** This application's version, compared with the version file's. */
    inline constexpr const char* currentVersion = "1.0.0";

    /** How long the request may take to connect (and, through libcurl's low-speed
        limit, how long the transfer may stall). */
    inline constexpr int connectionTimeoutMs = 4000;

    /** The largest version file body read; a longer one counts as a failed fetch,
        so a wrong or hostile server cannot make the app read without end. */
    inline constexpr int maxVersionFileBytes = 64 * 1024;

    /** Base address of the maker's web site (the build setting HALCYNE_SITE_URL
        unless a test replaced it). Message thread only. */
    juce::String getSiteUrl();

    /** The version file: <site>/downloads/hx-version.json. */
    juce::URL getVersionFileUrl();

    /** The product page opened by the options menu: <site>/products/halcyne. */
    juce::URL getProductPageUrl();

    /** Reads the version file at url and returns its "version" property as text;
        empty on any failure (no answer, an answer other than 2xx, a body longer
        than maxVersionFileBytes or not valid UTF-8, not a JSON object, no
        "version"). Blocks: call it off the message thread. */
    juce::String fetchVersionText (const juce::URL& url);

    /** 1 when candidate is the higher dotted version, -1 when the lower, 0 when they
        are equal; missing trailing pieces count as 0. Pieces compare by their
        leading integers, of any length. */
    int compareVersions (const juce::String& candidate, const juce::String& reference);

    /** True when versionText names a version above currentVersion. */
    bool isNewerThanCurrent (const juce::String& versionText);

    /** Title and message of the box that a requested check shows. */
    struct ResultMessage
    {
        juce::String title;
        juce::String message;
    };

    ResultMessage describeResult (bool newer, const juce::String& versionText);

    /** Test seams: they let tests point the check at a local server and wait for the
        workers they started. Nothing outside the tests calls them. */
    namespace TestSeams
    {
        /** Replaces the base address for the rest of the process. Message thread only. */
        void setSiteUrl (const juce::String& newSiteUrl);

        /** Checks started whose worker has not finished yet. */
        int getNumChecksInFlight();
    }
}
