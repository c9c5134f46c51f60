/*
 * Turns the page's text into a Call, and takes its key and its channel arguments apart.
 * parse_message applies the size and depth limits to the raw text, then reads the four required
 * members, the body and the headers in turn; the first failure ends it with an error, so a
 * half-filled call is never returned. The key functions at the end draw the invoke key from
 * libsodium's random bytes and compare a presented key with it.
 */
#include "bridge/message.hpp"

#include <sodium.h>

#include <algorithm>
#include <charconv>

#include "core/json_depth.hpp"
#include "core/json_text.hpp"

#include "bridge/names.hpp"

namespace nrv::bridge {
namespace {

// The JSON library keeps signed and unsigned integers apart, so each is range-checked in its own
// type before the cast. 4294967295 passes, 4294967296 and -1 fail, and 1.0 fails because it is
// read as a float.
Result<std::uint32_t> read_id(const Json& message, const char* name) {
    auto field = message.find(name);
    if (field == message.end() || !field->is_number_integer() || field->is_number_float())
        return make_error(std::string("bridge message: \"") + name + "\" must be an unsigned 32-bit integer");
    if (field->is_number_unsigned()) {
        const auto value = field->get<std::uint64_t>();
        if (value > 0xFFFFFFFFull)
            return make_error(std::string("bridge message: \"") + name + "\" must be an unsigned 32-bit integer");
        return static_cast<std::uint32_t>(value);
    }
    const auto value = field->get<std::int64_t>();
    if (value < 0 || value > 0xFFFFFFFFll)
        return make_error(std::string("bridge message: \"") + name + "\" must be an unsigned 32-bit integer");
    return static_cast<std::uint32_t>(value);
}

Result<std::string> read_text(const Json& message, const char* name) {
    auto field = message.find(name);
    if (field == message.end() || !field->is_string())
        return make_error(std::string("bridge message: \"") + name + "\" must be a text");
    return field->get<std::string>();
}

} // namespace

namespace {

// Takes the size as text rather than as a number, so that a placeholder can stand in its place
// when the sentence goes into a script.
std::string too_large_reason(std::string_view bytes) {
    return "a message of " + std::string(bytes) + " bytes (at most " + std::to_string(max_message_bytes) + ")";
}

} // namespace

std::string too_large_text(std::string_view bytes) { return "bridge message: " + too_large_reason(bytes); }

// The size comes first, so the depth scan runs over at most max_message_bytes. A text of exactly
// that size still passes.
std::optional<std::string> oversized_message(std::string_view text) {
    if (text.size() > max_message_bytes)
        return too_large_reason(std::to_string(text.size()));
    if (!json_depth_within(text, max_message_depth))
        return "a message nested deeper than " + std::to_string(max_message_depth) + " levels";
    return std::nullopt;
}

Result<Call> parse_message(std::string_view text) {
    if (auto why = oversized_message(text))
        return make_error("bridge message: " + *why);
    // A NUL byte would end the reader's input early: the text is not JSON.
    Json message =
        nul_byte_in(text) ? Json(Json::value_t::discarded) : Json::parse(text.begin(), text.end(), nullptr, false);
    // The parser is told not to throw and returns a discarded value for bad syntax. The NUL case
    // makes the same value, so one check covers both.
    if (message.is_discarded())
        return make_error("bridge message: not a JSON text");
    if (!message.is_object())
        return make_error("bridge message: not a JSON object");
    Call call;
    auto key = read_text(message, "cmd");
    if (!key)
        return make_error(key.error());
    auto callback = read_id(message, "callback");
    if (!callback)
        return make_error(callback.error());
    auto error = read_id(message, "error");
    if (!error)
        return make_error(error.error());
    auto invoke_key = read_text(message, "invokeKey");
    if (!invoke_key)
        return make_error(invoke_key.error());
    call.key = std::move(key.value());
    call.callback = callback.value();
    call.error = error.value();
    call.invoke_key = std::move(invoke_key.value());

    auto payload = message.find("payload");
    auto bytes = message.find("bytes");
    // Presence counts here, not the value: a null payload beside bytes is refused as well.
    if (payload != message.end() && bytes != message.end())
        return make_error("bridge message: both \"payload\" and \"bytes\"");
    if (bytes != message.end()) {
        if (!bytes->is_string())
            return make_error("bridge message: \"bytes\" must be a Base64 text");
        const auto& encoded = bytes->get_ref<const std::string&>();
        // Four characters decode to three bytes, and the extra three cover any remainder: 8
        // characters get room for 9 bytes and need at most 6. An empty text still gets a buffer of
        // 3.
        std::vector<std::uint8_t> decoded(encoded.size() / 4 * 3 + 3);
        std::size_t length = 0;
        const char* end = nullptr;
        // Given an end pointer, libsodium stops at the first character it cannot use and may still
        // report success. For "QUJD!" it decodes three bytes and stops at the "!", so only the
        // comparison with the text's own end refuses it.
        if (sodium_base642bin(decoded.data(), decoded.size(), encoded.data(), encoded.size(), nullptr, &length, &end,
                              sodium_base64_VARIANT_ORIGINAL) != 0 ||
            end != encoded.data() + encoded.size())
            return make_error("bridge message: \"bytes\" is not valid Base64");
        decoded.resize(length);
        call.body = Json::binary(std::move(decoded));
    } else if (payload != message.end() && !payload->is_null()) {
        // A missing or null payload does not get here, and the body keeps its default of an empty
        // object.
        call.body = std::move(*payload);
    }

    if (auto headers = message.find("headers"); headers != message.end() && !headers->is_null()) {
        if (!headers->is_object())
            return make_error("bridge message: \"headers\" must be an object");
        for (const auto& [name, value] : headers->items()) {
            if (!value.is_string())
                return make_error("bridge message: header \"" + name + "\" must be a text");
            call.headers.emplace_back(name, value.get<std::string>());
        }
    }
    return call;
}

KeyParts split_key(std::string_view key) {
    constexpr std::string_view prefix = "plugin:";
    KeyParts parts;
    if (key.substr(0, prefix.size()) != prefix)
        return parts;
    parts.plugin = true;
    key.remove_prefix(prefix.size());
    // Without a bar this is npos, and the substr below takes all that is left: "plugin:updater"
    // gives the area updater and an empty command, "plugin:updater|check|x" gives updater and
    // check.
    const std::size_t bar = key.find('|');
    parts.area = std::string(key.substr(0, bar));
    if (bar != std::string_view::npos) {
        std::string_view rest = key.substr(bar + 1);
        parts.command = std::string(rest.substr(0, rest.find('|')));
    }
    return parts;
}

std::optional<std::uint32_t> channel_id(const Json& argument) {
    if (!argument.is_string())
        return std::nullopt;
    std::string_view text = argument.get_ref<const std::string&>();
    if (text.substr(0, channel_prefix.size()) != channel_prefix)
        return std::nullopt;
    text.remove_prefix(channel_prefix.size());
    std::uint32_t id = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    // from_chars stops at the first character that is no digit, so "42x" is caught by the end
    // comparison. "-1" and an empty rest are errors of their own, and 4294967296 is out of range.
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return id;
}

std::vector<std::uint32_t> channels_in(const Json& arguments) {
    std::vector<std::uint32_t> out;
    // Pointers into arguments, which must not change during the walk. Binary bodies are not
    // structured, so raw bytes name no channels.
    std::vector<const Json*> pending{&arguments};
    while (!pending.empty()) {
        const Json* value = pending.back();
        pending.pop_back();
        if (auto id = channel_id(*value)) {
            out.push_back(*id);
        } else if (value->is_structured()) {
            // Pushed last to first, so that they come off in document order.
            const std::size_t mark = pending.size();
            for (const auto& item : *value)
                pending.push_back(&item);
            // For [A, [B, C], D] the stack then holds D, [B, C], A from bottom to top: A comes off
            // first, then the inner list gives B and C, and D is last.
            std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(mark), pending.end());
        }
    }
    return out;
}

// Each four bytes are read as one big-endian number and written as five base-85 digits. The bytes
// 0, 0, 0, 86 give 86 = 1 * 85 + 1, so "00011". Sixteen bytes make 20 characters; a tail shorter
// than four bytes is left out.
std::string z85_encode(const std::uint8_t* bytes, std::size_t size) {
    static constexpr char alphabet[] =
        "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";
    std::string out;
    for (std::size_t i = 0; i + 4 <= size; i += 4) {
        std::uint32_t value = (std::uint32_t{bytes[i]} << 24) | (std::uint32_t{bytes[i + 1]} << 16) |
                              (std::uint32_t{bytes[i + 2]} << 8) | bytes[i + 3];
        char group[5];
        // Division yields the lowest digit first, so the group is filled from its end.
        for (int j = 4; j >= 0; --j) {
            group[j] = alphabet[value % 85];
            value /= 85;
        }
        out.append(group, 5);
    }
    return out;
}

std::string make_invoke_key() {
    // Calling sodium_init again is harmless: it returns 1 once the library is set up, so only a
    // negative result is a failure.
    if (sodium_init() < 0)
        throw std::runtime_error("the random source cannot be opened");
    std::uint8_t bytes[16];
    randombytes_buf(bytes, sizeof bytes);
    return z85_encode(bytes, sizeof bytes);
}

bool keys_equal(std::string_view presented, std::string_view expected) {
    // No key (a page between the start of its load and its commit) admits nothing.
    if (expected.empty() || presented.size() != expected.size())
        return false;
    // Reads expected.size() bytes from both sides, so the lengths must have been found equal
    // before this.
    return sodium_memcmp(presented.data(), expected.data(), expected.size()) == 0;
}

} // namespace nrv::bridge
