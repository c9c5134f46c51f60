/*
 * Checks a package against a minisign public key and signature using Ed25519 from libsodium.
 * verify_package runs the whole chain: it decodes each Base64 text, requires UTF-8, parses the
 * lines into PublicKey and Signature, and passes both with the data to verify_signature. The first
 * failure ends the chain with its error text. The only shared state is libsodium's one-time
 * initialisation.
 */
#include "update/minisign.hpp"

#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/utf8.hpp"

namespace nrv::update {
namespace {

// Shared by both parsers for a wrong line count, a wrong prefix and an undecodable Base64 line
// alike.
const char* invalid_encoding = "Invalid encoding in minisign data";

// The lines of a minisign file; a trailing "\r" and trailing blank lines are
// dropped, anything else after the expected lines makes the file malformed.
std::vector<std::string_view> lines_of(std::string_view text) {
    // The views point into `text`, which must outlive them. "a\r\nb\n\n" gives "a" and "b"; a
    // blank line in the middle is kept and counts toward the total.
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    while (!lines.empty() && lines.back().empty())
        lines.pop_back();
    return lines;
}

// Decodes exactly `size` bytes from a Base64 line of exactly the matching
// length; nothing is sliced before both lengths are known to be right.
template <std::size_t size>
bool decode_exact(std::string_view line, std::array<std::uint8_t, size>& out) {
    // 42 bytes take 56 characters, 64 take 88 and 74 take 100, padding included.
    constexpr std::size_t encoded = (size + 2) / 3 * 4;
    if (line.size() != encoded)
        return false;
    std::size_t written = 0;
    const char* end = nullptr;
    if (sodium_base642bin(out.data(), out.size(), line.data(), line.size(), nullptr, &written, &end,
                          sodium_base64_VARIANT_ORIGINAL) != 0)
        return false;
    // Given an end pointer, libsodium can stop at a foreign character and still report success, so
    // the end must be compared. The byte count matters too: 56 characters ending in "==" hold 40
    // bytes, not 42.
    return written == size && end == line.data() + line.size();
}

bool sodium_ready() {
    // Runs once, on first use. sodium_init returns 1 when the library was already initialised,
    // which also counts as ready.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

} // namespace

// Public-key file, as minisign writes it:
//   untrusted comment: <text>
//   base64(<"Ed" (2 bytes)> <key id (8 bytes)> <Ed25519 public key (32 bytes)>)
Result<PublicKey> parse_public_key(std::string_view text) {
    auto lines = lines_of(text);
    // The comment after the prefix is neither kept nor checked.
    if (lines.size() != 2 || !lines[0].starts_with("untrusted comment:"))
        return make_error(invalid_encoding);
    // 2 + 8 + 32 bytes, which gives the copy offsets 2 and 10 below.
    std::array<std::uint8_t, 42> raw{};
    if (!decode_exact(lines[1], raw))
        return make_error(invalid_encoding);
    if (raw[0] != 'E' || raw[1] != 'd')
        return make_error("Unexpected signature algorithm");
    PublicKey key;
    std::copy_n(raw.begin() + 2, 8, key.key_id.begin());
    std::copy_n(raw.begin() + 10, 32, key.key.begin());
    return key;
}

// Signature file, as minisign writes it:
//   untrusted comment: <text>
//   base64(<"ED" or "Ed" (2 bytes)> <key id (8 bytes)> <Ed25519 signature (64 bytes)>)
//   trusted comment: <text>
//   base64(<Ed25519 signature of the signature bytes and the trusted comment text (64 bytes)>)
Result<Signature> parse_signature(std::string_view text) {
    auto lines = lines_of(text);
    // The blank belongs to the prefix and is not part of the signed comment text.
    const std::string_view trusted_prefix = "trusted comment: ";
    if (lines.size() != 4 || !lines[0].starts_with("untrusted comment:") || !lines[2].starts_with(trusted_prefix))
        return make_error(invalid_encoding);
    // 2 + 8 + 64 bytes. The global signature on the last line has no tag or key id.
    std::array<std::uint8_t, 74> raw{};
    Signature signature;
    if (!decode_exact(lines[1], raw) || !decode_exact(lines[3], signature.global_signature))
        return make_error(invalid_encoding);
    // The tag settles what was signed: "ED" a hash of the data, "Ed" the data itself.
    // verify_signature branches on this flag.
    if (raw[0] == 'E' && raw[1] == 'D')
        signature.prehashed = true;
    else if (raw[0] == 'E' && raw[1] == 'd')
        signature.prehashed = false;
    else
        return make_error("Unexpected signature algorithm");
    std::copy_n(raw.begin() + 2, 8, signature.key_id.begin());
    std::copy_n(raw.begin() + 10, 64, signature.signature.begin());
    // Copied, so the Signature does not depend on the caller's text.
    signature.trusted_comment = std::string(lines[2].substr(trusted_prefix.size()));
    return signature;
}

Result<void> verify_signature(const PublicKey& key, const Signature& signature, std::span<const std::uint8_t> data) {
    if (!sodium_ready())
        return make_error("The signature verification failed");
    // Comparing ids gives a clearer error for a wrong key. A match proves nothing; acceptance
    // rests on the two signature checks below.
    if (key.key_id != signature.key_id)
        return make_error("The signature was created with a different key than the one provided");
    int status;
    if (signature.prehashed) {
        // The digest length is an input to BLAKE2b, so a shorter digest would be a different hash,
        // not a prefix of this one, and the signature would not match.
        std::array<std::uint8_t, crypto_generichash_BYTES_MAX> digest{};
        crypto_generichash(digest.data(), digest.size(), data.data(), data.size(), nullptr, 0);
        status = crypto_sign_verify_detached(signature.signature.data(), digest.data(), digest.size(), key.key.data());
    } else {
        status = crypto_sign_verify_detached(signature.signature.data(), data.data(), data.size(), key.key.data());
    }
    if (status != 0)
        return make_error("The signature verification failed");
    // The second signature covers the 64 signature bytes followed by the comment, so an 11-byte
    // comment makes a 75-byte message. Without this check a changed trusted comment would go
    // unnoticed.
    std::vector<std::uint8_t> global(signature.signature.begin(), signature.signature.end());
    global.insert(global.end(), signature.trusted_comment.begin(), signature.trusted_comment.end());
    if (crypto_sign_verify_detached(signature.global_signature.data(), global.data(), global.size(), key.key.data()) !=
        0)
        return make_error("The signature verification failed");
    return {};
}

Result<std::string> decode_base64(std::string_view text) {
    // Padded Base64 comes in groups of four. Empty text passes and decodes to an empty string,
    // which the minisign parsers then refuse.
    if (text.size() % 4 != 0)
        return make_error("Invalid input length");
    // Room for the largest result, cut to size at the end: "aGVsbG8=" reserves 6 bytes and yields
    // the 5 of "hello".
    std::string out(text.size() / 4 * 3, '\0');
    std::size_t written = 0;
    const char* end = nullptr;
    // As in decode_exact, an early stop can count as success. "AAAA!AAA" decodes three bytes and
    // stops at offset 4, which the end comparison turns into an error.
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(), nullptr,
                          &written, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != text.data() + text.size()) {
        std::size_t offset = end ? static_cast<std::size_t>(end - text.data()) : 0;
        return make_error("Invalid symbol or padding at offset " + std::to_string(offset));
    }
    out.resize(written);
    return out;
}

Result<void> verify_package(std::string_view public_key_base64, std::string_view signature_base64,
                            std::span<const std::uint8_t> data) {
    auto key_text = decode_base64(public_key_base64);
    if (!key_text)
        return make_error(key_text.error());
    auto not_text = [](std::string_view what) {
        return make_error("The signature " + std::string(what) +
                          " could not be decoded, please check if it is a valid base64 string. The signature must be "
                          "the contents of the `.sig` file generated by the packaging tool, as a string.");
    };
    // Checked before parsing, so Base64 of arbitrary bytes gets this message rather than the
    // parser's encoding error.
    if (!is_valid_utf8(key_text.value()))
        return not_text(public_key_base64);
    auto key = parse_public_key(key_text.value());
    if (!key)
        return make_error(key.error());
    auto signature_text = decode_base64(signature_base64);
    if (!signature_text)
        return make_error(signature_text.error());
    if (!is_valid_utf8(signature_text.value()))
        return not_text(signature_base64);
    auto signature = parse_signature(signature_text.value());
    if (!signature)
        return make_error(signature.error());
    // Success can come only from here, after both texts have been parsed.
    return verify_signature(key.value(), signature.value(), data);
}

} // namespace nrv::update
