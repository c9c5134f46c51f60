/*
 * Tables of addresses, patterns and labels drive the page address parser, the pattern matcher and
 * the glob matcher. An address is first broken into normalised components, which a compiled
 * pattern then checks one by one, while a glob sees a whole label. The parser and both compile
 * functions answer unreadable text with an empty optional, and the tests feed them such text too.
 */
#include <gtest/gtest.h>

#include "config/url_pattern.hpp"

using nrv::config::compile_glob;
using nrv::config::compile_url_pattern;
using nrv::config::parse_page_url;

TEST(PageUrl, Normalises) {
    struct Row {
        const char* url;
        const char* protocol;
        const char* host;
        const char* port;
        const char* path;
        const char* search;
        const char* hash;
    };
    // Expected values are what parse_page_url stores: scheme and host in lower case, a default
    // port dropped, an empty path turned into "/", and search and hash without their "?" and "#".
    // A port is read as a number first, so ":0443" is 443 and disappears for https.
    const Row rows[] = {
        {"HTTPS://Norvalis.RU", "https", "norvalis.ru", "", "/", "", ""},
        {"https://norvalis.ru:443/a?b=1#c", "https", "norvalis.ru", "", "/a", "b=1", "c"},
        {"https://norvalis.ru:0443/", "https", "norvalis.ru", "", "/", "", ""},
        {"http://norvalis.ru:80/", "http", "norvalis.ru", "", "/", "", ""},
        {"https://norvalis.ru:8443/", "https", "norvalis.ru", "8443", "/", "", ""},
        {"https://u:p@norvalis.ru/", "https", "norvalis.ru", "", "/", "", ""},
        // A backslash ends the authority of a special scheme, as in a browser.
        {"https://evil.example\\@norvalis.ru/", "https", "evil.example", "", "/@norvalis.ru/", "", ""},
        {"norvalis://hub.localhost/games/1", "norvalis", "hub.localhost", "", "/games/1", "", ""},
        {"https://[::1]:8443/", "https", "[::1]", "8443", "/", "", ""},
    };
    for (const auto& row : rows) {
        auto url = parse_page_url(row.url);
        ASSERT_TRUE(url) << row.url;
        EXPECT_EQ(url->protocol, row.protocol) << row.url;
        EXPECT_EQ(url->hostname, row.host) << row.url;
        EXPECT_EQ(url->port, row.port) << row.url;
        EXPECT_EQ(url->pathname, row.path) << row.url;
        EXPECT_EQ(url->search, row.search) << row.url;
        EXPECT_EQ(url->hash, row.hash) << row.url;
    }
}

// A browser would repair some of these, such as the missing slashes in "https:norvalis.ru" or the
// tab before the slash. Here they are refused, as are a port above 65535, a letter in the port and
// a "%" in the host.
TEST(PageUrl, RefusesWhatItCannotReadForCertain) {
    for (const char* url :
         {"", "norvalis.ru", "https:norvalis.ru", "https://", "https://nor valis.ru/", "https://norvalis.ru:99999/",
          "https://norvalis.ru:8a/", "https://nor%2evalis.ru/", "https://norvalis.ru\t/", "1https://norvalis.ru/",
          // Empty labels: no such host, and no subdomain of the web domain.
          "https://.norvalis.ru/", "https://a..norvalis.ru/", "https://norvalis.ru./", "https://..norvalis.ru/",
          "https://./"})
        EXPECT_FALSE(parse_page_url(url)) << url;
}

TEST(UrlPattern, TheFiveShapesOfTheAccessList) {
    const char* patterns[] = {"https://norvalis.ru", "https://norvalis.ru/*", "https://*.norvalis.ru/*",
                              "https://api.norvalis.ru/*", "https://profile.norvalis.ru/*"};
    struct Row {
        const char* url;
        bool expected[5];
    };
    const Row rows[] = {
        {"https://norvalis.ru/", {true, true, false, false, false}},
        {"https://norvalis.ru/any/path?q=1#h", {true, true, false, false, false}},
        {"https://norvalis.ru:443/x", {true, true, false, false, false}},
        {"https://api.norvalis.ru/api/account/", {false, false, true, true, false}},
        {"https://profile.norvalis.ru/", {false, false, true, false, true}},
        {"https://a.b.norvalis.ru/", {false, false, true, false, false}},
        {"https://.norvalis.ru/", {false, false, false, false, false}},
        {"https://x..norvalis.ru/", {false, false, false, false, false}},
        {"http://norvalis.ru/", {false, false, false, false, false}},
        {"https://norvalis.ru:8443/", {false, false, false, false, false}},
        {"https://api.norvalis.ru:444/", {false, false, false, false, false}},
        {"https://evilnorvalis.ru/", {false, false, false, false, false}},
        {"https://norvalis.ru.evil.example/", {false, false, false, false, false}},
        {"https://evil.example/?norvalis.ru", {false, false, false, false, false}},
        {"https://evil.example\\@norvalis.ru/", {false, false, false, false, false}},
        {"wss://norvalis.ru/", {false, false, false, false, false}},
        {"norvalis://hub.localhost/", {false, false, false, false, false}},
        {"not a url", {false, false, false, false, false}},
    };
    for (int i = 0; i < 5; ++i) {
        auto pattern = compile_url_pattern(patterns[i]);
        ASSERT_TRUE(pattern) << patterns[i];
        for (const auto& row : rows)
            EXPECT_EQ(nrv::config::matches(*pattern, row.url), row.expected[i]) << patterns[i] << " vs " << row.url;
    }
}

TEST(UrlPattern, ExplicitComponents) {
    auto pattern = compile_url_pattern("https://norvalis.ru:8443/games/*?x=*#top");
    ASSERT_TRUE(pattern);
    // The refusals that follow change one component at a time: the port, the path, then the hash.
    EXPECT_TRUE(nrv::config::matches(*pattern, "https://norvalis.ru:8443/games/1?x=2#top"));
    EXPECT_FALSE(nrv::config::matches(*pattern, "https://norvalis.ru/games/1?x=2#top"));
    EXPECT_FALSE(nrv::config::matches(*pattern, "https://norvalis.ru:8443/about?x=2#top"));
    EXPECT_FALSE(nrv::config::matches(*pattern, "https://norvalis.ru:8443/games/1?x=2"));
    // Syntax beyond literal text and "*" is refused when compiling, not taken literally: groups in
    // parentheses or braces, names after ":", a "+", user names and ports that are not numbers.
    for (const char* bad : {"", "norvalis.ru/*", "https://", "https://:id.norvalis.ru/*", "https://norvalis.ru/(.*)",
                            "https://norvalis.ru/:page", "https://u@norvalis.ru/", "https://norvalis.ru:x/",
                            "https://{a,b}.ru/*", "https://norvalis.ru/a+"})
        EXPECT_FALSE(compile_url_pattern(bad)) << bad;
}

TEST(Glob, WholeLabelCaseSensitive) {
    struct Row {
        const char* glob;
        const char* label;
        bool match;
    };
    // "*" accepts the empty label too. "?" needs exactly one character, so "ma?n" takes "main" but
    // not "man", and "mai" fails because the whole label has to match.
    const Row rows[] = {{"*", "main", true},        {"*", "", true},
                        {"main", "main", true},     {"main", "Main", false},
                        {"ma?n", "main", true},     {"ma?n", "man", false},
                        {"m[a-c]in", "main", true}, {"m[!a]in", "main", false},
                        {"mai", "main", false},     {"*-tray", "main-tray", true}};
    for (const auto& row : rows) {
        auto glob = compile_glob(row.glob);
        ASSERT_TRUE(glob) << row.glob;
        EXPECT_EQ(nrv::config::matches(*glob, row.label), row.match) << row.glob << " vs " << row.label;
    }
    // The label has six characters, with a zero byte in fifth place. Handled as a C string it
    // would end after "main" and match.
    EXPECT_FALSE(nrv::config::matches(*compile_glob("main"), std::string_view("main\0x", 6)));
    for (const char* bad : {"", "[abc", "m[!"})
        EXPECT_FALSE(compile_glob(bad)) << bad;
}
