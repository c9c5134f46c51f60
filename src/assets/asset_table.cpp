/*
 * Builds the perfect-hash table, looks keys up in it and unpacks what it stores. A key's hash
 * picks a bucket, the bucket's displacement is mixed back into the hash, and the result picks the
 * slot. build_table searches for displacements that give each key its own slot; find repeats the
 * same arithmetic once. Both sides must therefore keep using the same key_hash, slot_of and bucket
 * modulo, or stored keys stop being found.
 */
#include "assets/asset_table.hpp"

#include <algorithm>
#include <numeric>
#include <stdexcept>

#include <brotli/decode.h>

namespace nrv::assets {
namespace {

// Each step can be undone, so different inputs never merge here. It spreads differences into the
// low bits, which the later modulo depends on.
std::uint64_t mix(std::uint64_t value) {
    value += 0x9E3779B97F4A7C15ull;
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ull;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBull;
    return value ^ (value >> 31);
}

} // namespace

std::uint64_t key_hash(std::string_view key) {
    std::uint64_t hash = 0xCBF29CE484222325ull; // FNV-1a
    // Reading bytes as unsigned keeps non-ASCII keys hashing alike whether or not the platform's
    // char is signed.
    for (unsigned char c : key) {
        hash ^= c;
        hash *= 0x100000001B3ull;
    }
    return mix(hash);
}

// Mixing again after the displacement goes in scatters a bucket's keys anew on each try, instead
// of shifting them all by the same distance. slot_count must not be zero.
std::uint32_t slot_of(std::uint64_t hash, std::uint32_t displacement, std::size_t slot_count) {
    return static_cast<std::uint32_t>(mix(hash ^ (std::uint64_t{displacement} * 0xD6E8FEB86659FD93ull)) % slot_count);
}

std::optional<std::size_t> AssetTable::find(std::string_view key) const {
    if (entries.empty() || displacements.empty())
        return std::nullopt;
    const std::uint64_t hash = key_hash(key);
    const std::uint32_t slot = slot_of(hash, displacements[hash % displacements.size()], entries.size());
    // An absent key also lands on some occupied slot, so only this comparison tells a hit from a
    // miss.
    if (entries[slot].key.size() == key.size() && entries[slot].key == key)
        return slot;
    return std::nullopt;
}

BuiltTable build_table(std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files) {
    BuiltTable table;
    const std::size_t count = files.size();
    if (count == 0)
        return table;
    // About two keys per bucket: 5 files give 2 buckets, and a single file still gets 1.
    const std::size_t bucket_count = std::max<std::size_t>(1, count / 2);
    std::vector<std::vector<std::size_t>> buckets(bucket_count);
    std::vector<std::uint64_t> hashes(count);
    for (std::size_t i = 0; i < count; ++i) {
        hashes[i] = key_hash(files[i].first);
        buckets[hashes[i] % bucket_count].push_back(i);
    }
    std::vector<std::size_t> order(bucket_count);
    std::iota(order.begin(), order.end(), 0);
    // Fullest buckets go first, while many slots are free, because all their keys must fit under
    // one displacement. The stable sort keeps ties in index order, so equal input gives an equal
    // table.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return buckets[a].size() > buckets[b].size(); });

    table.displacements.assign(bucket_count, 0);
    std::vector<std::size_t> slot_owner(count, count); // count = free
    for (std::size_t bucket : order) {
        if (buckets[bucket].empty())
            continue;
        // Equal keys would share a slot under every displacement, so a duplicate ends in the
        // exception only after the whole range has been tried.
        for (std::uint32_t displacement = 0;; ++displacement) {
            if (displacement == 0xFFFFFFFFu)
                throw std::runtime_error("no perfect hash for the asset keys");
            std::vector<std::uint32_t> slots;
            bool fits = true;
            for (std::size_t file : buckets[bucket]) {
                std::uint32_t slot = slot_of(hashes[file], displacement, count);
                // The second test catches two keys of this same bucket colliding; slot_owner is
                // written only once the whole bucket fits, so a failed try leaves nothing to undo.
                if (slot_owner[slot] != count || std::find(slots.begin(), slots.end(), slot) != slots.end()) {
                    fits = false;
                    break;
                }
                slots.push_back(slot);
            }
            if (!fits)
                continue;
            for (std::size_t k = 0; k < slots.size(); ++k)
                slot_owner[slots[k]] = buckets[bucket][k];
            table.displacements[bucket] = displacement;
            break;
        }
    }

    // There are as many slots as files, so each slot has an owner by now. The keys must be in
    // their final place before entries take views of them.
    table.keys.resize(count);
    table.stored.resize(count);
    for (std::size_t slot = 0; slot < count; ++slot) {
        auto& file = files[slot_owner[slot]];
        table.keys[slot] = std::move(file.first);
        table.stored[slot] = std::move(file.second);
    }
    for (std::size_t slot = 0; slot < count; ++slot) {
        // The blob's size before the append is this entry's offset: stored sizes 3 and 5 give
        // offsets 0 and 3.
        table.entries.push_back({table.keys[slot], table.blob.size(), table.stored[slot].size()});
        table.blob.insert(table.blob.end(), table.stored[slot].begin(), table.stored[slot].end());
    }
    return table;
}

std::optional<std::vector<std::uint8_t>> brotli_decompress(std::span<const std::uint8_t> stored) {
    // Streamed through 4 KiB buffers; the output starts with room for the stored size.
    constexpr std::size_t buffer_size = 4096;
    BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
    if (!state)
        return std::nullopt;
    std::vector<std::uint8_t> out;
    out.reserve(stored.size());
    std::uint8_t output_buffer[buffer_size];
    std::size_t consumed = 0;
    BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT;
    while (true) {
        std::size_t chunk = std::min(buffer_size, stored.size() - consumed);
        const std::uint8_t* next_in = stored.data() + consumed;
        std::size_t available_in = chunk;
        // Empty input ends here too, on the first pass, and is reported as undecodable.
        if (result == BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT && chunk == 0)
            break; // truncated stream
        do {
            std::uint8_t* next_out = output_buffer;
            std::size_t available_out = buffer_size;
            result = BrotliDecoderDecompressStream(state, &available_in, &next_in, &available_out, &next_out, nullptr);
            out.insert(out.end(), output_buffer, next_out);
        } while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT);
        consumed += chunk - available_in;
        if (result != BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT)
            break;
    }
    // Bytes left after the stream's end count as failure: a 100-byte stream followed by 3 more
    // stops at consumed 100, not 103.
    const bool finished = result == BROTLI_DECODER_RESULT_SUCCESS && consumed == stored.size();
    BrotliDecoderDestroyInstance(state);
    if (!finished)
        return std::nullopt;
    return out;
}

} // namespace nrv::assets
