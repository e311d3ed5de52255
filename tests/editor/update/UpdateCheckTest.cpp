/*
 * Tests the update check from version comparison up to the editor. Version text is read from a
 * JSON body, first as bytes in memory and then fetched from a local HTTP server under bad
 * statuses, bodies, encodings and cut-off transfers. Last come editors whose site URL points at
 * that server. The cases pin down what counts as a valid version and that a failed check reads as
 * up to date. They also check that results reach the editor through the message thread without
 * blocking it. Each editor test waits until no check is in flight before it finishes, so no result
 * reaches a later test.
 */
#include "support/EditorFixture.h"
#include "support/LocalHttpServer.h"

#include "UpdateCheck.h"
#include "support/Deadline.h"

#include <atomic>

using namespace std::chrono_literals;

using GuiTestSupport::findAlertWindows;
using GuiTestSupport::pumpUntil;

namespace
{
    struct VersionCase
    {
        const char* candidate;
        const char* reference;
        int expected;
    };

    // The up-to-date text names v1.0.0 whatever version was found, so it serves both as
    // describeResult's output and as the box a failed requested check shows.
    const juce::String upToDateMessage = "You're on the latest Halcyne (v1.0.0).";

    // valueJson goes in unquoted, so callers pass numbers as bare text and strings with their own
    // quotes; the extra "product" property must be ignored.
    juce::String jsonVersion (const juce::String& valueJson)
    {
        return "{\"product\":\"halcyne\",\"version\":" + valueJson + "}";
    }

    /** A valid version file of exactly `size` bytes. */
    juce::String versionFileOfSize (int size)
    {
        // head is 26 characters and tail 2, so size must be at least 28; for example, size 100
        // gives 72 padding letters and a body of exactly 100 bytes.
        const juce::String head = "{\"version\":\"9.9.9\",\"pad\":\"";
        const juce::String tail = "\"}";
        return head + juce::String::repeatedString ("a", size - head.length() - tail.length()) + tail;
    }
}

// Parts are compared as numbers from the left, with a missing part read as zero. Only the leading
// integer of a part counts, so "0-beta" and "beta2" read as 0. Oversized parts are ordered by
// their digits, after leading zeros are dropped.
TEST (CompareVersions, OrdersDottedVersionsPieceByPiece)
{
    const VersionCase cases[] = {
        { "1.0.1", "1.0.0", 1 },
        { "1.0.0.1", "1.0.0", 1 },
        { "1..1", "1.0.0", 1 },
        { "2", "1.0.0", 1 },
        { "10", "1.0.0", 1 },
        { "1.10", "1.9", 1 }, // numbers, not text
        { "1.0.0", "1.0.0", 0 },
        { "1.0", "1.0.0", 0 },
        { "1.0.0.0", "1.0.0", 0 },
        { "1.0.0-beta", "1.0.0", 0 }, // "0-beta" reads as 0
        { "0.9.9", "1.0.0", -1 },
        { "beta2", "1.0.0", -1 }, // no leading integer: 0
        { "", "1.0.0", -1 },
        { "", "", 0 },
        { "-1", "0", -1 }, // signed
        { "1.0.0", "1.0.1", -1 },
        { "1.0.0", "0.9.9", 1 },
        // Parts beyond any int compare by their digits, never wrapping around.
        { "999999999999999999999", "1.0.0", 1 },
        { "1.999999999999999999999", "1.2", 1 },
        { "1.0.99999999999999999999", "1.0.99999999999999999998", 1 },
        { "99999999999999999999.0", "99999999999999999999", 0 },
        { "-999999999999999999999", "0", -1 },
        { "-999999999999999999999", "-999999999999999999998", -1 },
        { "1.00000000000000000000000002", "1.2", 0 }, // leading zeros
        { "2147483648", "2147483647", 1 },
        { " 2", "1", 1 }, // leading blanks are skipped, as before
        { "-0", "0", 0 },
    };

    // The message names both strings, so a failure shows which of the many cases broke.
    for (const auto& c : cases)
        EXPECT_EQ (UpdateCheck::compareVersions (c.candidate, c.reference), c.expected)
            << "\"" << c.candidate << "\" against \"" << c.reference << "\"";
}

// The current version is 1.0.0, so an equal version is not newer and an empty one reads as lower.
TEST (CompareVersions, EmptyVersionIsNeverNewer)
{
    EXPECT_FALSE (UpdateCheck::isNewerThanCurrent (""));
    EXPECT_FALSE (UpdateCheck::isNewerThanCurrent ("1.0.0"));
    EXPECT_TRUE (UpdateCheck::isNewerThanCurrent ("1.0.1"));
}

// The first argument picks the title and text; the up-to-date text ignores the version passed
// (0.9.9 here) and names only the current one.
TEST (UpdateMessages, TextsOfBothOutcomes)
{
    const auto newer = UpdateCheck::describeResult (true, "1.2.0");
    EXPECT_EQ (newer.title, "Update available");
    EXPECT_EQ (newer.message, "Halcyne v1.2.0 is out (you have v1.0.0). Open the product page to grab it.");

    const auto upToDate = UpdateCheck::describeResult (false, "0.9.9");
    EXPECT_EQ (upToDate.title, "Up to date");
    EXPECT_EQ (upToDate.message, upToDateMessage);
}

// The JSON must parse strictly: no trailing text, no trailing commas, no single quotes, no raw
// control characters and no leading zeros. A leading byte order mark is skipped. Other properties
// and nesting are ignored, and "version" may be a string of digits and dots or a JSON number.
TEST (VersionAnswer, OnlyAPlainVersionOfAtMostThirtyTwoCharactersCounts)
{
    struct Case
    {
        std::string body;
        juce::String expected; // empty: a failed check
    };

    // Builds a body whose only property is "version", with the value as raw JSON text.
    const auto version = [] (const std::string& valueJson) { return R"({"version":)" + valueJson + "}"; };
    // Thirty-two nines is the longest version accepted; the case with one more nine must fail.
    const std::string nines (32, '9');

    const Case cases[] = {
        { version (R"("1.2.0")"), "1.2.0" },
        { version (R"("1..1")"), "1..1" },
        { version ("2"), "2" },
        { version ("10"), "10" },
        { version ("2.5"), "2.5" },
        { version ("\"" + nines + "\""), juce::String (nines) },
        { version ("\"" + nines + "9\""), "" },                       // 33 characters
        { version ("\"1." + std::string (100, '0') + "\""), "" },
        { version (R"("1.2.0-beta")"), "" },
        { version (R"("beta2")"), "" },
        { version (R"("v1.2")"), "" },
        { version (R"(" 1.2")"), "" },
        { version (R"("1.2 ")"), "" },
        { version (R"("-1")"), "" },
        { version ("-1"), "" },
        { version (R"("1,2")"), "" },
        { version (R"("1.2\n3")"), "" },
        { version (R"("1.2\u0000")"), "" },
        { version (R"("\u202e1.2")"), "" },                            // right-to-left override
        { version (R"("1.\u2066" "2")"), "" },
        { version ("\"1.\xd9\xa2\""), "" },                            // an Arabic-Indic digit two
        { version ("\"\xef\xbc\x91.2\""), "" },                         // a full-width digit one
        { version (R"("1.2.\u00e9")"), "" },
        { version (R"("")"), "" },
        { version ("null"), "" },
        { version ("[1]"), "" },
        { version (R"({"v":1})"), "" },
        { R"({"latest":"1.2.0"})", "" },
        { "", "" },
        { "\xef\xbb\xbf" + version (R"("1.2.0")"), "1.2.0" },            // a byte order mark
        { "\xef\xbb\xbf", "" },                                          // and nothing else
        { "{", "" },
        // Only JSON as RFC 8259 writes it reaches JUCE's reader, which takes what
        // follows a minus for a number and overflows on it (found by fuzzing).
        { "\t[-\"11111111111111111111111,\t-]", "" },
        { version (R"(-"1")"), "" },
        { version ("- 1"), "" },
        { version ("01"), "" },
        { version ("1."), "" },
        { version ("1e"), "" },
        { version ("1e5"), "100000.0" },
        { R"({'version':'1.2'})", "" },
        { version (R"("1.2")") + " x", "" },
        { version (R"("1.2")") + version (R"("1.3")"), "" },
        { R"({"version":"1.2",})", "" },
        { R"({"version" "1.2"})", "" },
        { version ("\"1.2\t\""), "" },                                   // a raw tab in a string
        { R"({"a":[{"b":{"c":[[[1,2,{"d":null}]]]}}],"version":"3.1"})", "3.1" },
    };

    for (const auto& c : cases)
    {
        // Exactly as long as the body, with nothing after it, as a body read from the
        // network is: a read past its end shows under the address sanitizer.
        const juce::MemoryBlock body (c.body.data(), c.body.size());
        EXPECT_EQ (UpdateCheck::readVersionAnswer (body.getData(), body.getSize()), c.expected)
            << juce::String::fromUTF8 (c.body.data(), (int) c.body.size()).substring (0, 60);
    }

    // A null pointer with size zero is the same as an empty body: no version.
    EXPECT_EQ (UpdateCheck::readVersionAnswer (nullptr, 0), "");
}

// Each test gets its own local server; a reply set before fetch() is what the next request
// receives.
class VersionFetch : public ::testing::Test
{
protected:
    juce::String fetchBody (const juce::String& body)
    {
        // Only the body is given; the other reply fields keep their defaults, which answer at once
        // with success.
        server.setReply ({ body });
        return fetch();
    }

    juce::String fetch()
    {
        // fetchVersionText returns an empty string for every failure, so each case only compares
        // text.
        return UpdateCheck::fetchVersionText (juce::URL (server.getBaseUrl() + "/downloads/hx-version.json"));
    }

    LocalHttpServer server;
};

// The body limit is inclusive: exactly maxVersionFileBytes passes and one byte more fails.
// Trailing whitespace is allowed, and deep nesting fails without crashing the reader.
TEST_F (VersionFetch, ReadsTheVersionPropertyAsText)
{
    ASSERT_TRUE (server.isListening());

    struct Case
    {
        juce::String body;
        juce::String expected;
    };
    const Case cases[] = {
        { jsonVersion ("\"1.2.0\""), "1.2.0" },
        { jsonVersion ("2"), "2" },
        { jsonVersion ("10"), "10" },
        { jsonVersion ("\"1.0.0\""), "1.0.0" },
        { jsonVersion ("\"0.9.9\""), "0.9.9" },
        { "<html><body>Not found</body></html>", "" },
        { "[\"1.2.0\"]", "" },
        { "42", "" },
        { "{\"latest\":\"1.2.0\"}", "" },
        { "", "" },
        { "{\"version\":", "" },
        { versionFileOfSize (UpdateCheck::maxVersionFileBytes), "9.9.9" },
        { versionFileOfSize (UpdateCheck::maxVersionFileBytes + 1), "" },
        { versionFileOfSize (1024 * 1024), "" },
        { jsonVersion ("\"1.2.0\"") + "   ", "1.2.0" },
        { juce::String::fromUTF8 ("\xef\xbb\xbf") + jsonVersion ("\"1.2.0\""), "1.2.0" },
        { jsonVersion ("\"1.2.\\u00e9\""), "" },
        { juce::String::repeatedString ("[", 60000), "" },
        { "{\"a\":" + juce::String::repeatedString ("{\"a\":", 10000) + "1" + juce::String::repeatedString ("}", 10001), "" },
        { jsonVersion ("99999999999999999999999"), "" },
        { jsonVersion ("1e99999999999"), "" },
        { jsonVersion ("\"\\ud800\""), "" },
        { jsonVersion ("\"1.2.0\"") + " [[[[]]]] 123456789", "" }, // more than one JSON value
    };

    for (const auto& c : cases)
        EXPECT_EQ (fetchBody (c.body), c.expected) << c.body.substring (0, 60) << " (" << c.body.length() << " bytes)";
}

// Only 2xx statuses count, so 199 and 300 fail. Invalid UTF-8 anywhere in the body fails the
// check, even in a property other than "version" or after the JSON.
TEST_F (VersionFetch, OnlyASuccessfulAnswerOfValidTextCounts)
{
    ASSERT_TRUE (server.isListening());

    struct Case
    {
        int status;
        std::string body;
        juce::String expected;
    };

    const std::string newer = R"({"version":"9.9.9"})";
    const Case cases[] = {
        { 200, newer, "9.9.9" },
        { 201, newer, "9.9.9" },
        { 299, newer, "9.9.9" },
        { 404, newer, "" },
        { 500, newer, "" },
        { 503, newer, "" },
        { 403, newer, "" },
        { 300, newer, "" },
        { 199, newer, "" },
        { 200, "{\"version\":\"1.2.\xff\"}", "" },
        { 200, "{\"version\":\"1.2.0\", \"note\":\"\xc0\xaf\"}", "" },
        { 200, "{\"version\":\"1.2.0\"}\xed\xa0\x80", "" },
        { 200, "\xff\xfe{", "" },
        { 200, "{\"version\":\"1.2.0\",\"x\":\"\xe2\x82\"}", "" },
    };

    for (const auto& c : cases)
    {
        // rawBody carries the bytes as they are, so invalid UTF-8 reaches the client unchanged,
        // which a juce::String body could not do.
        LocalHttpServer::Reply reply;
        reply.status = c.status;
        reply.rawBody = c.body;
        server.setReply (reply);
        // Each fetch runs under finishWithin with a 20-second bound.
        EXPECT_EQ (finishWithin (20s, "fetching the version file", [this] { return fetch(); }), c.expected)
            << c.status << " " << juce::String::fromUTF8 (c.body.data(), (int) c.body.size()).substring (0, 40);
    }
}

// The body is 19 bytes, so Content-Length 19 is whole and 20 is one byte short. The chunk size
// "13" is hexadecimal 19, but only 15 bytes follow it. A hang-up before the declared end must read
// as failure, not as a shorter body.
TEST_F (VersionFetch, AnAnswerCutShortIsAFailedCheck)
{
    ASSERT_TRUE (server.isListening());

    struct Case
    {
        const char* what;
        std::string response; // sent as it is, then the connection closes
        juce::String expected;
    };

    const std::string body = R"({"version":"9.9.9"})";
    // The extra CRLF ends the header block, so the body follows at once.
    const auto head = [] (const std::string& headers) { return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n" + headers + "\r\n"; };
    // Each chunk is its size in hexadecimal, CRLF, the data and CRLF; a whole answer ends with a
    // zero-size chunk, which the cut cases leave out.
    const auto chunk = [] (const std::string& data) { return juce::String::toHexString ((int) data.size()).toStdString() + "\r\n" + data + "\r\n"; };

    const Case cases[] = {
        { "whole, with its length", head ("Content-Length: 19\r\n") + body, "9.9.9" },
        { "whole, in chunks", head ("Transfer-Encoding: chunked\r\n") + chunk (body.substr (0, 7)) + chunk (body.substr (7)) + "0\r\n\r\n", "9.9.9" },
        { "whole, ended by the close", head ("Connection: close\r\n") + body, "9.9.9" },
        { "fewer bytes than its length", head ("Content-Length: 40\r\n") + body, "" },
        { "one byte short", head ("Content-Length: 20\r\n") + body, "" },
        { "cut in its body", head ("Content-Length: 19\r\n") + body.substr (0, 12), "" },
        { "no body at all", head ("Content-Length: 19\r\n"), "" },
        { "a chunk cut in the text", head ("Transfer-Encoding: chunked\r\n") + "13\r\n" + body.substr (0, 15), "" },
        { "chunks cut between the texts", head ("Transfer-Encoding: chunked\r\n") + chunk (body.substr (0, 7)), "" },
        { "headers cut short", "HTTP/1.1 200 OK\r\nContent-Length: 19\r\n", "" },
        { "a status line only", "HTTP/1.1 200 OK\r\n", "" },
       #if ! JUCE_WINDOWS
        // A chunked answer cut after its whole text: libcurl reports the lost end.
        // JUCE's WinINet stream does not, and there the text, whole, counts.
        { "chunks without the last", head ("Transfer-Encoding: chunked\r\n") + chunk (body), "" },
        { "a chunk cut short after the text", head ("Transfer-Encoding: chunked\r\n") + "20\r\n" + body, "" },
       #endif
    };

    for (const auto& c : cases)
    {
        LocalHttpServer::Reply reply;
        // rawResponse replaces the whole response, status line and headers included, and the
        // connection then closes.
        reply.rawResponse = c.response;
        server.setReply (reply);
        EXPECT_EQ (finishWithin (20s, "fetching the version file", [this] { return fetch(); }), c.expected) << c.what;
    }
}

TEST_F (VersionFetch, NoServerGivesNothing)
{
    // A closed port refuses the connection at once, so this case fails fast and needs no timeout.
    const int closedPort = LocalHttpServer::findClosedPort();
    ASSERT_GT (closedPort, 0);
    EXPECT_EQ (UpdateCheck::fetchVersionText (juce::URL ("http://127.0.0.1:" + juce::String (closedPort) + "/downloads/hx-version.json")), "");
}

TEST_F (VersionFetch, ServerThatNeverAnswersGivesNothing)
{
    // libcurl gives up once the transfer stalls for the connection timeout.
    server.setReply ({ {}, 8000, false });
    // The call returns an empty string instead of waiting for the silent server.
    EXPECT_EQ (UpdateCheck::fetchVersionText (juce::URL (server.getBaseUrl() + "/downloads/hx-version.json")), "");
}

/** Editors whose update checks go to a local server. */
class EditorUpdateCheck : public ::testing::Test
{
protected:
    // The site URL has to point at the local server before any editor exists, since building an
    // editor starts a check at once. The old URL is saved for TearDown to restore.
    void SetUp() override
    {
        ASSERT_TRUE (server.isListening());
        GuiTestSupport::prepareDisplay();
        previousSite = UpdateCheck::getSiteUrl();
        UpdateCheck::TestSeams::setSiteUrl (server.getBaseUrl());
    }

    // Boxes are closed and the editor deleted before waiting, and the site URL is restored only
    // after every check has ended, so a late check cannot reach the restored URL.
    void TearDown() override
    {
        GuiTestSupport::closeEverything();
        editor.reset();
        waitForChecks();
        UpdateCheck::TestSeams::setSiteUrl (previousSite);
    }

    // The reply is set before the editor is built, so its start-up check receives this body.
    void makeEditor (const juce::String& servedBody)
    {
        server.setReply ({ servedBody });
        editor = std::make_unique<HalcyneAudioProcessorEditor> (processor);
    }

    /** Lets every running check finish and its result arrive. */
    bool waitForChecks (int timeoutMs = 15000)
    {
        // Returns false if checks are still in flight at the timeout. The extra 50 ms pump lets a
        // result already posted to the message thread reach the editor.
        const bool done = pumpUntil ([] { return UpdateCheck::TestSeams::getNumChecksInFlight() == 0; }, timeoutMs);
        GuiTestSupport::pump (50);
        return done;
    }

    bool updateAvailable() const { return EditorTestAccess::updateAvailable (*editor); }
    juce::String latestVersion() const { return EditorTestAccess::latestVersion (*editor); }

    // Members are destroyed in reverse order, so the editor goes before the processor it was built
    // from, and displayLock is held from before the server starts until after it is gone.
    GuiTestSupport::SharedDisplayLock displayLock;
    LocalHttpServer server;
    juce::String previousSite;
    HalcyneAudioProcessor processor;
    std::unique_ptr<HalcyneAudioProcessorEditor> editor;
};

// A start-up check never opens a box, whether it finds a newer version, the same one or a body
// that is not JSON.
TEST_F (EditorUpdateCheck, StartUpCheckIsSilentWhateverItFinds)
{
    for (const auto& body : { jsonVersion ("\"1.2.0\""), jsonVersion ("\"1.0.0\""), juce::String ("not json") })
    {
        makeEditor (body);
        ASSERT_TRUE (waitForChecks());
        EXPECT_GE (server.getNumRequests(), 1);
        EXPECT_TRUE (findAlertWindows().empty()) << body;
        editor.reset();
    }
}

// Equal or older versions still set latestVersion but clear the flag. A body that fails to give a
// version clears both, including one with an invalid character or a length over 32.
TEST_F (EditorUpdateCheck, OutcomesSetTheFields)
{
    struct Case
    {
        juce::String body;
        bool newer;
        juce::String latest;
    };
    const Case cases[] = {
        { jsonVersion ("\"1.0.1\""), true, "1.0.1" },
        { jsonVersion ("\"1..1\""), true, "1..1" },
        { jsonVersion ("10"), true, "10" },
        { jsonVersion ("\"1.0\""), false, "1.0" },
        { jsonVersion ("\"1.0.0-beta\""), false, "" }, // not a plain version: a failed check
        { jsonVersion ("\"beta2\""), false, "" },
        { jsonVersion ("\"" + juce::String::repeatedString ("9", 32) + "\""), true, juce::String::repeatedString ("9", 32) },
        { jsonVersion ("\"" + juce::String::repeatedString ("9", 33) + "\""), false, "" },
        { jsonVersion ("\"" + juce::String::repeatedString ("9", 65000) + "\""), false, "" },
        { jsonVersion ("\"9.9\\u202e.9\""), false, "" },
        { jsonVersion ("\"0.9.9\""), false, "0.9.9" },
        { "[1, 2]", false, "" },
        { "{}", false, "" },
    };

    // The first check finds 1.2.0, so the dot starts set.
    makeEditor (jsonVersion ("\"1.2.0\""));
    ASSERT_TRUE (waitForChecks());
    ASSERT_TRUE (updateAvailable());

    for (const auto& c : cases)
    {
        // Each check starts from a found update, to show that a later one clears it.
        EditorTestAccess::showUpdateResult (*editor, "1.2.0", false);
        server.setReply ({ c.body });
        // With false, the check runs as at start-up and opens no box, as the final check of the
        // test confirms.
        EditorTestAccess::checkForUpdates (*editor, false);
        ASSERT_TRUE (waitForChecks());

        EXPECT_EQ (updateAvailable(), c.newer) << c.body;
        EXPECT_EQ (latestVersion(), c.latest) << c.body;
    }
    EXPECT_TRUE (findAlertWindows().empty());
}

// A requested check opens exactly one box; its description is the title, a full stop and the
// message. An unreadable answer reads as up to date.
TEST_F (EditorUpdateCheck, RequestedCheckShowsItsOutcome)
{
    struct Case
    {
        juce::String body;
        juce::String title, message;
    };
    const Case cases[] = {
        { jsonVersion ("\"1.2.0\""), "Update available", "Halcyne v1.2.0 is out (you have v1.0.0). Open the product page to grab it." },
        { jsonVersion ("2"), "Update available", "Halcyne v2 is out (you have v1.0.0). Open the product page to grab it." },
        { jsonVersion ("\"1.0.0\""), "Up to date", upToDateMessage },
        { jsonVersion ("\"0.9.9\""), "Up to date", upToDateMessage },
        { "<html>oops</html>", "Up to date", upToDateMessage },
    };

    // An empty body makes the start-up check fail silently, so no box is left before the cases
    // run.
    makeEditor ({});
    ASSERT_TRUE (waitForChecks());

    for (const auto& c : cases)
    {
        server.setReply ({ c.body });
        EditorTestAccess::checkForUpdates (*editor, true);
        ASSERT_TRUE (waitForChecks());

        const auto boxes = findAlertWindows();
        ASSERT_EQ (boxes.size(), 1u) << c.body;
        EXPECT_EQ (boxes[0]->getName(), c.title);
        EXPECT_EQ (boxes[0]->getDescription(), c.title + ". " + c.message);
        // Each box is closed, so the next case's count starts at zero.
        GuiTestSupport::closeEverything();
    }
}

// A refused connection counts as a failed check, which clears a version found earlier. TearDown
// restores the original site URL, not the one set here.
TEST_F (EditorUpdateCheck, FailedRequestedCheckClearsTheDotAndSaysUpToDate)
{
    makeEditor (jsonVersion ("\"1.2.0\""));
    ASSERT_TRUE (waitForChecks());
    ASSERT_TRUE (updateAvailable());

    const int closedPort = LocalHttpServer::findClosedPort();
    // Nothing listens on the closed port, so the connection fails.
    UpdateCheck::TestSeams::setSiteUrl ("http://127.0.0.1:" + juce::String (closedPort));
    EditorTestAccess::checkForUpdates (*editor, true);
    ASSERT_TRUE (waitForChecks());

    EXPECT_FALSE (updateAvailable());
    EXPECT_EQ (latestVersion(), "");
    const auto boxes = findAlertWindows();
    ASSERT_EQ (boxes.size(), 1u);
    EXPECT_EQ (boxes[0]->getName(), "Up to date");
}

TEST_F (EditorUpdateCheck, TwoRequestsShowTwoBoxes)
{
    makeEditor (jsonVersion ("\"1.0.0\""));
    ASSERT_TRUE (waitForChecks());

    // Two requests in a row each run their own check and show their own box; they are not merged
    // into one.
    EditorTestAccess::checkForUpdates (*editor, true);
    EditorTestAccess::checkForUpdates (*editor, true);
    ASSERT_TRUE (waitForChecks());
    EXPECT_EQ (findAlertWindows().size(), 2u);
}

TEST_F (EditorUpdateCheck, SlowServerNeverBlocksTheMessageThread)
{
    makeEditor (jsonVersion ("\"1.0.0\""));
    ASSERT_TRUE (waitForChecks());

    server.setReply ({ {}, 8000, false }); // accepts, then stays silent
    // The request stays unanswered, so the check stays in flight while the test pumps messages.
    EditorTestAccess::checkForUpdates (*editor, true);

    // While the worker waits on the server, messages keep flowing.
    std::atomic<bool> ran { false };
    // If the check held the message thread, this callback would not run within the 300 ms pump.
    juce::MessageManager::callAsync ([&ran] { ran = true; });
    GuiTestSupport::pump (300);
    EXPECT_TRUE (ran.load());
    EXPECT_EQ (UpdateCheck::TestSeams::getNumChecksInFlight(), 1);
    EXPECT_TRUE (findAlertWindows().empty());

    // Then the stalled transfer gives up and the check counts as failed.
    ASSERT_TRUE (waitForChecks());
    const auto boxes = findAlertWindows();
    ASSERT_EQ (boxes.size(), 1u);
    EXPECT_EQ (boxes[0]->getName(), "Up to date");
}

TEST_F (EditorUpdateCheck, AnswerForADeletedEditorLeavesNoTrace)
{
    makeEditor (jsonVersion ("\"1.0.0\""));
    ASSERT_TRUE (waitForChecks());

    // The second reply field delays the answer, so the check is still in flight when the editor is
    // deleted.
    server.setReply ({ jsonVersion ("\"1.2.0\""), 1000 });
    EditorTestAccess::checkForUpdates (*editor, true);
    GuiTestSupport::pump (100);
    ASSERT_EQ (UpdateCheck::TestSeams::getNumChecksInFlight(), 1);
    // Deleting the editor while its check runs must drop the late result: no box and no crash.
    editor.reset();

    ASSERT_TRUE (waitForChecks());
    GuiTestSupport::pump (200);
    EXPECT_TRUE (findAlertWindows().empty());

    // A new editor starts clean and runs its own check.
    const int requestsBefore = server.getNumRequests();
    server.setReply ({ jsonVersion ("\"1.0.0\"") });
    // Building an editor starts its check, and its fields read clean even before that check ends.
    editor = std::make_unique<HalcyneAudioProcessorEditor> (processor);
    EXPECT_FALSE (updateAvailable());
    EXPECT_EQ (latestVersion(), "");
    ASSERT_TRUE (waitForChecks());
    EXPECT_EQ (server.getNumRequests(), requestsBefore + 1);
}
