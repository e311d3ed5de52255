/*
 * Tests SettingsText::read on settings files. It must read every kind of value JUCE's
 * PropertiesFile writes in XML form and accept variants that JUCE also reads. It must refuse
 * damaged, oversized, too deep or unexpected markup. Small helpers build the texts: properties
 * wraps entries in a PROPERTIES root, value makes one VALUE line, and nested makes chains of tags,
 * raw or escaped. Every read runs under finishWithin, so a reader that hangs fails instead of
 * stalling the run. Each accepted text is also handed to juceReadsSettings under the same limit.
 */
#include "SettingsText.h"
#include "StrictXml.h"
#include "support/Deadline.h"
#include "support/JuceSettingsReading.h"

#include <juce_data_structures/juce_data_structures.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace
{
    /** A settings file as JUCE's wrapper writes it: every kind of value it stores. */
    std::string writtenByJuce (juce::PropertiesFile::StorageFormat format = juce::PropertiesFile::storeAsXML)
    {
        // The temporary file is read back and then deleted, so each call leaves no file behind.
        const auto file = juce::File::createTempFile (".settings");
        {
            juce::PropertiesFile::Options options;
            options.storageFormat = format;
            // The inner scope ends the PropertiesFile before the file is read. The explicit save()
            // is what must have written it.
            juce::PropertiesFile settings (file, options);

            // Stores an XmlElement whose attribute holds &, quotes and angle brackets. This checks
            // that a stored XML value comes back as XML text with its escaping undone.
            juce::XmlElement deviceSetup ("DEVICESETUP");
            deviceSetup.setAttribute ("deviceType", "ALSA");
            deviceSetup.setAttribute ("audioOutputDeviceName", "Speakers & \"Monitors\" <2>");
            deviceSetup.setAttribute ("audioDeviceRate", 48000.0);
            deviceSetup.createNewChildElement ("MIDIINPUT")->setAttribute ("identifier", "midi 1");

            settings.setValue ("audioSetup", &deviceSetup);
            settings.setValue ("shouldMuteInput", true);
            settings.setValue ("filterState", juce::MemoryBlock ("\x56\x43\x32\x21 state", 10).toBase64Encoding());
            settings.setValue ("windowX", 120);
            settings.setValue ("lastStateFile", "/home/me/a & <b> \"c\".state");
            EXPECT_TRUE (settings.save());
        }

        juce::MemoryBlock content;
        EXPECT_TRUE (file.loadFileAsData (content));
        file.deleteFile();
        // The string is built from pointer and size, so the binary format's bytes, zeros included,
        // are kept whole.
        return { static_cast<const char*> (content.getData()), content.getSize() };
    }

    std::string properties (const std::string& content)
    {
        // Content goes in raw, so callers decide what is escaped.
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n" + content + "\n</PROPERTIES>\n";
    }

    std::string value (const std::string& name, const std::string& escapedValue)
    {
        // escapedValue is inserted verbatim. Callers must write &lt;, &amp; and &quot; themselves,
        // which lets tests place references or markup exactly.
        return "  <VALUE name=\"" + name + "\" val=\"" + escapedValue + "\"/>";
    }

    std::string nested (const std::string& tag, int levels, bool escaped)
    {
        // For example, nested ("a", 2, false) gives "<a><a></a></a>". With escaped set, the same
        // chain uses &lt; and &gt;, so it can sit inside a val attribute as an XML string.
        const std::string open = escaped ? "&lt;" : "<", close = escaped ? "&gt;" : ">";
        std::string text;

        for (int i = 0; i < levels; ++i)
            text += open + tag + close;

        for (int i = 0; i < levels; ++i)
            text += open + "/" + tag + close;

        return text;
    }

    void expectJuceReadsItSafely (const std::string& text)
    {
        EXPECT_TRUE (finishWithin (5s, "JUCE reading an accepted settings text", [&] { return juceReadsSettings (text); }));
    }

    std::optional<SettingsText::Entries> readWithinDeadline (const std::string& text, const std::string& what)
    {
        return finishWithin (5s, "reading " + what, [&] { return SettingsText::read (text); });
    }

    // Returns the first entry with that name. If the name is missing, the failure is recorded and
    // an empty string is returned, so the other checks still run.
    std::string valueOf (const SettingsText::Entries& entries, const std::string& name)
    {
        for (const auto& entry : entries)
            if (entry.name == name)
                return entry.value;

        ADD_FAILURE() << "no " << name;
        return {};
    }
}

TEST (SettingsText, ReadsWhatJuceWritesWithEveryValue)
{
    const auto text = writtenByJuce();
    const auto entries = SettingsText::read (text);
    ASSERT_TRUE (entries.has_value()) << text;
    // Five values were set in writtenByJuce; none may be lost or added.
    ASSERT_EQ (entries->size(), 5u);

    // A value that JUCE stores as XML comes back as its XML text.
    const auto deviceSetup = juce::parseXML (valueOf (*entries, "audioSetup"));
    // ASSERT stops before deviceSetup is dereferenced when the text is not XML.
    ASSERT_NE (deviceSetup, nullptr);
    EXPECT_EQ (deviceSetup->getStringAttribute ("audioOutputDeviceName"), "Speakers & \"Monitors\" <2>");
    EXPECT_EQ (deviceSetup->getChildByName ("MIDIINPUT")->getStringAttribute ("identifier"), "midi 1");

    // A bool is stored as "1", and an int as its decimal text.
    EXPECT_EQ (valueOf (*entries, "shouldMuteInput"), "1");
    EXPECT_EQ (valueOf (*entries, "windowX"), "120");
    EXPECT_EQ (valueOf (*entries, "lastStateFile"), "/home/me/a & <b> \"c\".state");
    EXPECT_EQ (valueOf (*entries, "filterState"), juce::MemoryBlock ("\x56\x43\x32\x21 state", 10).toBase64Encoding().toStdString());

    expectJuceReadsItSafely (text);
}

TEST (SettingsText, AcceptsWhatJuceReadsSafely)
{
    // The depth cases use maxDepth - 2 because PROPERTIES and VALUE add two levels, which puts the
    // innermost tag exactly at the limit. The state block prefix "N." is accepted up to N equal to
    // StrictXml::maxBytes.
    const std::vector<std::pair<const char*, std::string>> cases {
        { "another encoding declared", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><PROPERTIES>" + value ("x", "\xc3\xa9") + "</PROPERTIES>" },
        { "tags in another case", "<properties><value name=\"x\" val=\"1\"/></properties>" },
        { "a byte order mark", "\xef\xbb\xbf" + properties (value ("x", "1")) },
        { "references in a value", properties (value ("x", "a &amp; b &#65; &#x1F3B8; &lt;")) },
        { "no values", "<PROPERTIES/>" },
        { "a value without a name", properties (value ("", "1")) },
        { "a state block without a size", properties (value ("filterState", "abc")) },
        { "a state block of the largest size", properties (value ("filterState", std::to_string (StrictXml::maxBytes) + ".abc")) },
        { "a stored XML value as deep as allowed", properties ("<VALUE name=\"audioSetup\">" + nested ("a", StrictXml::maxDepth - 2, false) + "</VALUE>") },
        { "an XML string value as deep as allowed", properties (value ("audioSetup", nested ("a", StrictXml::maxDepth - 2, true))) },
        { "an XML string value after blanks", properties (value ("audioSetup", "&#10; &lt;DEVICESETUP deviceType=&quot;ALSA&quot;/&gt;")) },
    };

    for (const auto& [name, text] : cases)
    {
        SCOPED_TRACE (name);
        EXPECT_TRUE (readWithinDeadline (text, name).has_value()) << text;
        expectJuceReadsItSafely (text);
    }
}

TEST (SettingsText, RefusesDamagedOrHostileFiles)
{
    const auto good = writtenByJuce();
    // The padding makes the text exactly StrictXml::maxBytes + 1 bytes long, one over the cap.
    std::string overCap = properties (value ("pad", ""));
    overCap.insert (overCap.size() - 16, StrictXml::maxBytes + 1 - overCap.size(), ' ');

    // Each case must be refused within the deadline. The depth cases pass maxDepth - 1, one level
    // past the count accepted above. The state block cases refuse a size prefix that is negative,
    // over the cap, huge or preceded by a blank.
    const std::vector<std::pair<const char*, std::string>> cases {
        { "empty", "" },
        { "blanks only", " \n" },
        { "truncated", good.substr (0, good.size() / 2) },
        { "not XML", "windowX=120\n" },
        { "JUCE's binary settings format", writtenByJuce (juce::PropertiesFile::storeAsBinary) },
        { "invalid UTF-8", properties (value ("lastStateFile", "/home/\xe9t\xe9")) },
        { "a zero byte", properties (value ("x", "1")) + std::string (1, '\0') },
        { "another root", "<SETTINGS><VALUE name=\"x\" val=\"1\"/></SETTINGS>" },
        { "larger than the cap", overCap },
        { "a DOCTYPE", "<!DOCTYPE PROPERTIES [<!ENTITY e \"1\">]>" + properties (value ("x", "&e;")) },
        { "100,000 levels deep", properties ("<VALUE name=\"x\">" + nested ("a", 100000, false) + "</VALUE>") },
        { "one level deeper than allowed", properties ("<VALUE name=\"x\">" + nested ("a", StrictXml::maxDepth - 1, false) + "</VALUE>") },
        { "a processing instruction followed by text", "<PROPERTIES><?a?>x</PROPERTIES>" },
        { "a non-ASCII tag name", properties ("<VALUE name=\"x\"><\xc3\xa9/></VALUE>") },
        { "a non-ASCII attribute name", properties ("<VALUE name=\"x\" v\xc3\xa9=\"1\"/>") },
        { "an XML string value with a processing instruction and text", properties (value ("audioSetup", "&lt;a&gt;&lt;?a?&gt;x&lt;/a&gt;")) },
        { "an XML string value under another name", properties (value ("lastStateFile", "&lt;a&gt;&lt;?a?&gt;x&lt;/a&gt;")) },
        { "an XML string value after blanks", properties (value ("audioSetup", "&#10; &lt;a&gt;&lt;!-- x --&gt;&lt;/a&gt;")) },
        { "an XML string value 50,000 levels deep", properties (value ("audioSetup", nested ("a", 50000, true))) },
        { "an XML string value one level deeper than allowed", properties (value ("audioSetup", nested ("a", StrictXml::maxDepth - 1, true))) },
        { "an XML string value cut short", properties (value ("audioSetup", "&lt;DEVICESETUP deviceType=&quot;ALSA")) },
        { "an XML string value with a DOCTYPE", properties (value ("audioSetup", "&lt;!DOCTYPE a&gt;&lt;a/&gt;")) },
        { "an XML string value with text", properties (value ("audioSetup", "&lt;a&gt;x&lt;/a&gt;")) },
        { "a state block of negative size", properties (value ("filterState", "-1.abc")) },
        { "a state block larger than the cap", properties (value ("filterState", std::to_string (StrictXml::maxBytes + 1) + ".abc")) },
        { "a state block of two billion bytes", properties (value ("filterState", "2000000000.abc")) },
        { "a state block size after a blank", properties (value ("filterState", " 5.abc")) },
    };

    for (const auto& [name, text] : cases)
    {
        SCOPED_TRACE (name);
        EXPECT_FALSE (readWithinDeadline (text, name).has_value());
    }
}

TEST (SettingsText, RefusesMarkupThatJuceNeverWrites)
{
    struct Markup
    {
        const char* name;
        std::string text;
        // Set for references, which are the only markup accepted, and only inside an attribute
        // value.
        bool isReference;
    };

    const Markup markups[] = {
        { "a processing instruction", "<?a?>", false },
        { "a comment", "<!-- c -->", false },
        { "a CDATA section", "<![CDATA[c]]>", false },
        { "an entity reference", "&amp;", true },
        { "a character reference", "&#65;", true },
        { "a reference to a blank", "&#32;", true },
    };

    // first is left unclosed, so each placement can end it as an empty element or give it content.
    const std::string first = R"(<VALUE name="windowX" val="1")", second = R"(<VALUE name="windowY" val="2"/>)";

    for (const auto& markup : markups)
    {
        for (const bool withText : { false, true })
        {
            // Each markup is tried alone and again between letters. The second run checks that
            // surrounding text does not change the verdict.
            const auto piece = withText ? "x" + markup.text + "y" : markup.text;
            const auto name = std::string (markup.name) + (withText ? " between text" : "");

            // Only references inside an attribute value are what JUCE writes itself.
            const std::vector<std::tuple<std::string, std::string, bool>> placed {
                { name + " before the root", piece + "<PROPERTIES>" + first + "/>" + second + "</PROPERTIES>", false },
                { name + " between values", "<PROPERTIES>" + first + "/>" + piece + second + "</PROPERTIES>", false },
                { name + " inside a value", "<PROPERTIES>" + first + ">" + piece + "</VALUE>" + second + "</PROPERTIES>", false },
                { name + " inside an attribute value", "<PROPERTIES>" + first + " note=\"" + piece + "\"/>" + second + "</PROPERTIES>", markup.isReference },
                { name + " after the root", "<PROPERTIES>" + first + "/>" + second + "</PROPERTIES>" + piece, false },
            };

            // A text is expected to be accepted only when a reference sits in an attribute value.
            // Every other placement must be refused.
            for (const auto& [caseName, text, accepted] : placed)
            {
                SCOPED_TRACE (caseName);
                EXPECT_EQ (readWithinDeadline (text, caseName).has_value(), accepted) << text;

                // Only accepted texts go to JUCE as well, because refused ones never reach it.
                if (accepted)
                    expectJuceReadsItSafely (text);
            }
        }
    }
}
