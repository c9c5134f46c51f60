#pragma once
// The embedded asset table: every file of the built web client, Brotli
// compressed, behind a perfect hash made at build time. A lookup is one hash,
// one probe and one exact comparison.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace nrv::assets {

struct AssetEntry {
    std::string_view key; // "/index.html", "/_nuxt/app.js", ...
    std::uint64_t offset; // into the blob
    std::uint64_t size;   // stored (compressed) bytes
};

// The constant parts of a table. Entry i sits in slot i; the displacement of a
// key's bucket picks its slot.
struct AssetTable {
    std::span<const AssetEntry> entries;
    std::span<const std::uint32_t> displacements;
    const std::uint8_t* blob = nullptr;

    std::optional<std::size_t> find(std::string_view key) const;
    std::span<const std::uint8_t> stored_bytes(std::size_t index) const {
        return {blob + entries[index].offset, static_cast<std::size_t>(entries[index].size)};
    }
};

// The hashing shared by the build-time generator and the lookup.
std::uint64_t key_hash(std::string_view key);
std::uint32_t slot_of(std::uint64_t hash, std::uint32_t displacement, std::size_t slot_count);

// A table built in memory: used by the build-time generator and by tests that
// need a table of their own. Keys must be unique.
struct BuiltTable {
    std::vector<std::string> keys;                 // in slot order
    std::vector<std::vector<std::uint8_t>> stored; // in slot order
    std::vector<std::uint32_t> displacements;
    std::vector<std::uint8_t> blob;
    std::vector<AssetEntry> entries;

    AssetTable view() const { return {entries, displacements, blob.data()}; }
};

// Lays out the given (key, stored bytes) pairs behind a perfect hash.
BuiltTable build_table(std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files);

// The stored bytes back as the file (the encoder is in brotli_compress.hpp).
std::optional<std::vector<std::uint8_t>> brotli_decompress(std::span<const std::uint8_t> stored);

// The table compiled into this executable.
AssetTable embedded_table();

} // namespace nrv::assets
