/*
 * Joins the hash lookup to the Brotli decoder; an absent key returns before any decoding.
 */
#include "assets/asset_provider.hpp"

namespace nrv::assets {

std::optional<std::vector<std::uint8_t>> AssetProvider::get(std::string_view key) const {
    auto index = m_table.find(key);
    if (!index)
        return std::nullopt;
    return brotli_decompress(m_table.stored_bytes(*index));
}

} // namespace nrv::assets
