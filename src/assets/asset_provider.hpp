#pragma once
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "assets/asset_table.hpp"

namespace nrv::assets {

// Read access to a table. Every get decompresses anew: nothing is cached, so
// only the answer being built is held in memory.
class AssetProvider {
public:
    explicit AssetProvider(AssetTable table) : m_table(table) {}

    void setup() {}
    // The entry's unpacked bytes, or nothing when the key is absent or its
    // bytes cannot be decoded.
    std::optional<std::vector<std::uint8_t>> get(std::string_view key) const;
    const AssetTable& table() const { return m_table; }

    bool operator==(const AssetProvider& other) const {
        return m_table.entries.data() == other.m_table.entries.data() && m_table.blob == other.m_table.blob;
    }

private:
    AssetTable m_table;
};

} // namespace nrv::assets
