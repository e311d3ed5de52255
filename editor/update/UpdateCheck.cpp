#include "UpdateCheck.h"

#include "HalcyneAudioProcessorEditor.h"

#include <atomic>

namespace
{
    juce::String& siteUrl()
    {
        static juce::String url { HALCYNE_SITE_URL };
        return url;
    }

    std::atomic<int> checksInFlight { 0 };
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
        const auto options = juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inAddress)
                                 .withConnectionTimeoutMs (connectionTimeoutMs);

        auto stream = url.createInputStream (options);
        if (stream == nullptr)
            return {};

        // One byte past the cap tells an oversized body from one of exactly the cap.
        juce::MemoryBlock body;
        stream->readIntoMemoryBlock (body, (ssize_t) maxVersionFileBytes + 1);
        stream.reset();

        if (body.getSize() > (size_t) maxVersionFileBytes)
            return {};

        const auto parsed = juce::JSON::parse (juce::String::createStringFromData (body.getData(), (int) body.getSize()));
        if (! parsed.isObject())
            return {};

        return parsed.getProperty ("version", juce::var (juce::String())).toString();
    }

    int compareVersions (const juce::String& candidate, const juce::String& reference)
    {
        const auto candidatePieces = juce::StringArray::fromTokens (candidate, ".", "");
        const auto referencePieces = juce::StringArray::fromTokens (reference, ".", "");
        const int count = juce::jmax (candidatePieces.size(), referencePieces.size());

        for (int i = 0; i < count; ++i)
        {
            // StringArray's operator[] gives an empty string past the end, which reads as 0.
            const int a = candidatePieces[i].getIntValue();
            const int b = referencePieces[i].getIntValue();
            if (a != b)
                return a > b ? 1 : -1;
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
