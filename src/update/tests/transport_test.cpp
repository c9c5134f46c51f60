// The real HTTP client against servers on loopback: what the release server
// (or someone between it and us) can make a check or a download do.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "update/check.hpp"
#include "update/download.hpp"
#include "update/tests/loopback_server.hpp"

namespace nrv::update {
namespace {

using namespace std::chrono_literals;
using testing::Certificate;
using testing::LoopbackServer;
using testing::timer_grain;
using Kind = LoopbackServer::Kind;

// Tests that expect an update rely on a default BuildTarget selecting this platform entry. The
// check only reads the package address; nothing is fetched from it.
const std::string manifest =
    R"({"version":"1.0.0","platforms":{"windows-x86_64":{"url":"https://127.0.0.1:1/p.zip","signature":"c2ln"}}})";
const std::string json_header = "Content-Type: application/json\r\n";

// Limits short enough for a stalled server to be given up within seconds. The CA file lets the
// client accept the certificate of the loopback TLS servers.
CurlOptions quick_limits() {
    CurlOptions options;
    options.ca_file = Certificate::shared().cert_file();
    options.connect_timeout = 1500ms;
    options.low_speed_time = 2s;
    return options;
}

// How long a stalled test server holds a connection: far beyond every limit
// of the client, so that only the client ends it.
constexpr auto stall = 5min;

struct Timed {
    // Starts as a successful "no update" only so that the struct can be built before the check has
    // run; check() overwrites it.
    Result<std::optional<PendingUpdate>> result = std::optional<PendingUpdate>{};
    std::chrono::milliseconds took{};
};

// Runs one whole check with a client of its own. The clock starts after the client is made, so the
// time taken covers the check alone.
Timed check(const std::string& endpoint, CurlOptions options = quick_limits()) {
    auto client = make_curl_client(std::move(options));
    const CheckEnvironment environment{{endpoint}, *parse_semver("0.1.13"), BuildTarget{}, "Norvalis Hub", {"/p"}};
    const auto start = std::chrono::steady_clock::now();
    Timed timed;
    timed.result = check_for_update(*client, environment, {});
    timed.took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    return timed;
}

TEST(Transport, TheManifestIsReadOverTls) {
    LoopbackServer server(Kind::Tls, [](const std::string&, auto& out) { out.answer(200, json_header, manifest); });
    auto timed = check(server.url("/latest.json"));
    ASSERT_TRUE(timed.result.ok()) << timed.result.error();
    ASSERT_TRUE(timed.result.value().has_value());
    EXPECT_EQ(timed.result.value()->version.to_string(), "1.0.0");
}

TEST(Transport, RedirectsAreFollowedOnlyToHttps) {
    // Serves a valid manifest on purpose: if the client followed the redirect to plain HTTP, the
    // check would succeed and the test would notice. It is declared before the secure server,
    // whose handler refers to it.
    LoopbackServer plain(Kind::Plain, [](const std::string&, auto& out) { out.answer(200, json_header, manifest); });
    LoopbackServer secure(Kind::Tls, [&](const std::string& path, auto& out) {
        if (path == "/to-http")
            out.answer(302, "Location: " + plain.url("/latest.json") + "\r\n", "");
        else if (path == "/to-https")
            out.answer(302, "Location: /latest.json\r\n", "");
        else
            out.answer(200, json_header, manifest);
    });

    auto downgraded = check(secure.url("/to-http"));
    ASSERT_FALSE(downgraded.result.ok());
    // The error names the address that was asked for, not the redirect's target.
    EXPECT_NE(downgraded.result.error().find("(" + secure.url("/to-http") + ")"), std::string::npos)
        << downgraded.result.error();
    // A failed check alone could mean that the plain server was contacted and its answer then
    // rejected; the count shows it was never asked.
    EXPECT_EQ(plain.requests(), 0);

    auto upgraded = check(secure.url("/to-https"));
    ASSERT_TRUE(upgraded.result.ok()) << upgraded.result.error();
    EXPECT_TRUE(upgraded.result.value().has_value());
}

TEST(Transport, AnOversizedManifestIsRefusedWithoutBeingRead) {
    struct Case {
        const char* name;
        bool announced; // Content-Length names the size, or the body just keeps coming
    } cases[] = {{"announced", true}, {"chunked", false}};
    for (const auto& c : cases) {
        // Written by the server's handler and read by the test, hence atomic. It counts only the
        // filler blocks, not the head.
        std::atomic<std::size_t> sent{0};
        LoopbackServer server(Kind::Tls, [&](const std::string&, auto& out) {
            const std::size_t total = 600u << 20;
            std::string head = "HTTP/1.1 200 OK\r\n" + json_header;
            // Without a length the body ends only when the connection closes, so the client cannot
            // refuse it from the headers and has to count what arrives.
            head += c.announced ? "Content-Length: " + std::to_string(total) + "\r\n\r\n" : "Connection: close\r\n\r\n";
            // Opens a JSON string that is never closed, so the filler stays inside a single value.
            if (!out.write(head + "[\""))
                return;
            const std::string block(std::size_t{64} * 1024, 'a');
            // A failed write means that the client has gone, which ends the loop long before the
            // 9600 blocks that make up the total.
            while (sent < total && out.write(block))
                sent += block.size();
        });
        auto timed = check(server.url("/latest.json"));
        ASSERT_FALSE(timed.result.ok()) << c.name;
        // Both cases must report the same cap of 1 MiB, whether the size was announced or counted.
        EXPECT_NE(timed.result.error().find("larger than 1048576 bytes"), std::string::npos) << timed.result.error();
        // Stopped near the cap, not after the server's 600 MB.
        EXPECT_LT(sent.load(), std::size_t{64} << 20) << c.name;
    }
}

TEST(Transport, ADeeplyNestedManifestFailsTheCheck) {
    // 200000 bytes in all, well below the 1048576-byte cap, so it is the nesting limit and not the
    // size limit that has to refuse it.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    LoopbackServer server(Kind::Tls, [&](const std::string&, auto& out) { out.answer(200, json_header, deep); });
    auto timed = check(server.url("/latest.json"));
    ASSERT_FALSE(timed.result.ok());
    EXPECT_NE(timed.result.error().find("nested deeper than 64 levels"), std::string::npos) << timed.result.error();
}

TEST(Transport, StalledServersEndTheCheckInsteadOfHangingIt) {
    struct Case {
        const char* name;
        // The two cases meet different limits: a silent handshake falls under the connect timeout
        // of 1.5 s, while silence after the request falls under the low-speed time of 2 s.
        Kind kind;
    } cases[] = {{"no TLS handshake", Kind::SilentTls}, {"no answer after the request", Kind::Tls}};
    for (const auto& c : cases) {
        LoopbackServer server(c.kind, [](const std::string&, auto& out) { out.pause(stall); });
        auto timed = check(server.url("/latest.json"));
        ASSERT_FALSE(timed.result.ok()) << c.name;
        // Ended by the client's own limits, not by the server giving up.
        EXPECT_LT(timed.took, stall) << c.name;
    }
}

// Sets only the address and leaves the rest at its defaults, which is enough for download_package
// to return the bytes.
PendingUpdate pending(const std::string& url) {
    PendingUpdate update;
    update.download_url = url;
    return update;
}

TEST(Transport, ADownloadThatStallsFailsOneThatTricklesOnFinishes) {
    // The length of 8 is made up of the "ab" sent at once and six single bytes from the trickle
    // loop.
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 8\r\nConnection: close\r\n\r\n";
    LoopbackServer server(Kind::Tls, [&](const std::string& path, auto& out) {
        if (!out.write(head + "ab"))
            return;
        if (path == "/stalls.zip") {
            out.pause(stall);
            return;
        }
        // Slower in total than the stall limit, but never idle for long.
        for (int i = 0; i < 6 && out.pause(700ms); ++i)
            out.write("c");
    });
    auto client = make_curl_client(quick_limits());
    DownloadOptions options;
    options.max_bytes = 1 << 20;
    const auto ignore = [](Json) {};

    const auto start = std::chrono::steady_clock::now();
    auto stalled = download_package(*client, pending(server.url("/stalls.zip")), options, ignore);
    EXPECT_FALSE(stalled.ok());
    EXPECT_LT(std::chrono::steady_clock::now() - start, stall);

    auto trickled = download_package(*client, pending(server.url("/trickles.zip")), options, ignore);
    ASSERT_TRUE(trickled.ok()) << trickled.error();
    EXPECT_EQ(trickled.value().size(), 8u);
}

// A server that sends nothing more gives the client no chunk to stop at:
// the client still notices a newer download's turn while it waits.
TEST(Transport, AReplacedDownloadStopsWhileTheServerSendsNothing) {
    // Tells the test that the head and the first two bytes are written, so the replacement comes
    // during the body and not before the request.
    std::atomic<bool> head_sent{false};
    LoopbackServer server(Kind::Tls, [&](const std::string&, auto& out) {
        head_sent = out.write("HTTP/1.1 200 OK\r\nContent-Length: 8\r\nConnection: close\r\n\r\nab");
        out.pause(5min);
    });
    CurlOptions limits = quick_limits();
    // Must stay well above the 5 s wait below; with the 2 s of quick_limits the stall limit could
    // end the download first and hide whether the replacement was noticed.
    limits.low_speed_time = 60s; // not what ends it
    auto client = make_curl_client(limits);
    std::atomic<bool> replaced{false};
    DownloadOptions options;
    options.max_bytes = 1 << 20;
    options.replaced = [&] { return replaced.load(); };
    // The future's destructor waits for the task, so everything the task refers to is declared
    // before it and outlives it even when an assertion returns early.
    auto download = std::async(std::launch::async, [&] {
        return download_package(*client, pending(server.url("/p.zip")), options, [](Json) {});
    });
    while (!head_sent)
        std::this_thread::sleep_for(10ms);
    replaced = true;
    ASSERT_EQ(download.wait_for(5s), std::future_status::ready) << "the held download did not stop";
    auto result = download.get();
    ASSERT_FALSE(result.ok());
    // The exact text shows that the replacement ended the download, not a timeout or a closed
    // connection.
    EXPECT_EQ(result.error(), replaced_download_text);
}

TEST(Transport, ADownloadRedirectedToPlainHttpFails) {
    // Answers with a body the download would accept, so following the redirect would show up as a
    // success.
    LoopbackServer plain(Kind::Plain, [](const std::string&, auto& out) { out.answer(200, "", "package"); });
    LoopbackServer secure(Kind::Tls, [&](const std::string&, auto& out) {
        out.answer(302, "Location: " + plain.url("/p.zip") + "\r\n", "");
    });
    auto client = make_curl_client(quick_limits());
    DownloadOptions options;
    options.max_bytes = 1 << 20;
    auto result = download_package(*client, pending(secure.url("/p.zip")), options, [](Json) {});
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(plain.requests(), 0);
}

TEST(Transport, APackageAddressOverPlainHttpIsRefused) {
    LoopbackServer plain(Kind::Plain, [](const std::string&, auto& out) { out.answer(200, "", "package"); });
    const std::string package_url = plain.url("/p.zip");
    LoopbackServer secure(Kind::Tls, [&](const std::string&, auto& out) {
        out.answer(200, json_header,
                   R"({"version":"1.0.0","platforms":{"windows-x86_64":{"url":")" + package_url +
                       R"(","signature":"c2ln"}}})");
    });
    // The check itself accepts a manifest with a plain HTTP package address; the refusal comes
    // only when the download starts.
    auto found = check(secure.url("/latest.json"));
    ASSERT_TRUE(found.result.ok()) << found.result.error();
    ASSERT_TRUE(found.result.value().has_value());

    auto client = make_curl_client(quick_limits());
    DownloadOptions options;
    options.max_bytes = 1 << 20;
    std::vector<Json> events;
    auto result =
        download_package(*client, *found.result.value(), options, [&](Json event) { events.push_back(event); });
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "error sending request for url (" + package_url +
                                  "): the update package must be fetched over `https`, not `http`");
    // No event at all: the address is refused before any progress is reported or a connection is
    // made.
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(plain.requests(), 0);
}

TEST(Transport, ATricklingManifestIsCutAtTheCheckDeadline) {
    LoopbackServer server(Kind::Tls, [](const std::string&, auto& out) {
        if (!out.write("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nConnection: close\r\n\r\n{"))
            return;
        // A space every 300 ms keeps the connection below the 2 s idle limit, and whitespace is
        // valid JSON here, so neither stalling nor parsing ends the check early.
        while (out.pause(300ms) && out.write(" ")) {
        }
    });
    auto client = make_curl_client(quick_limits());
    CheckEnvironment environment{
        {server.url("/latest.json")}, *parse_semver("0.1.13"), BuildTarget{}, "Norvalis Hub", {"/p"}};
    environment.deadline = 1500ms;
    const auto start = std::chrono::steady_clock::now();
    auto result = check_for_update(*client, environment, {});
    const auto took = std::chrono::steady_clock::now() - start;
    ASSERT_FALSE(result.ok());
    EXPECT_NE(result.error().find("(" + server.url("/latest.json") + ")"), std::string::npos) << result.error();
    // The lower bound rules out an earlier failure for some other reason; the grain allows for
    // coarse timers.
    EXPECT_GE(took, environment.deadline - timer_grain);
    // Cut, not read to its end: the whole body would take the server some 300 s.
    EXPECT_LT(took, 999 * 300ms);
}

} // namespace
} // namespace nrv::update
