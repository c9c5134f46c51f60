#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace nrv::assets {

// Compresses one file for the table (asset_pack and tests only).
std::vector<std::uint8_t> brotli_compress(std::span<const std::uint8_t> bytes, int quality = 9);

} // namespace nrv::assets
