/*
 * Reads bytes one sequence at a time. scan_utf8 measures the sequence at the front, and the two
 * functions below it drop that many bytes and scan again; one puts a mark for each bad part, the
 * other stops at the first.
 */
#include "core/utf8.hpp"

namespace nrv {
namespace {

constexpr std::string_view replacement = "\xEF\xBF\xBD";

} // namespace

// The first byte is read unchecked, so bytes must not be empty. One of the two lengths is always
// nonzero, which keeps the callers' loops moving.
Utf8Scan scan_utf8(std::string_view bytes) {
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
        // Continuation bytes, C0, C1 and F5 to FF cannot start a character.
        return {0, 1};
    }
    std::size_t length = 1;
    for (std::size_t k = 0; k < trailing; ++k, ++length) {
        if (length >= bytes.size())
            return {0, length};
        const auto byte = static_cast<unsigned char>(bytes[length]);
        // The offending byte is left out of the length so that it is scanned again as a possible
        // start: E2 82 78 gives 2, and the "x" survives.
        if (byte < (k == 0 ? low : 0x80) || byte > (k == 0 ? high : 0xBF))
            return {0, length};
    }
    return {length, 0};
}

std::string utf8_lossy(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    while (!bytes.empty()) {
        const Utf8Scan scan = scan_utf8(bytes);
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
        const Utf8Scan scan = scan_utf8(bytes);
        if (!scan.valid)
            return false;
        bytes.remove_prefix(scan.valid);
    }
    return true;
}

} // namespace nrv
