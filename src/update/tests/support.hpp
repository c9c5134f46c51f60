/*
 * Stands in for the network and for the release signer, so update code can be tested without
 * either. A test fills a table of answers keyed by URL, and the fake client replays the matching
 * one through the caller's stream handlers in the order a real transfer would take: head, chunks,
 * then a possible failure. The signing half builds minisign keys and signature files with
 * libsodium, using the base64 and hex helpers, so verification code meets properly formed input.
 */
#pragma once
// Test helpers: a scripted HTTP client and a minisign signer holding the
// fixture secret key (tests/fixtures/update-signing-key.txt).
#include <sodium.h>

#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "update/http.hpp"

namespace nrv::update::testing {

struct Scripted {
    int status = 200;
    Headers headers;
    std::vector<std::string> chunks;
    std::optional<std::string> transport_error; // before any answer
    std::optional<std::string> body_error;      // after the chunks
};

// Routes are read without the lock, so a test must fill them before a request can run on another
// thread. The lock covers only the recording of requests.
class FakeClient final : public HttpClient {
public:
    std::map<std::string, Scripted> routes;
    std::vector<HttpRequest> requests;

    Result<void> stream(const HttpRequest& request, StreamHandlers& handlers) override {
        {
            std::lock_guard lock(m_mutex);
            // Recorded before the lookup, so requests that then fail are counted too.
            requests.push_back(request);
        }
        auto found = routes.find(request.url);
        if (found == routes.end())
            return make_error("error sending request for url (" + request.url + "): Could not resolve host");
        const Scripted& answer = found->second;
        if (answer.transport_error)
            return make_error(*answer.transport_error);
        // A handler that returns an error ends the stream at once, and its own error is what the
        // caller gets. The same holds for each chunk below.
        if (auto head = handlers.on_head(answer.status, answer.headers); !head)
            return head;
        for (const auto& chunk : answer.chunks)
            if (auto result = handlers.on_chunk(chunk); !result)
                return result;
        if (answer.body_error)
            return make_error(*answer.body_error);
        return {};
    }

private:
    std::mutex m_mutex;
};

inline Scripted json_answer(const std::string& body, int status = 200) {
    return Scripted{status, {{"Content-Type", "application/json"}}, {body}};
}

inline std::string to_base64(const void* data, std::size_t size) {
    // The libsodium length macro counts the terminating NUL: 3 bytes give 5, that is 4 characters
    // and the NUL, which the resize below drops.
    std::string out(sodium_base64_ENCODED_LEN(size, sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), static_cast<const unsigned char*>(data), size,
                      sodium_base64_VARIANT_ORIGINAL);
    out.resize(out.size() - 1);
    return out;
}
inline std::string to_base64(const std::string& text) { return to_base64(text.data(), text.size()); }

inline std::vector<unsigned char> from_hex(const std::string& hex) {
    std::vector<unsigned char> out(hex.size() / 2);
    sodium_hex2bin(out.data(), out.size(), hex.data(), hex.size(), nullptr, nullptr, nullptr);
    return out;
}

struct SigningKey {
    std::vector<unsigned char> secret; // seed and public key, 64 bytes
    std::vector<unsigned char> key_id; // 8 bytes, file order
    std::string public_base64;         // the configured text

    static SigningKey fixture() {
        std::ifstream in(NORVALIS_FIXTURES_DIR "/update-signing-key.txt");
        std::map<std::string, std::string> values;
        for (std::string line; std::getline(in, line);)
            if (auto eq = line.find('='); eq != std::string::npos)
                values[line.substr(0, eq)] = line.substr(eq + 1);
        return {from_hex(values["SK"]), from_hex(values["KEYID"]), values["PUB"]};
    }

    // A fresh pair, for "another key".
    static SigningKey generate() {
        // A repeated call returns 1, so only a negative result is a failure.
        if (sodium_init() < 0)
            std::abort();
        SigningKey key;
        key.secret.resize(crypto_sign_SECRETKEYBYTES);
        std::vector<unsigned char> pk(crypto_sign_PUBLICKEYBYTES);
        crypto_sign_keypair(pk.data(), key.secret.data());
        key.key_id.resize(8);
        randombytes_buf(key.key_id.data(), 8);
        // The minisign key layout: 2 bytes of algorithm, 8 of key id and 32 of public key, 42 in
        // all. The whole key file text is then encoded once more.
        std::string raw = "Ed" + std::string(key.key_id.begin(), key.key_id.end()) + std::string(pk.begin(), pk.end());
        key.public_base64 = to_base64("untrusted comment: minisign public key\n" + to_base64(raw) + "\n");
        return key;
    }

    // The minisign signature file for data; prehashed is minisign's "ED".
    std::string sign_file(const std::string& data, bool prehashed,
                          const std::string& trusted = "timestamp:1700000000\tfile:package.zip") const {
        if (sodium_init() < 0)
            std::abort();
        std::string message = data;
        if (prehashed) {
            unsigned char digest[64];
            // BLAKE2b with a 64-byte digest; the signature then covers this digest instead of the
            // data.
            crypto_generichash(digest, 64, reinterpret_cast<const unsigned char*>(data.data()), data.size(), nullptr,
                               0);
            message.assign(reinterpret_cast<char*>(digest), 64);
        }
        unsigned char signature[64];
        crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                             secret.data());
        std::string raw = std::string(prehashed ? "ED" : "Ed") + std::string(key_id.begin(), key_id.end()) +
                          std::string(reinterpret_cast<char*>(signature), 64);
        // The second signature covers the 64 raw signature bytes followed by the trusted comment
        // without its label, which binds that comment to this signature.
        std::string global_message = std::string(reinterpret_cast<char*>(signature), 64) + trusted;
        unsigned char global[64];
        crypto_sign_detached(global, nullptr, reinterpret_cast<const unsigned char*>(global_message.data()),
                             global_message.size(), secret.data());
        return "untrusted comment: signature from minisign secret key\n" + to_base64(raw) +
               "\ntrusted comment: " + trusted + "\n" + to_base64(global, 64) + "\n";
    }
    std::string sign(const std::string& data, bool prehashed = true) const {
        return to_base64(sign_file(data, prehashed));
    }
};

inline std::span<const std::uint8_t> bytes_of(const std::string& text) {
    // A view, not a copy: the string must outlive the span.
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

} // namespace nrv::update::testing
