/*
 * Turns a second launch's directory and arguments into one string of bytes and back, without
 * touching a socket. On the sending side, encode_payload joins what current_working_directory and
 * current_arguments return. On the receiving side, receive_message checks the marker, has
 * decode_payload split the text and moves the pieces into the callback. No state is kept between
 * calls.
 */
#include "services/single_instance/handover.hpp"

#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>

#include "core/program_arguments.hpp"
#include "core/utf8.hpp"

namespace nrv::services::single_instance {

Names names_for(std::string_view identifier) {
    const std::string base(identifier);
    return {base + "-sim", base + "-sic", base + "-siw"};
}

// The directory's place is kept even when it is empty: "" with "a" and "b" gives "|a|b" and a NUL.
// No arguments gives "/d|", which decodes to one empty argument.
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
    // For "/d|nh" the first pass finds the bar at 2 and takes "/d"; the second starts at 3, finds
    // none and takes "nh".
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
        // ERANGE means the path did not fit, so the buffer doubles; another error, such as a
        // deleted directory, gives an empty text.
        if (errno != ERANGE)
            return {};
        buffer.resize(buffer.size() * 2);
    }
}

std::vector<std::string> current_arguments() { return program_arguments(); }

} // namespace nrv::services::single_instance
