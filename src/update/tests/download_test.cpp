/*
 * Scripted answers are fed to download_package, and the tests compare its result, the progress
 * events it emits and the request it sends. The helper download() gathers those three in an
 * Outcome, while tests that need another URL or a stop condition call download_package themselves.
 * DownloadTurns is tested apart with real threads, since taking a turn can block until an earlier
 * holder lets go.
 */
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "update/download.hpp"
#include "update/tests/support.hpp"

namespace nrv::update {
namespace {

using testing::FakeClient;
using testing::Scripted;

// It is both the route key and the address in pending(), and it must be https because
// download_package refuses other schemes before sending anything.
const std::string url = "https://a.test/package.zip";

// Only the fields the download tests look at are set. The header and proxy stand for settings
// carried over from the check, which the request is expected to repeat.
PendingUpdate pending() {
    PendingUpdate update;
    update.download_url = url;
    update.headers = {{"X-Check", "1"}};
    update.proxy = "http://127.0.0.1:3128";
    return update;
}

// Holds copies, because the client that recorded the requests is gone once download() returns. The
// initial result is only a start value that download() overwrites.
struct Outcome {
    std::vector<Json> events;
    Result<std::vector<std::uint8_t>> result = std::vector<std::uint8_t>{};
    std::vector<HttpRequest> requests;
};

Outcome download(Scripted answer, DownloadOptions options = {}) {
    // A case that sets no cap gets 1 MiB, or 1048576 bytes. The cap also feeds the default time
    // limit, so changing it changes the 76 seconds expected further down.
    if (!options.max_bytes)
        options.max_bytes = 1 << 20;
    FakeClient client;
    client.routes[url] = std::move(answer);
    Outcome outcome;
    outcome.result = download_package(client, pending(), options, [&](Json event) { outcome.events.push_back(event); });
    outcome.requests = client.requests;
    return outcome;
}

// Each event ends with a line break, the last one included, so the expected raw strings must also
// close on a new line.
std::string dump(const std::vector<Json>& events) {
    std::string text;
    for (const auto& event : events)
        text += event.dump() + "\n";
    return text;
}

// Started is sent with the first chunk and not with the headers, so an empty body produces
// Finished alone. With an unknown length contentLength is null instead of being left out.
TEST(Download, ProgressMessagesInOrder) {
    struct Case {
        const char* name;
        Scripted answer;
        std::string events;
    } cases[] = {
        {"with length", Scripted{200, {{"Content-Length", "5"}}, {"abc", "de"}},
         R"({"event":"Started","data":{"contentLength":5}}
{"event":"Progress","data":{"chunkLength":3}}
{"event":"Progress","data":{"chunkLength":2}}
{"event":"Finished"}
)"},
        {"without length", Scripted{200, {}, {"abc"}},
         R"({"event":"Started","data":{"contentLength":null}}
{"event":"Progress","data":{"chunkLength":3}}
{"event":"Finished"}
)"},
        {"empty body", Scripted{200, {{"Content-Length", "0"}}, {}}, "{\"event\":\"Finished\"}\n"},
    };
    for (const auto& c : cases) {
        auto outcome = download(c.answer);
        ASSERT_TRUE(outcome.result.ok()) << c.name;
        EXPECT_EQ(dump(outcome.events), c.events) << c.name;
    }
}

// The whole text has to be digits with at most one leading plus. Signs without digits, spaces,
// trailing letters and numbers too large for 64 bits give no value rather than a partial or
// wrapped one.
TEST(Download, ContentLengthReading) {
    struct Case {
        const char* text;
        std::optional<std::uint64_t> value;
    } cases[] = {{"1234", 1234},        {"+12", 12},           {"0", 0},
                 {"", std::nullopt},    {"+", std::nullopt},   {"-1", std::nullopt},
                 {"12a", std::nullopt}, {" 12", std::nullopt}, {"99999999999999999999999", std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(parse_content_length(c.text), c.value) << c.text;
}

TEST(Download, RequestCarriesTheCheckSettings) {
    auto outcome = download(Scripted{200, {}, {"x"}});
    ASSERT_EQ(outcome.requests.size(), 1u);
    EXPECT_EQ(outcome.requests[0].headers, (Headers{{"X-Check", "1"}, {"Accept", "application/octet-stream"}}));
    EXPECT_EQ(outcome.requests[0].proxy, "http://127.0.0.1:3128");
    // Without a timeout of the call's own the download still ends: a minute
    // plus the largest package at 64 KiB/s (1 MiB here).
    EXPECT_EQ(outcome.requests[0].timeout, std::chrono::seconds(60 + 16));

    DownloadOptions options;
    // Headers given for the call replace those from the check instead of joining them: X-Check is
    // gone, and the caller's Accept stands without a second one.
    options.headers = Headers{{"Accept", "*/*"}};
    options.timeout = std::chrono::milliseconds(2000);
    outcome = download(Scripted{200, {}, {"x"}}, options);
    EXPECT_EQ(outcome.requests[0].headers, (Headers{{"Accept", "*/*"}}));
    EXPECT_EQ(outcome.requests[0].timeout, std::chrono::milliseconds(2000));

    // A call's timeout beyond the deadline does not lift it.
    options.timeout = std::chrono::hours(24);
    // The shorter of the two limits applies. The 2 seconds above stood because they were below the
    // default deadline, while 24 hours are cut to these 5 seconds.
    options.deadline = std::chrono::seconds(5);
    outcome = download(Scripted{200, {}, {"x"}}, options);
    EXPECT_EQ(outcome.requests[0].timeout, std::chrono::seconds(5));
}

TEST(Download, OnlyHttpsPackagesAreFetched) {
    struct Case {
        const char* url;
        const char* failure;
    } cases[] = {
        {"http://a.test/package.zip",
         "error sending request for url (http://a.test/package.zip): the update package must be fetched over "
         "`https`, not `http`"},
        {"ftp://a.test/package.zip",
         "error sending request for url (ftp://a.test/package.zip): the update package must be fetched over "
         "`https`, not `ftp`"},
        {"HTTP://a.test/package.zip",
         "error sending request for url (HTTP://a.test/package.zip): the update package must be fetched over "
         "`https`, not `http`"},
    };
    for (const auto& c : cases) {
        FakeClient client;
        // The route would answer with a good package, so a download that skipped the scheme check
        // would succeed and be noticed.
        client.routes[c.url] = Scripted{200, {}, {"package"}};
        PendingUpdate update = pending();
        update.download_url = c.url;
        std::vector<Json> events;
        DownloadOptions options;
        options.max_bytes = 1 << 20;
        auto result = download_package(client, update, options, [&](Json event) { events.push_back(event); });
        ASSERT_FALSE(result.ok()) << c.url;
        EXPECT_EQ(result.error(), c.failure);
        EXPECT_TRUE(client.requests.empty()) << c.url << " was requested";
        EXPECT_TRUE(events.empty()) << c.url;
    }
}

// The event count shows how far each download got. Bad statuses and a declared length of 9 against
// the cap of 8 fail before Started. With chunks of 5 and 4 bytes, the first gives Started and
// Progress, then the total of 9 is refused before a second Progress, which leaves 2 events and no
// Finished.
TEST(Download, Failures) {
    DownloadOptions small;
    small.max_bytes = 8;
    const std::string too_large = "The update package is larger than the allowed 8 bytes";
    struct Case {
        const char* name;
        Scripted answer;
        DownloadOptions options;
        std::string error;
        std::size_t events;
    } cases[] = {
        {"404", Scripted{404, {}, {"gone"}}, {}, "Download request failed with status: 404 Not Found", 0},
        {"503", Scripted{503, {}, {}}, {}, "Download request failed with status: 503 Service Unavailable", 0},
        {"broken body",
         Scripted{200, {}, {"ab"}, std::nullopt, "error reading a body from connection"},
         {},
         "error reading a body from connection",
         2},
        {"declared length above the cap", Scripted{200, {{"Content-Length", "9"}}, {"123456789"}}, small, too_large, 0},
        {"body grows past the cap", Scripted{200, {}, {"12345", "6789"}}, small, too_large, 2},
    };
    for (const auto& c : cases) {
        auto outcome = download(c.answer, c.options);
        EXPECT_EQ(outcome.result ? std::string() : outcome.result.error(), c.error) << c.name;
        EXPECT_EQ(outcome.events.size(), c.events) << c.name << "\n" << dump(outcome.events);
    }
    // The cap itself is allowed: 4 + 4 = 8 bytes pass, both as a declared length and as a counted
    // one.
    auto exact = download(Scripted{200, {{"Content-Length", "8"}}, {"1234", "5678"}}, small);
    EXPECT_TRUE(exact.result.ok());
}

TEST(Download, AReplacedDownloadStopsAtItsNextChunk) {
    int chunks = 0;
    DownloadOptions options;
    options.max_bytes = 1 << 20;
    // It turns true once the first Progress has been counted, so "ab" is reported and the download
    // stops before reporting "cd". Without the stop the count would reach 3.
    options.replaced = [&chunks] { return chunks >= 1; };
    FakeClient client;
    client.routes[url] = Scripted{200, {}, {"ab", "cd", "ef"}};
    auto result = download_package(client, pending(), options, [&](Json event) {
        if (event["event"] == "Progress")
            ++chunks;
    });
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), replaced_download_text);
    EXPECT_EQ(chunks, 1);
}

// Waits for a condition another thread brings about.
template <typename Check>
bool until(Check check) {
    // The limit turns a condition that never comes true into a false result instead of an endless
    // loop. A steady clock keeps it unaffected by changes to the system time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!check())
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        else
            std::this_thread::yield();
    return true;
}

// Turns are kept per name, so "other" neither waits for "main" nor replaces it. Within one name a
// newcomer marks the holder as replaced and then waits until that turn is destroyed.
TEST(DownloadTurns, ANewerDownloadReplacesTheOneUnderWayAndWaitsForItsEnd) {
    DownloadTurns turns;
    auto first = turns.take("main");
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->replaced());
    // Another web view's download runs beside it.
    auto elsewhere = turns.take("other");
    ASSERT_TRUE(elsewhere);
    EXPECT_FALSE(first->replaced());

    // take() blocks here while the first turn is held, so it needs a thread of its own. The async
    // policy is required: a deferred call would not start until get(), and the first turn would
    // never be marked.
    auto second = std::async(std::launch::async, [&] { return turns.take("main"); });
    // Seeing the mark proves that the second call is already queued. Starting the third earlier
    // could let it arrive first, and the two would swap roles.
    ASSERT_TRUE(until([&] { return first->replaced(); })) << "the one under way was not asked to stop";
    auto third = std::async(std::launch::async, [&] { return turns.take("main"); });
    // The second is replaced while it waits, before it began.
    EXPECT_EQ(second.get(), nullptr);
    // Waiting zero milliseconds only asks for the present state. The second call has already
    // returned null, yet the third must still be blocked because the first turn exists.
    EXPECT_EQ(third.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout)
        << "a download began while the one under way still held its bytes";
    // Destroying the turn is what lets the third call go on. Without it the get() below would
    // never return.
    first.reset();
    auto turn = third.get();
    ASSERT_TRUE(turn);
    EXPECT_FALSE(turn->replaced());
    EXPECT_FALSE(elsewhere->replaced());
}

// A code with no known reason phrase still gives a text, so a failure message can be built for any
// status.
TEST(Download, StatusTexts) {
    EXPECT_EQ(status_text(200), "200 OK");
    EXPECT_EQ(status_text(404), "404 Not Found");
    EXPECT_EQ(status_text(599), "599 <unknown status code>");
}

} // namespace
} // namespace nrv::update
