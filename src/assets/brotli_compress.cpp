// The encoder half of the table's Brotli: only the build tool that packs the
// table and the tests link it, so the program loads no encoder.
#include "assets/brotli_compress.hpp"

#include <stdexcept>

#include <brotli/encode.h>

namespace nrv::assets {

std::vector<std::uint8_t> brotli_compress(std::span<const std::uint8_t> bytes, int quality) {
    std::size_t size = BrotliEncoderMaxCompressedSize(bytes.size());
    if (size == 0)
        size = bytes.size() + 1024;
    std::vector<std::uint8_t> out(size);
    if (!BrotliEncoderCompress(quality, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, bytes.size(), bytes.data(), &size,
                               out.data()))
        throw std::runtime_error("brotli compression failed");
    out.resize(size);
    return out;
}

} // namespace nrv::assets
