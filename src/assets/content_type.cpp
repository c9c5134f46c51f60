/*
 * Chooses the MIME type of an asset from its leading bytes and, failing that, from its path.
 * content_type_for is the entry: it settles .svg paths by name, then tries the sniffers, then the
 * extension table. Sniffing runs from container formats through fixed binary signatures to text
 * openings, and the first match wins. The fallback always yields a type, so callers get an answer
 * even for empty content.
 */
#include "assets/content_type.hpp"

#include <array>
#include <cctype>

namespace nrv::assets {
namespace {

// Input too short to hold the prefix at that offset is simply no match, so callers may probe
// without checking the length first.
bool starts_with(std::span<const std::uint8_t> bytes, std::string_view prefix, std::size_t at = 0) {
    if (bytes.size() < at + prefix.size())
        return false;
    // The cast matters for magic bytes above 127: where char is signed, 0x89 would be negative and
    // never equal the unsigned byte.
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (bytes[at + i] != static_cast<std::uint8_t>(prefix[i]))
            return false;
    return true;
}

struct Signature {
    std::size_t at;
    // Patterns containing zero bytes need an explicit length. Built from the bare literal, the
    // icon pattern would stop at its first zero, become empty and match every input.
    std::string_view magic;
    const char* type;
};

// Binary signatures, most specific first.
// clang-format off
const std::array binary_signatures{
    Signature{0, std::string_view("\x89PNG\r\n\x1a\n", 8), "image/png"},
    Signature{0, std::string_view("\xFF\xD8\xFF", 3), "image/jpeg"},
    Signature{0, "GIF87a", "image/gif"},
    Signature{0, "GIF89a", "image/gif"},
    Signature{0, "BM", "image/bmp"},
    Signature{0, std::string_view("\x00\x00\x01\x00", 4), "image/vnd.microsoft.icon"},
    Signature{0, "wOF2", "application/font-woff"},
    Signature{0, "wOFF", "application/font-woff"},
    Signature{0, "OTTO", "application/font-sfnt"},
    Signature{0, std::string_view("\x00\x01\x00\x00\x00", 5), "application/font-sfnt"},
    Signature{0, std::string_view("PK\x03\x04", 4), "application/zip"},
    Signature{0, std::string_view("PK\x05\x06", 4), "application/zip"},
    Signature{0, std::string_view("\x1F\x8B", 2), "application/gzip"},
    Signature{0, "BZh", "application/x-bzip2"},
    Signature{0, std::string_view("\xFD" "7zXZ\x00", 6), "application/x-xz"},
    Signature{0, std::string_view("7z\xBC\xAF\x27\x1C", 6), "application/x-7z-compressed"},
    Signature{0, std::string_view("Rar!\x1A\x07", 6), "application/vnd.rar"},
    Signature{257, "ustar", "application/x-tar"},
    Signature{0, "%PDF-", "application/pdf"},
    Signature{0, std::string_view("\x00" "asm", 4), "application/wasm"},
    Signature{0, std::string_view("\x7F" "ELF", 4), "application/x-executable"},
    Signature{0, "MZ", "application/vnd.microsoft.portable-executable"},
    Signature{0, "SQLite format 3", "application/vnd.sqlite3"},
    Signature{0, "ID3", "audio/mpeg"},
    Signature{0, "OggS", "audio/ogg"},
    Signature{0, "fLaC", "audio/x-flac"},
    Signature{0, std::string_view("\x1A\x45\xDF\xA3", 4), "video/webm"},
};

// Entries must be lower case, since only the input is folded before comparing. Their order is free
// because they all lead to the same type.
const std::array<std::string_view, 17> html_openings{
    "<!doctype html", "<html", "<head", "<script", "<iframe", "<h1", "<div", "<font",
    "<table", "<a", "<style", "<title", "<b", "<body", "<br", "<p", "<!--",
};
// clang-format on

bool is_space(std::uint8_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

bool html_opening_at(std::span<const std::uint8_t> bytes, std::size_t at, std::string_view opening) {
    if (bytes.size() < at + opening.size())
        return false;
    for (std::size_t i = 0; i < opening.size(); ++i)
        if (std::tolower(bytes[at + i]) != static_cast<unsigned char>(opening[i]))
            return false;
    // A comment needs no delimiter after it, so "<!--x" already counts.
    if (opening == "<!--")
        return true;
    // The tag name must end here: "<a" does not open "<abbr>" or a stray "<ab".
    if (bytes.size() == at + opening.size())
        return false;
    // Only a space or ">" ends the name, so "<p>" and "<div class" match while "<pre>" does not
    // match "<p".
    std::uint8_t next = bytes[at + opening.size()];
    return next == ' ' || next == '>';
}

// Leading white space is skipped for all three kinds of opening. Input that is empty or all blanks
// leaves at equal to the size, and every check then fails. Ordinary text gives nothing, which
// leaves the choice to the path.
std::optional<std::string> sniff_text(std::span<const std::uint8_t> bytes) {
    std::size_t at = 0;
    while (at < bytes.size() && is_space(bytes[at]))
        ++at;
    for (std::string_view opening : html_openings)
        if (html_opening_at(bytes, at, opening))
            return "text/html";
    if (starts_with(bytes, "<?xml", at))
        return "text/xml";
    if (starts_with(bytes, "#!", at))
        return "text/x-shellscript";
    return std::nullopt;
}

} // namespace

std::optional<std::string> sniff_content_type(std::span<const std::uint8_t> bytes) {
    // RIFF containers name their format at offset 8.
    if (starts_with(bytes, "RIFF") && bytes.size() >= 12) {
        // A RIFF file of another format falls through; no later check accepts those first bytes,
        // so it ends up typed by its path.
        if (starts_with(bytes, "WEBP", 8))
            return "image/webp";
        if (starts_with(bytes, "WAVE", 8))
            return "audio/x-wav";
        if (starts_with(bytes, "AVI ", 8))
            return "video/x-msvideo";
    }
    // The marker sits at offset 4 and the brand follows at 8, hence the 12 bytes needed before the
    // brand is read.
    if (starts_with(bytes, "ftyp", 4) && bytes.size() >= 12) {
        if (starts_with(bytes, "avif", 8))
            return "image/avif";
        if (starts_with(bytes, "qt  ", 8))
            return "video/quicktime";
        // Any brand other than the two above is taken as MP4.
        return "video/mp4";
    }
    for (const Signature& signature : binary_signatures)
        if (starts_with(bytes, signature.magic, signature.at))
            return std::string(signature.type);
    return sniff_text(bytes);
}

// Only the part after the last dot counts, so "/app.min.js" gives "js". Without a dot the whole
// path is compared, so "/about" matches no row. The comparison is case sensitive.
std::string content_type_by_extension(std::string_view path) {
    std::size_t dot = path.rfind('.');
    std::string_view extension = dot == std::string_view::npos ? path : path.substr(dot + 1);
    struct Row {
        std::string_view extension;
        const char* type;
    };
    static constexpr std::array<Row, 17> table{{
        {"bin", "application/octet-stream"},
        {"css", "text/css"},
        {"less", "text/css"},
        {"sass", "text/css"},
        {"styl", "text/css"},
        {"csv", "text/csv"},
        {"html", "text/html"},
        {"ico", "image/vnd.microsoft.icon"},
        {"js", "text/javascript"},
        {"mjs", "text/javascript"},
        {"json", "application/json"},
        {"jsonld", "application/ld+json"},
        {"mp4", "video/mp4"},
        {"rtf", "application/rtf"},
        {"svg", "image/svg+xml"},
        {"txt", "text/plain"},
        {"", nullptr},
    }};
    // The closing row has no type and is skipped; a path ending in a dot has an empty extension
    // and so reaches the default instead of a null pointer.
    for (const Row& row : table)
        if (row.type && row.extension == extension)
            return row.type;
    // Paths with no known extension are treated as pages.
    return "text/html";
}

std::string content_type_for(std::span<const std::uint8_t> bytes, std::string_view request_path) {
    // SVG must be settled before sniffing: a file opening with "<?xml" would otherwise be served
    // as text/xml, and one opening with a comment as text/html.
    if (request_path.size() >= 4 && request_path.ends_with(".svg"))
        return content_type_by_extension(request_path);
    if (auto sniffed = sniff_content_type(bytes); sniffed && *sniffed != "text/plain")
        return *sniffed;
    // Style sheets, scripts and JSON normally carry no signature, so their type comes from here.
    return content_type_by_extension(request_path);
}

} // namespace nrv::assets
