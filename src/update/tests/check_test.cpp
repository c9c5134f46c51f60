/*
 * Manifests and scripted answers go through a FakeClient into check_for_update, and what comes
 * back is compared as one text: the failure, the chosen download URL, or a word for update or no
 * update. Most tests are tables of cases, each case getting a client of its own so that routes and
 * recorded requests do not mix. Around them, smaller tests call the steps of the check directly:
 * version comparison, platform keys, manifest reading, date rewriting and the metadata built from
 * a found update. The expected versions and URLs rest on the running version and build target that
 * environment() sets.
 */
#include <gtest/gtest.h>

#include "update/check.hpp"
#include "update/tests/support.hpp"

namespace nrv::update {
namespace {

using testing::FakeClient;
using testing::json_answer;
using testing::Scripted;

// Serves both as the default endpoint of environment() and as the route key in run(). The two must
// stay equal, or the client has no answer for the URL the check asks for.
const std::string endpoint = "https://norvalis.test/releases/desktop/latest.json";
const std::string package_url = "https://norvalis.test/releases/desktop/1.0.0.zip";

// The running version 0.1.13 is what every update decision below is measured against, and it also
// appears in the expanded URLs and in currentVersion. The result of parse_semver is dereferenced
// without a test, so the literal has to stay a valid version.
CheckEnvironment environment(std::vector<std::string> endpoints = {endpoint}) {
    return {std::move(endpoints), *parse_semver("0.1.13"), BuildTarget{}, "Norvalis Hub", {"/opt/nrv/norvalis-hub"}};
}

// The version text goes in as given, with no check, so that cases can pass forms such as
// "v0.1.14". The platforms object is likewise passed through untouched.
Json platforms_manifest(const std::string& version, Json platforms) {
    return Json{
        {"version", version}, {"notes", "Новое"}, {"pub_date", "2026-01-02T03:04:05Z"}, {"platforms", platforms}};
}

// The tests here need the signature only to be present, and none of them verifies it. Cases that
// must tell entries apart pass a URL of their own.
Json entry(const std::string& url = package_url) { return Json{{"url", url}, {"signature", "c2ln"}}; }

// The client lives only for this call, so a caller sees the result but not the requests. Tests
// that inspect requests, use several endpoints or change the environment build their own client
// instead.
Result<std::optional<PendingUpdate>> run(const std::string& body, CheckOptions options = {}, int status = 200) {
    FakeClient client;
    client.routes[endpoint] = json_answer(body, status);
    return check_for_update(client, environment(), options);
}

// The running version is 0.1.13. The release 0.1.14-beta.1 still counts as newer because the patch
// number decides before the pre-release part is looked at, while 0.1.13-rc.1 ranks below the plain
// 0.1.13. The "vv1.0.0" case shows that more than one leading v is accepted.
TEST(VersionOrder, AgainstTheRunningVersion) {
    struct Case {
        const char* release;
        bool update;
    } cases[] = {
        {"0.1.14", true},  {"0.2.0", true},   {"v0.1.14", true}, {"0.1.14-beta.1", true},
        {"vv1.0.0", true}, {"0.1.13", false}, {"0.1.12", false}, {"0.1.13-rc.1", false},
    };
    for (const auto& c : cases) {
        // The manifest has only the plain windows-x86_64 key, while the default target looks for
        // windows-x86_64-nsis first, so each of these cases also passes through the fallback to
        // the second key.
        auto result = run(platforms_manifest(c.release, {{"windows-x86_64", entry()}}).dump());
        // A release that is not newer is a success holding an empty optional, not an error. That
        // is why success is asserted apart from whether an update is offered.
        ASSERT_TRUE(result.ok()) << c.release << ": " << result.error();
        EXPECT_EQ(result.value().has_value(), c.update) << c.release;
    }
}

// Numeric identifiers compare as numbers, so beta.2 comes before beta.11 although text order would
// reverse them, and a number ranks below a word, as in alpha.1 before alpha.beta. Build metadata
// breaks the tie between otherwise equal versions and follows the same pattern: build.2, build.10,
// build.a. It still stays below a higher patch number, as 1.0.1 at the end shows.
TEST(VersionOrder, PrecedenceRulesWithBuildMetadataLast) {
    // Each version ranks below the next.
    const char* ladder[] = {"1.0.0-alpha",   "1.0.0-alpha.1", "1.0.0-alpha.beta", "1.0.0-beta",
                            "1.0.0-beta.2",  "1.0.0-beta.11", "1.0.0-rc.1",       "1.0.0",
                            "1.0.0+build.1", "1.0.0+build.2", "1.0.0+build.10",   "1.0.0+build.a",
                            "1.0.1"};
    // Only neighbours are compared. The thirteen entries give twelve pairs, and the i + 1 in the
    // condition keeps ladder[i + 1] inside the array.
    for (std::size_t i = 0; i + 1 < std::size(ladder); ++i) {
        auto low = parse_semver(ladder[i]), high = parse_semver(ladder[i + 1]);
        ASSERT_TRUE(low && high) << ladder[i] << " " << ladder[i + 1];
        // Both directions are checked, so a comparison that gives the same sign whatever the order
        // of its arguments would fail one of the two.
        EXPECT_TRUE(compare_semver(*low, *high) < 0) << ladder[i] << " < " << ladder[i + 1];
        EXPECT_TRUE(compare_semver(*high, *low) > 0) << ladder[i + 1] << " > " << ladder[i];
    }
}

// The option admits 0.1.12 over the running 0.1.13, but an equal version is never an update, with
// or without it. Otherwise the same release would be offered again after each install.
TEST(VersionOrder, DowngradesOnlyWhenAllowed) {
    CheckOptions allow;
    allow.allow_downgrades = true;
    std::string older = platforms_manifest("0.1.12", {{"windows-x86_64", entry()}}).dump();
    std::string same = platforms_manifest("0.1.13", {{"windows-x86_64", entry()}}).dump();
    EXPECT_FALSE(run(older).value().has_value());
    EXPECT_TRUE(run(older, allow).value().has_value());
    EXPECT_FALSE(run(same, allow).value().has_value());
}

// Keys run from the most specific to the plainest, and the check takes the first one the manifest
// has. The default BuildTarget already carries the nsis installer kind; with no kind set, only the
// operating system and architecture key remains.
TEST(PlatformKeys, FromTheBuildConstants) {
    EXPECT_EQ(platform_keys(BuildTarget{}), (std::vector<std::string>{"windows-x86_64-nsis", "windows-x86_64"}));
    EXPECT_EQ(platform_keys(BuildTarget{"windows", "x86_64", std::nullopt}),
              (std::vector<std::string>{"windows-x86_64"}));
    EXPECT_EQ(platform_keys(BuildTarget{"windows", "x86_64", "msi"}),
              (std::vector<std::string>{"windows-x86_64-msi", "windows-x86_64"}));
}

// Each entry has a URL of its own, so the returned download_url tells which entry was picked. A
// flat manifest has one URL for every platform and therefore serves any target, but once a
// platforms object is present the flat url beside it is ignored.
TEST(PlatformKeys, ChoiceOfTheEntry) {
    struct Case {
        const char* name;
        Json manifest;
        BuildTarget target;
        // When set, this replaces the keys made from the build target altogether: "custom" is
        // looked up as it stands, and its absence is an error even though the manifest has a
        // windows-x86_64 entry.
        std::optional<std::string> call_target;
        std::string url_or_error;
    } cases[] = {
        {"second key only",
         platforms_manifest("1.0.0", {{"windows-x86_64", entry("https://a.test/plain")}}),
         {},
         {},
         "https://a.test/plain"},
        {"both keys",
         platforms_manifest("1.0.0", {{"windows-x86_64", entry("https://a.test/plain")},
                                      {"windows-x86_64-nsis", entry("https://a.test/nsis")}}),
         {},
         {},
         "https://a.test/nsis"},
        {"msi build skips the nsis entry",
         platforms_manifest("1.0.0", {{"windows-x86_64-nsis", entry("https://a.test/nsis")},
                                      {"windows-x86_64-msi", entry("https://a.test/msi")}}),
         {"windows", "x86_64", "msi"},
         {},
         "https://a.test/msi"},
        {"no installer kind ignores the nsis entry",
         platforms_manifest("1.0.0", {{"windows-x86_64-nsis", entry()}}),
         {"windows", "x86_64", std::nullopt},
         {},
         "None of the fallback platforms `[\"windows-x86_64\"]` were found in the response `platforms` object"},
        {"no key matches",
         platforms_manifest("1.0.0", {{"linux-x86_64", entry()}}),
         {},
         {},
         "None of the fallback platforms `[\"windows-x86_64-nsis\", \"windows-x86_64\"]` were found in the response "
         "`platforms` object"},
        {"call target",
         platforms_manifest("1.0.0", {{"windows-x86_64", entry()}, {"custom", entry("https://a.test/c")}}),
         {},
         "custom",
         "https://a.test/c"},
        {"call target missing",
         platforms_manifest("1.0.0", {{"windows-x86_64", entry()}}),
         {},
         "custom",
         "the platform `custom` was not found in the response `platforms` object"},
        {"flat form",
         Json{{"version", "1.0.0"}, {"url", "https://a.test/flat"}, {"signature", "c2ln"}},
         {},
         {},
         "https://a.test/flat"},
        {"flat form with a call target",
         Json{{"version", "1.0.0"}, {"url", "https://a.test/flat"}, {"signature", "x"}},
         {},
         "anything",
         "https://a.test/flat"},
        {"flat url ignored beside platforms",
         Json{{"version", "1.0.0"},
              {"url", "https://a.test/flat"},
              {"signature", "x"},
              {"platforms", {{"windows-x86_64", entry("https://a.test/plain")}}}},
         {},
         {},
         "https://a.test/plain"},
    };
    for (const auto& c : cases) {
        FakeClient client;
        client.routes[endpoint] = json_answer(c.manifest.dump());
        CheckEnvironment env = environment();
        // A case that leaves its target as {} gets the default BuildTarget, so it looks for
        // windows-x86_64-nsis and then windows-x86_64.
        env.target = c.target;
        CheckOptions options;
        options.target = c.call_target;
        auto result = check_for_update(client, env, options);
        // "null" stands for a check that found nothing newer. No case expects it, since each
        // manifest here offers 1.0.0 against the running 0.1.13.
        std::string got = !result ? result.error() : result.value() ? result.value()->download_url : "null";
        EXPECT_EQ(got, c.url_or_error) << c.name;
    }
}

// These cases skip the client and the version comparison and hand the parsed body straight to
// read_manifest. Reading is strict about the whole manifest: an entry for linux without a
// signature fails it even though the windows entry is complete. The field name is another spelling
// of version, so giving both counts as a duplicate.
TEST(Manifest, ReadingErrorsAndForms) {
    struct Case {
        const char* name;
        std::string body;
        // The version is printed back from its parsed form, so "v0.1.14" in the body is expected
        // as "0.1.14".
        std::string version_or_error;
    } cases[] = {
        {"name in place of version", R"({"name":"0.1.14","url":"https://a.test/p","signature":"s"})", "0.1.14"},
        {"leading v removed", R"({"version":"v0.1.14","url":"https://a.test/p","signature":"s"})", "0.1.14"},
        {"both version and name", R"({"version":"0.1.14","name":"0.1.14","url":"https://a.test/p","signature":"s"})",
         "duplicate field `version`"},
        {"version twice", R"({"version":"0.1.14","version":"0.1.15","url":"https://a.test/p","signature":"s"})",
         "duplicate field `version`"},
        {"missing version", R"({"url":"https://a.test/p","signature":"s"})", "missing field `version`"},
        {"version not text", R"({"version":14,"url":"https://a.test/p","signature":"s"})",
         "invalid type: integer `14`, expected a string"},
        {"version unparsable", R"({"version":"0.1","url":"https://a.test/p","signature":"s"})",
         "invalid semantic version `0.1`"},
        {"flat without url", R"({"version":"1.0.0","signature":"s"})",
         "the `url` field was not set on the updater response"},
        {"flat without signature", R"({"version":"1.0.0","url":"https://a.test/p"})",
         "the `signature` field was not set on the updater response"},
        {"flat url relative", R"({"version":"1.0.0","url":"/p.zip","signature":"s"})",
         "invalid URL `/p.zip`: Bad scheme"},
        {"malformed entry of another platform",
         R"({"version":"1.0.0","platforms":{"windows-x86_64":{"url":"https://a.test/p","signature":"s"},"linux-x86_64":{"url":"https://a.test/l"}}})",
         "missing field `signature`"},
        {"platforms not a map", R"({"version":"1.0.0","platforms":[]})", "invalid type: sequence, expected a map"},
        {"notes not text", R"({"version":"1.0.0","notes":1,"url":"https://a.test/p","signature":"s"})",
         "invalid type: integer `1`, expected a string"},
        {"bad pub_date",
         R"({"version":"1.0.0","pub_date":"2026-02-30T00:00:00Z","url":"https://a.test/p","signature":"s"})",
         "invalid value for `pub_date`: the 'day' component could not be parsed"},
        {"manifest not an object", R"([1,2])", "invalid type: sequence, expected struct RemoteRelease"},
    };
    for (const auto& c : cases) {
        // A plain JSON object would merge two version keys into one, so the value returned here
        // has to keep the repeat visible for read_manifest to report the duplicate.
        auto body = parse_json_body(c.body);
        // Every body in the table is well-formed JSON. Asserting it here means that a failure text
        // compared below can only have come from read_manifest.
        ASSERT_TRUE(body.ok()) << c.name;
        auto release = read_manifest(body.value());
        EXPECT_EQ(release ? release.value().version.to_string() : release.error(), c.version_or_error) << c.name;
    }
}

// The reader would stop at a NUL byte and take what came before it for the
// whole body: the package after it was installed unchecked by anything else.
TEST(Manifest, TheWholeBodyIsOneJsonValue) {
    using namespace std::string_literals;
    // This text is 60 bytes long, which is why anything unwanted after it is reported at byte or
    // column 61. Changing it moves those numbers in the expected errors. In the case with a NUL
    // inside the url string, 42 bytes come first, so the error is at byte 43.
    const std::string good = R"({"version":"1.0.0","url":"https://a.test/p","signature":"s"})";
    // The bodies with a NUL are built from literals with the s suffix, which keeps the full
    // length. A plain literal turned into a string would end at the NUL, and the case would test a
    // body without it.
    struct Case {
        const char* name;
        std::string body;
        std::string outcome; // "update" or the failure text
    } cases[] = {
        {"followed by white space", good + " \r\n\t", "update"},
        {"followed by a NUL and junk", good + "\0"s + R"({"version":"9.9.9"})",
         "error decoding response body: [json.exception.parse_error.101] parse error at byte 61: syntax error while "
         "parsing value - unexpected NUL byte; expected end of input"},
        {"followed by a NUL alone", good + "\0"s,
         "error decoding response body: [json.exception.parse_error.101] parse error at byte 61: syntax error while "
         "parsing value - unexpected NUL byte; expected end of input"},
        {"a NUL inside a string", R"({"version":"1.0.0","url":"https://a.test/p)"s + "\0"s + R"(","signature":"s"})",
         "error decoding response body: [json.exception.parse_error.101] parse error at byte 43: syntax error while "
         "parsing value - unexpected NUL byte; expected end of input"},
        {"followed by junk", good + "x",
         "error decoding response body: [json.exception.parse_error.101] parse error at line 1, column 61: syntax "
         "error while parsing value - invalid literal; last read: '\"s\"}x'; expected end of input"},
        {"followed by a second value", good + good,
         "error decoding response body: [json.exception.parse_error.101] parse error at line 1, column 61: syntax "
         "error while parsing value - unexpected '{'; expected end of input"},
    };
    for (const auto& c : cases) {
        // The body goes through the full check rather than the parser alone, so these cases also
        // show that a decoding error reaches the caller with its text unchanged.
        auto result = run(c.body);
        EXPECT_EQ(!result ? result.error() : result.value() ? "update" : "null", c.outcome) << c.name;
    }
}

// Accepted dates come back in one spelling: small t and z become capitals and an offset of +00:00
// becomes Z, while a fraction and any other offset stay as written. Days are checked against the
// calendar, so 29 February passes in 2024 and fails in 2023. An offset is required and must have
// its colon.
TEST(Manifest, DatesAreRewrittenAsRfc3339) {
    struct Case {
        const char* in;
        const char* out; // empty: refused
    } cases[] = {
        {"2026-01-02T03:04:05Z", "2026-01-02T03:04:05Z"},
        {"2026-01-02t03:04:05z", "2026-01-02T03:04:05Z"},
        {"2026-01-02T03:04:05.250+03:00", "2026-01-02T03:04:05.250+03:00"},
        {"2026-01-02T03:04:05+00:00", "2026-01-02T03:04:05Z"},
        {"2024-02-29T00:00:00Z", "2024-02-29T00:00:00Z"},
        {"2023-02-29T00:00:00Z", ""},
        {"2026-13-01T00:00:00Z", ""},
        {"2026-01-02 03:04:05Z", ""},
        {"2026-01-02T24:00:00Z", ""},
        {"2026-01-02T03:04:05", ""},
        {"2026-01-02T03:04:05.Z", ""},
        {"2026-01-02T03:04:05+0300", ""},
        {"2026-01-02", ""},
    };
    for (const auto& c : cases) {
        auto result = parse_rfc3339(c.in);
        // A refusal is turned into the empty string so that one comparison covers both outcomes.
        // The wording of the error is left to the pub_date case among the manifest reading errors.
        EXPECT_EQ(result ? result.value() : std::string(), c.out) << c.in;
    }
}

TEST(Check, AnswersOfTheEndpoint) {
    struct Case {
        const char* name;
        // The fields are given in the order status, headers, body chunks and transport failure. A
        // case that fails in transport uses status 0, as no answer arrived.
        Scripted answer;
        std::string outcome; // "null", "update" or the failure text
    } cases[] = {
        {"204 means no update", Scripted{204, {}, {}}, "null"},
        {"404", Scripted{404, {}, {"not here"}}, "Could not fetch a valid release JSON from the remote"},
        {"500", Scripted{500, {}, {"oops"}}, "Could not fetch a valid release JSON from the remote"},
        {"HTML with 200", Scripted{200, {{"Content-Type", "text/html"}}, {"<html>"}},
         "error decoding response body: [json.exception.parse_error.101] parse error at line 1, column 1: syntax error "
         "while parsing value - invalid literal; last read: '<'"},
        {"manifest chunked",
         Scripted{200, {}, {R"({"version":"1.0.0","url":"https://a.test/p",)", R"("signature":"s"})"}}, "update"},
        {"transport failure", Scripted{0, {}, {}, "error sending request for url (x): timed out"},
         "error sending request for url (x): timed out"},
    };
    for (const auto& c : cases) {
        FakeClient client;
        // The chunked case splits the manifest between two fields, so neither piece is valid JSON
        // alone. It yields an update only if the chunks are joined before parsing.
        client.routes[endpoint] = c.answer;
        auto result = check_for_update(client, environment(), {});
        std::string got = !result ? result.error() : result.value() ? "update" : "null";
        EXPECT_EQ(got, c.outcome) << c.name;
    }
}

// Endpoints are tried until one settles the matter. A transport failure or an unusable manifest is
// remembered and the next endpoint is asked, the later of two such failures being the one
// reported. A 404 does not displace a remembered manifest error. A 204 or a good manifest ends the
// loop, and so does a body that is not JSON, which fails the check without trying the second
// endpoint.
TEST(Check, EndpointsInOrderWithTheRememberedFailure) {
    const std::string first = "https://one.test/latest.json", second = "https://two.test/latest.json";
    const std::string good = R"({"version":"1.0.0","url":"https://a.test/p","signature":"s"})";
    const std::string bad = R"({"version":"1.0.0","url":"https://a.test/p"})";
    struct Case {
        const char* name;
        Scripted one, two;
        std::string outcome;
        // The count shows whether the loop stopped or went on, which the outcome alone may not: a
        // good first manifest gives "update" even if the second endpoint were asked as well.
        std::size_t requests;
    } cases[] = {
        {"a failure then a manifest forgets the failure", Scripted{0, {}, {}, "down"}, json_answer(good), "update", 2},
        {"a bad manifest then a failure keeps the last", json_answer(bad), Scripted{0, {}, {}, "down"}, "down", 2},
        {"a bad manifest then 404 keeps the manifest error", json_answer(bad), Scripted{404, {}, {}},
         "the `signature` field was not set on the updater response", 2},
        {"204 stops the loop", Scripted{204, {}, {}}, json_answer(good), "null", 1},
        {"the first manifest wins", json_answer(good), Scripted{0, {}, {}, "never asked"}, "update", 1},
        {"a body that is not JSON fails at once", Scripted{200, {}, {"nope"}}, json_answer(good),
         "error decoding response body: [json.exception.parse_error.101] parse error at line 1, column 2: syntax error "
         "while parsing value - invalid literal; last read: 'no'",
         1},
    };
    for (const auto& c : cases) {
        FakeClient client;
        client.routes[first] = c.one;
        client.routes[second] = c.two;
        // The order of this list is the order of asking, so "first" has to stay in front for the
        // request counts to hold.
        auto result = check_for_update(client, environment({first, second}), {});
        std::string got = !result ? result.error() : result.value() ? "update" : "null";
        EXPECT_EQ(got, c.outcome) << c.name;
        EXPECT_EQ(client.requests.size(), c.requests) << c.name;
    }
}

TEST(Check, RequestHeadersPlaceholdersAndSettings) {
    FakeClient client;
    const std::string templated = "https://a.test/{{target}}/{{arch}}/{{current_version}}?kind=%7B%7Bbundle_type%7D%7D";
    // Routes are keyed by the expanded URLs. A placeholder left unfilled would lead to a request
    // that none of these routes matches.
    client.routes["https://a.test/windows/x86_64/0.1.13?kind=nsis"] = Scripted{204, {}, {}};
    client.routes["https://a.test/custom/x86_64/0.1.13?kind=nsis"] = Scripted{204, {}, {}};
    CheckOptions options;
    options.headers = {{"X-Channel", "beta"}};
    options.timeout = std::chrono::milliseconds(1500);
    options.proxy = "http://127.0.0.1:3128";
    ASSERT_TRUE(check_for_update(client, environment({templated}), options).ok());
    ASSERT_EQ(client.requests.size(), 1u);
    // The caller's headers are kept, and an Accept for JSON is added because none was given.
    EXPECT_EQ(client.requests[0].headers, (Headers{{"X-Channel", "beta"}, {"Accept", "application/json"}}));
    EXPECT_EQ(client.requests[0].timeout, std::chrono::milliseconds(1500));
    EXPECT_EQ(client.requests[0].proxy, "http://127.0.0.1:3128");

    // Header names are matched without regard to case: the small "accept" counts as the caller's
    // own, so no second Accept is added below.
    options.headers = {{"accept", "text/plain"}};
    // A call target also fills {{target}}, while {{arch}} and the bundle type still come from the
    // build target.
    options.target = "custom";
    ASSERT_TRUE(check_for_update(client, environment({templated}), options).ok());
    // The client is the same one as before, so this second check is at index 1.
    EXPECT_EQ(client.requests[1].url, "https://a.test/custom/x86_64/0.1.13?kind=nsis");
    EXPECT_EQ(client.requests[1].headers, (Headers{{"accept", "text/plain"}}));

    CheckEnvironment no_kind = environment({"https://a.test/{{bundle_type}}"});
    // Without an installer kind the bundle type placeholder becomes "unknown", which is the route
    // set on the next line.
    no_kind.target.installer.reset();
    client.routes["https://a.test/unknown"] = Scripted{204, {}, {}};
    EXPECT_TRUE(check_for_update(client, no_kind, {}).ok());
}

// Missing endpoints, an unknown program path and bad headers are all found before anything is
// sent. One client serves all four checks, so the single test for no requests at the end covers
// each of them.
TEST(Check, FailuresBeforeAnyRequest) {
    FakeClient client;
    EXPECT_EQ(check_for_update(client, environment({}), {}).error(), "Updater does not have any endpoints set.");
    CheckEnvironment lost = environment();
    lost.program_path_known = false;
    EXPECT_EQ(check_for_update(client, lost, {}).error(), "Failed to determine updater package extract path.");
    CheckOptions bad;
    bad.headers = {{"Bad Name", "x"}};
    EXPECT_EQ(check_for_update(client, environment(), bad).error(), "invalid HTTP header name: Bad Name");
    // A line break inside a value would end the header and start another one, so the value is
    // refused as a whole rather than being sent in part.
    bad.headers = {{"X-Ok", "line\r\nInjected: 1"}};
    EXPECT_EQ(check_for_update(client, environment(), bad).error(), "failed to parse header value");
    EXPECT_TRUE(client.requests.empty());
}

TEST(Check, UpdateMetadataInOrder) {
    const std::string body =
        R"({"version":"v1.2.0","notes":"Исправления","pub_date":"2026-01-02T03:04:05+00:00","extra":[1],"platforms":{"windows-x86_64":{"url":"https://a.test/p","signature":"s"}}})";
    auto result = run(body);
    // Both levels are needed before the dereference below: the check succeeded, and it found an
    // update.
    ASSERT_TRUE(result.ok() && result.value());
    Json metadata = update_metadata(7, *result.value());
    // Dumped texts are compared, so the order of the keys counts as well as their values. The
    // version loses its v and the date gets its Z, but rawJson keeps the manifest as it arrived,
    // including the unknown "extra" field, the v and the +00:00.
    EXPECT_EQ(
        metadata.dump(),
        R"({"rid":7,"currentVersion":"0.1.13","version":"1.2.0","date":"2026-01-02T03:04:05Z","body":"Исправления","rawJson":)" +
            Json::parse(body).dump() + "}");
    // Notes and date are optional in a manifest. When they are absent, the metadata still has both
    // keys, set to null, so a reader finds the same set of fields every time.
    auto bare = run(R"({"version":"1.2.0","url":"https://a.test/p","signature":"s"})");
    EXPECT_EQ(
        update_metadata(1, *bare.value()).dump(),
        R"({"rid":1,"currentVersion":"0.1.13","version":"1.2.0","date":null,"body":null,"rawJson":{"version":"1.2.0","url":"https://a.test/p","signature":"s"}})");
}

} // namespace
} // namespace nrv::update
