#pragma once
// minisign public keys and signatures, verified with libsodium.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/result.hpp"

namespace nrv::update {

struct PublicKey {
    std::array<std::uint8_t, 8> key_id{};
    std::array<std::uint8_t, 32> key{};
};

struct Signature {
    bool prehashed = false; // "ED": the signature is over BLAKE2b-512 of the data
    std::array<std::uint8_t, 8> key_id{};
    std::array<std::uint8_t, 64> signature{};
    std::string trusted_comment;
    std::array<std::uint8_t, 64> global_signature{};
};

Result<PublicKey> parse_public_key(std::string_view text);
Result<Signature> parse_signature(std::string_view text);
Result<void> verify_signature(const PublicKey& key, const Signature& signature, std::span<const std::uint8_t> data);

// The standard Base64 alphabet with padding; fails with the decoder's text.
Result<std::string> decode_base64(std::string_view text);

// The updater's check of a package: both texts are Base64 of the minisign
// files, as the configuration and the manifest carry them.
Result<void> verify_package(std::string_view public_key_base64, std::string_view signature_base64,
                            std::span<const std::uint8_t> data);

} // namespace nrv::update
