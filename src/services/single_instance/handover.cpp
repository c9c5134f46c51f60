#include "services/single_instance/handover.hpp"

#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>

#include "core/program_arguments.hpp"

namespace nrv::services::single_instance {
namespace {

constexpr std::string_view replacement = "\xEF\xBF\xBD";

// Length of the well-formed sequence at the start of bytes, or 0 together with
// the length of its maximal invalid subpart (at least 1).
struct Scan {
    std::size_t valid = 0;
    std::size_t invalid = 0;
};

Scan scan_sequence(std::string_view bytes) {
    const auto lead = static_cast<unsigned char>(bytes[0]);
    if (lead < 0x80)
        return {1, 0};
    std::size_t trailing = 0;
    unsigned char low = 0x80, high = 0xBF; // bounds of the first trailing byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        trailing = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        trailing = 2;
        if (lead == 0xE0)
            low = 0xA0; // no overlong forms
        if (lead == 0xED)
            high = 0x9F; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        trailing = 3;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F; // nothing above U+10FFFF
    } else {
        return {0, 1};
    }
    std::size_t length = 1;
    for (std::size_t k = 0; k < trailing; ++k, ++length) {
        if (length >= bytes.size())
            return {0, length};
        const auto byte = static_cast<unsigned char>(bytes[length]);
        if (byte < (k == 0 ? low : 0x80) || byte > (k == 0 ? high : 0xBF))
            return {0, length};
    }
    return {length, 0};
}

} // namespace

Names names_for(std::string_view identifier) {
    const std::string base(identifier);
    return {base + "-sim", base + "-sic", base + "-siw"};
}

std::string utf8_lossy(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    while (!bytes.empty()) {
        const Scan scan = scan_sequence(bytes);
        if (scan.valid) {
            out.append(bytes.substr(0, scan.valid));
            bytes.remove_prefix(scan.valid);
        } else {
            out.append(replacement);
            bytes.remove_prefix(scan.invalid);
        }
    }
    return out;
}

bool is_valid_utf8(std::string_view bytes) {
    while (!bytes.empty()) {
        const Scan scan = scan_sequence(bytes);
        if (!scan.valid)
            return false;
        bytes.remove_prefix(scan.valid);
    }
    return true;
}

std::string encode_payload(std::string_view working_directory, const std::vector<std::string>& arguments) {
    std::string payload = is_valid_utf8(working_directory) ? std::string(working_directory) : std::string();
    payload += '|';
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (i)
            payload += '|';
        payload += utf8_lossy(arguments[i]);
    }
    payload += '\0';
    return payload;
}

Handover decode_payload(std::string_view payload) {
    // The text ends at its NUL; a sender that left the NUL out is read only as
    // far as it sent.
    if (const auto end = payload.find('\0'); end != std::string_view::npos)
        payload = payload.substr(0, end);
    const std::string text = utf8_lossy(payload);
    Handover handover;
    std::size_t start = 0;
    bool first = true;
    while (true) {
        const std::size_t bar = text.find('|', start);
        std::string piece = text.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        if (first)
            handover.working_directory = std::move(piece);
        else
            handover.arguments.push_back(std::move(piece));
        first = false;
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    return handover;
}

std::int64_t receive_message(std::uint64_t marker, std::string_view payload, const HandoverCallback& callback) {
    if (marker == handover_marker && callback) {
        Handover handover = decode_payload(payload);
        callback(std::move(handover.arguments), std::move(handover.working_directory));
    }
    return message_handled;
}

std::string current_working_directory() {
    std::string buffer(256, '\0');
    while (true) {
        if (getcwd(buffer.data(), buffer.size())) {
            buffer.resize(std::char_traits<char>::length(buffer.c_str()));
            return buffer;
        }
        if (errno != ERANGE)
            return {};
        buffer.resize(buffer.size() * 2);
    }
}

std::vector<std::string> current_arguments() { return program_arguments(); }

} // namespace nrv::services::single_instance
