/*
 * Tests request handling from the full URL down to the served bytes, against a small in-memory
 * table. The parameterised cases share one table that holds a shell, so they all answer 200;
 * separate tests build their own tables without a usable shell to reach the 500 answer. The last
 * tests call the path helpers directly and check the repair of invalid HTML bytes.
 */
#include <gtest/gtest.h>

#include "assets/resolve_asset.hpp"
#include "fixture_table.hpp"

using namespace nrv::assets;
using nrv::assets::testing::make_table;
using nrv::assets::testing::web_client_files;

namespace {

constexpr std::string_view origin = "norvalis://hub.localhost";

// One request and its expected answer. The served key tells a direct hit from the shell fallback,
// which the status can't do, as both give 200.
struct Case {
    std::string url; // what follows the origin
    int status;
    std::string content_type;
    std::string served_key;
};

std::string header(const Answer& answer, const std::string& name) {
    for (const auto& [key, value] : answer.headers)
        if (key == name)
            return value;
    return "<none>";
}

} // namespace

class ResolveAsset : public ::testing::TestWithParam<Case> {
protected:
    // Built once and shared by all cases; each test only reads it through its own provider.
    static inline BuiltTable table = make_table(web_client_files());
};

TEST_P(ResolveAsset, ServesTheRightEntryWithItsType) {
    const Case& c = GetParam();
    AssetProvider provider(table.view());
    const std::string url = std::string(origin) + c.url;
    const Answer answer = answer_request(provider, url, origin);
    EXPECT_EQ(answer.status, c.status);
    // The next checks index the headers, so a wrong count must stop the test here. Their order is
    // part of the expectation.
    ASSERT_EQ(answer.headers.size(), 2u);
    EXPECT_EQ(answer.headers[0].first, "Access-Control-Allow-Origin");
    EXPECT_EQ(answer.headers[0].second, origin);
    EXPECT_EQ(answer.headers[1].first, "Content-Type");
    EXPECT_EQ(header(answer, "Content-Type"), c.content_type);
    // Answer doesn't carry the key, so the same path is resolved again to learn which entry was
    // used.
    const ResolvedAsset resolved = resolve_asset(provider, request_path_of(url, origin));
    EXPECT_EQ(resolved.key, c.served_key);
    if (resolved.found) {
        // Holds for HTML as well, because the fixture's pages are valid UTF-8 and the repair
        // leaves them unchanged.
        EXPECT_EQ(answer.body, *provider.get(c.served_key));
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    RequestPaths, ResolveAsset,
    ::testing::Values(
        Case{"", 200, "text/html", "/index.html"},                      // bare origin
        Case{"/", 200, "text/html", "/index.html"},
        Case{"/about", 200, "text/html", "/about/index.html"},
        Case{"/about/", 200, "text/html", "/about/index.html"},
        Case{"/games/123", 200, "text/html", "/index.html"},           // a client route, no file
        Case{"/_nuxt/VQPIWlVr.js?v=3#top", 200, "text/javascript", "/_nuxt/VQPIWlVr.js"},
        Case{"/_nuxt/VQPIWlVr.js#x?y", 200, "text/javascript", "/_nuxt/VQPIWlVr.js"},
        Case{"/%5Fnuxt/VQPIWlVr.js", 200, "text/javascript", "/_nuxt/VQPIWlVr.js"},
        Case{"/%5fnuxt/VQPIWlVr.js", 200, "text/javascript", "/_nuxt/VQPIWlVr.js"},
        Case{"/_nuxt%2FVQPIWlVr.js", 200, "text/javascript", "/_nuxt/VQPIWlVr.js"},  // encoded "/"
        Case{"/_nuxt%5CVQPIWlVr.js", 200, "text/javascript", "/_nuxt/VQPIWlVr.js"},  // encoded "\"
        Case{"/_nuxt\\VQPIWlVr.js", 200, "text/javascript", "/_nuxt/VQPIWlVr.js"},
        Case{"//_nuxt/./VQPIWlVr.js", 200, "text/javascript", "/_nuxt/VQPIWlVr.js"}, // empty and "." segments
        Case{"/_nuxt/entry.css", 200, "text/css", "/_nuxt/entry.css"},
        Case{"/robots.txt", 200, "text/plain", "/robots.txt"},
        Case{"/sitemap.xml", 200, "text/xml", "/sitemap.xml"},
        Case{"/sitemap.xsl", 200, "text/xml", "/sitemap.xsl"},
        Case{"/img/logo.png", 200, "image/png", "/img/logo.png"},
        Case{"/img/photo.jpg", 200, "image/jpeg", "/img/photo.jpg"},
        Case{"/img/hero.webp", 200, "image/webp", "/img/hero.webp"},
        Case{"/favicon.ico", 200, "image/vnd.microsoft.icon", "/favicon.ico"},
        Case{"/fonts/inter.woff2", 200, "application/font-woff", "/fonts/inter.woff2"},
        Case{"/downloads/norvalis.apk", 200, "application/zip", "/downloads/norvalis.apk"},
        Case{"/.well-known/assetlinks.json", 200, "application/json", "/.well-known/assetlinks.json"},
        Case{"/icons/logo.svg", 200, "image/svg+xml", "/index.html"},   // never sniffed
        Case{"/css", 200, "text/html", "/index.html"},                  // sniffed html beats "css"
        Case{"/Index.html", 200, "text/html", "/index.html"},           // keys are case-sensitive
        Case{"/about/../robots.txt", 200, "text/html", "/index.html"},  // ".." never matches
        Case{"/%2E%2E/robots.txt", 200, "text/html", "/index.html"},
        Case{"/damaged.js", 200, "text/html", "/index.html"},           // undecodable entry falls through
        Case{"/%zz%4", 200, "text/html", "/index.html"},                // malformed escapes stay
        Case{"/%FF%FE", 200, "text/html", "/index.html"}));             // invalid UTF-8
// clang-format on

TEST(ResolveAssetWithoutShell, AnswersFiveHundred) {
    auto files = web_client_files();
    // With the shell gone, the last candidate fails too. "/200.html" holds the same page but is no
    // candidate for this path.
    std::erase_if(files, [](const auto& file) { return file.key == "/index.html"; });
    auto table = make_table(files);
    AssetProvider provider(table.view());
    Answer answer = answer_request(provider, std::string(origin) + "/games/123?x=1", origin);
    EXPECT_EQ(answer.status, 500);
    EXPECT_EQ(header(answer, "Content-Type"), "text/plain");
    EXPECT_EQ(header(answer, "Access-Control-Allow-Origin"), origin);
    // The message shows the decoded path without its leading "/" and without the query.
    EXPECT_EQ(std::string(answer.body.begin(), answer.body.end()), "asset not found: games/123");
    // Files that exist are still served.
    EXPECT_EQ(answer_request(provider, std::string(origin) + "/robots.txt", origin).status, 200);
}

// The key exists here but its bytes don't decode, which must count the same as a missing shell.
// The path "/" becomes "index.html", so the first and the last candidate are both this damaged
// entry.
TEST(ResolveAssetWithoutShell, UndecodableShellAnswersFiveHundred) {
    auto files = web_client_files();
    for (auto& file : files)
        if (file.key == "/index.html")
            file.corrupt = true;
    auto table = make_table(files);
    AssetProvider provider(table.view());
    EXPECT_EQ(answer_request(provider, std::string(origin) + "/", origin).status, 500);
}

TEST(PathRules, DecodingAndKeys) {
    // "%41" is 4 * 16 + 1 = 65, "A", and "%62" is 98, "b"; the last "%" has no digits and stays.
    EXPECT_EQ(percent_decode_lossy("%41%62%"), "Ab%");
    EXPECT_EQ(percent_decode_lossy("%D0%9D%D0%BE"), "Но");
    // A lead byte without its continuation gives one replacement character.
    EXPECT_EQ(percent_decode_lossy("%C3"), "\xEF\xBF\xBD");
    // E2 82 is the valid start of a three-byte character, so the two bytes together give one
    // replacement.
    EXPECT_EQ(percent_decode_lossy("a%E2%82"), "a\xEF\xBF\xBD");
    // A0 can't follow ED in UTF-8, so no two of these bytes belong together and each is replaced
    // alone.
    EXPECT_EQ(percent_decode_lossy("%ED%A0%80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"); // surrogates
    EXPECT_EQ(asset_key("a//b/./c\\d"), "/a/b/c/d");
    // ".." is kept as an ordinary segment and never removes the one before it.
    EXPECT_EQ(asset_key("a/../b"), "/a/../b");
    EXPECT_EQ(request_path_of("norvalis://hub.localhost", origin), "");
    // With the fragment after the query, the cut falls at "?", the earlier of the two marks.
    EXPECT_EQ(request_path_of("norvalis://hub.localhost/a?b#c", origin), "/a");
}

TEST(HtmlAnswers, InvalidUtf8IsReplaced) {
    // C3 needs a continuation byte and "(" is none, so C3 is replaced and "(" survives; FF is
    // never valid in UTF-8.
    auto table = make_table({{"/index.html", "<!DOCTYPE html>\xC3(\xff"}});
    AssetProvider provider(table.view());
    auto resolved = resolve_asset(provider, "/");
    ASSERT_TRUE(resolved.found);
    EXPECT_EQ(std::string(resolved.bytes.begin(), resolved.bytes.end()), "<!DOCTYPE html>\xEF\xBF\xBD(\xEF\xBF\xBD");
}
