#pragma once
// A bridge call as the shell receives it, and the pieces of its key.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/result.hpp"

namespace nrv::bridge {

using Json = nlohmann::ordered_json;

struct Call {
    std::string key;
    std::uint32_t callback = 0;
    std::uint32_t error = 0;
    std::string invoke_key;
    // The calling page's address as the transport reports it.
    std::string page_url;
    // A JSON value, or binary for raw bytes; an empty body is {}.
    Json body = Json::object();
    std::vector<std::pair<std::string, std::string>> headers;
};

// Far above any real call (the largest argument is a notification's text);
// checked on the raw text before anything is parsed into memory.
inline constexpr std::size_t max_message_bytes = std::size_t{1024} * 1024;
inline constexpr std::size_t max_message_depth = 64;

// Why a message is refused unread (too large, nested too deep), or nothing.
std::optional<std::string> oversized_message(std::string_view text);
// The refusal of a message of that many bytes, as the page is answered; the
// world's script refuses with the same words before it posts.
std::string too_large_text(std::string_view bytes);

// Reads the page's message: a JSON object text with "cmd", "callback",
// "error", "invokeKey", and optionally "payload" (any JSON), "bytes" (raw
// bytes in Base64, instead of a payload) and "headers" (names to texts).
// The page address is the transport's to fill in. A failure is the
// plain-text description the page is answered with.
Result<Call> parse_message(std::string_view text);

struct KeyParts {
    bool plugin = false; // began with "plugin:"
    std::string area;
    std::string command;
};

// "plugin:area|command|ignored": the area before the first bar, the command
// between the first and second bar (empty without a bar). A key without the
// prefix is not split.
KeyParts split_key(std::string_view key);

// The callback id of a channel argument ("__CHANNEL__:42"), or nothing.
std::optional<std::uint32_t> channel_id(const Json& argument);
// Every channel named anywhere inside the arguments, in document order; the
// walk keeps its own stack, whatever the depth.
std::vector<std::uint32_t> channels_in(const Json& arguments);

// Per-run key that every call presents: 16 random bytes in Z85.
std::string make_invoke_key();
std::string z85_encode(const std::uint8_t* bytes, std::size_t size);
// Length and bytes compared in time independent of where they differ.
bool keys_equal(std::string_view presented, std::string_view expected);

} // namespace nrv::bridge
