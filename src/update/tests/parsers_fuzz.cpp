// Fuzz target over the updater's parsers of outside input. Built with
// libFuzzer it is an ordinary target; the suite builds it with its own
// driver below, which runs seeds and a fixed number of mutations under the
// address and undefined-behaviour sanitizers.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "update/download.hpp"
#include "update/install.hpp"
#include "update/manifest.hpp"
#include "update/minisign.hpp"
#include "update/tests/support.hpp"

using namespace nrv::update;

// Results are ignored because any answer is fine for arbitrary input; a run fails through a crash,
// an uncaught exception or a sanitizer report. The second verification uses a valid key and wraps
// the text in Base64, so the input reaches the signature parser instead of failing at the key or
// the outer decoding.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    (void)parse_public_key(text);
    (void)parse_signature(text);
    (void)decode_base64(text);
    // The text as the configured key and as the manifest's signature.
    (void)verify_package(text, text, {data, size});
    (void)verify_package(testing::SigningKey::fixture().public_base64, testing::to_base64(text), {data, size});
    // The manifest reader takes parsed JSON, so it runs only for inputs that are valid JSON.
    if (auto body = parse_json_body(text))
        (void)read_manifest(body.value());
    (void)parse_rfc3339(text);
    (void)parse_content_length(text);
    (void)split_windows_parameters(text);
    (void)package_kind({data, size});
    return 0;
}

#ifndef NORVALIS_LIBFUZZER
int main(int argc, char** argv) {
    const testing::SigningKey key = testing::SigningKey::fixture();
    const std::string signature_file = key.sign_file("data", true);
    const std::string key_file = decode_base64(key.public_base64).value();
    // The seeds are mostly well-formed inputs for the different parsers, so that small edits get
    // past the first checks and reach deeper code.
    std::vector<std::string> seeds = {
        signature_file,
        key_file,
        key.sign("data", false),
        R"({"version":"v1.0.0","notes":"n","pub_date":"2026-01-02T03:04:05.5+03:00","platforms":{"windows-x86_64":{"url":"https://a.test/p","signature":"s"}}})",
        R"({"name":"1.0.0-rc.1+b.2","url":"https://a.test/p","signature":"s"})",
        "2026-01-02T03:04:05Z",
        "+12345",
        R"(/P "a b\" c" d\\"e)",
        std::string("PK\x03\x04", 4),
    };
    // An argument that is not a number counts as 0, which still runs the seeds and their
    // truncations.
    long iterations = argc > 1 ? std::atol(argv[1]) : 20000;
    // The fixed seed gives the same sequence of choices in each run, so a failure can be repeated.
    std::mt19937 random(12345);
    auto run = [](const std::string& input) {
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
    };
    for (const auto& seed : seeds) {
        run(seed);
        // Steps of 7 pass through all remainders modulo 4: cuts at 0, 7, 14 and 21 leave 0, 3, 2
        // and 1, so Base64 text is cut at each position within a group.
        for (std::size_t cut = 0; cut < seed.size(); cut += 7)
            run(seed.substr(0, cut)); // every truncation length class
    }
    for (long i = 0; i < iterations; ++i) {
        std::string input = seeds[random() % seeds.size()];
        int edits = 1 + static_cast<int>(random() % 8);
        for (int e = 0; e < edits; ++e) {
            // Earlier edits may have emptied the input, and a remainder by zero must not be taken;
            // position 0 is still valid for the insert and substr calls below.
            std::size_t at = input.empty() ? 0 : random() % input.size();
            switch (random() % 5) {
            case 0: if (!input.empty()) input[at] = static_cast<char>(random()); break;
            // The literal has 15 characters, so index 15 picks its terminating NUL and inserts
            // that as well.
            case 1: input.insert(at, 1, "=\n:+-.\"\\{}[]0aZ"[random() % 16]); break;
            case 2: if (!input.empty()) input.erase(at, 1 + random() % 8); break;
            case 3: input += input.substr(at, random() % 32); break;
            default: input = input.substr(0, at); break;
            }
        }
        run(input);
    }
    std::printf("%ld mutated inputs and %zu seeds passed\n", iterations, seeds.size());
    return 0;
}
#endif
