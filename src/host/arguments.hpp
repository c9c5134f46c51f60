#pragma once
// Reads a command's arguments. Every refusal has one form, "invalid args
// `name` for command `command`: reason", whichever service refuses.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/service.hpp"
#include "core/result.hpp"

namespace nrv::host {

Error invalid_argument(std::string_view command, std::string_view name, std::string_view reason);

// The named argument, or null when it is absent or null.
const config::Json* find_argument(const Invocation& call, std::string_view name);

// An optional text.
Result<std::optional<std::string>> read_text(const Invocation& call, std::string_view name);
// A required whole number that fits 32 bits: a resource id.
Result<std::uint32_t> read_resource_id(const Invocation& call, std::string_view name);
// A required channel: its prefix and id, as the page script writes it.
Result<std::uint32_t> read_channel(const Invocation& call, std::string_view name);

} // namespace nrv::host
