#pragma once

#include "UpdateCheckWorkers.h"
#include "VersionAnswer.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

/** The pieces of the update check that do not need an editor: addresses on the
    maker's web site, fetching and reading the version file, the check's worker,
    comparing versions and the texts of the result boxes. */
namespace UpdateCheck
{
    /** This application's version, compared with the version file's. */
    inline constexpr const char* currentVersion = "1.0.0";

    /** How long the request may take to connect (and, through libcurl's low-speed
        limit, how long the transfer may stall). */
    inline constexpr int connectionTimeoutMs = 4000;


    /** Base address of the maker's web site (the build setting HALCYNE_SITE_URL
        unless a test replaced it). Message thread only. */
    juce::String getSiteUrl();

    /** The version file: <site>/downloads/hx-version.json. */
    juce::URL getVersionFileUrl();

    /** The product page opened by the options menu: <site>/products/halcyne. */
    juce::URL getProductPageUrl();

    /** A GET of url with the check's timeout, not yet connected. */
    std::unique_ptr<juce::WebInputStream> makeVersionRequest (const juce::URL& url);

    /** Connects request and reads up to maxVersionFileBytes + 1 bytes of its body.
        Blocks: the one step of a check that waits on the network, and the one that
        another thread may cancel (WebInputStream::cancel). */
    juce::MemoryBlock receiveBody (juce::WebInputStream& request);

    /** The version of an answer whose body receiveBody read: empty unless the
        transfer ended without error, the status was 2xx, the body holds every byte
        its Content-Length announced, and readVersionAnswer accepts the body. */
    juce::String versionOfAnswer (juce::WebInputStream& request, const juce::MemoryBlock& body);

    /** All three steps in one: the version that the version file at url names, or
        empty on any failure. Blocks: call it off the message thread. */
    juce::String fetchVersionText (const juce::URL& url);

    /** Called on the message thread with a check's version text (empty when it failed). */
    using ResultCallback = std::function<void (const juce::String& versionText)>;

    /** A check's worker: fetches the version file at versionFile with its request
        cancellable by workers, then posts onResult through workers. */
    void fetchLatestVersion (UpdateCheckWorkers& workers, const juce::URL& versionFile, ResultCallback onResult);

    /** Starts a check of the version file at versionFile on a worker of the shared
        set (UpdateCheckWorkers::getShared); onResult runs on the message thread
        unless the application shuts down first. Returns at once. */
    void startCheck (const juce::URL& versionFile, ResultCallback onResult);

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

        /** Checks started in the shared set whose worker has not finished yet. */
        int getNumChecksInFlight();
    }
}
