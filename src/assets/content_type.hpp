#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace nrv::assets {

// Names a type from a file's leading bytes, or nothing when no signature is known.
std::optional<std::string> sniff_content_type(std::span<const std::uint8_t> bytes);

// The type by the text after the last "." of the path (the whole path without one).
std::string content_type_by_extension(std::string_view path);

// The served type: a ".svg" path by its extension; else a recognised signature
// unless it is plain text; else the extension.
std::string content_type_for(std::span<const std::uint8_t> bytes, std::string_view request_path);

} // namespace nrv::assets
