/*
 * Builds asset tables in memory for tests. A test takes the file list from web_client_files, may
 * change its own copy, and passes it to make_table, which compresses each content and hands the
 * pairs to build_table. Files marked corrupt skip the compression, so their keys exist but their
 * bytes can't be decoded.
 */
#pragma once
// A small table in the shapes the built web client has.
#include <string>
#include <utility>
#include <vector>

#include "assets/asset_table.hpp"
#include "assets/brotli_compress.hpp"

namespace nrv::assets::testing {

inline std::vector<std::uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

struct FixtureFile {
    std::string key;
    std::string content;
    bool corrupt = false; // stored bytes that are no Brotli stream
};

// The content of a corrupt file is ignored; a fixed byte string is stored in its place.
inline BuiltTable make_table(const std::vector<FixtureFile>& files) {
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> stored;
    stored.reserve(files.size());
    for (const auto& file : files)
        stored.emplace_back(file.key, file.corrupt ? bytes_of("\xff\xff\xff not brotli")
                                                   : brotli_compress(bytes_of(file.content)));
    return build_table(std::move(stored));
}

// Stored under two keys, so tests must compare the served key, not only the body, to know which
// entry answered.
inline const std::string html_shell =
    "<!DOCTYPE html><html lang=\"ru\"><head></head><body><div id=\"__nuxt\"></div></body></html>";

// Binary contents give their length explicitly, because they hold zero bytes: the PNG entry is 8
// signature bytes, 4 length bytes and "IHDR", 16 in all. The list is returned by value, so erasing
// or corrupting an entry affects one test only.
inline std::vector<FixtureFile> web_client_files() {
    return {
        {"/index.html", html_shell},
        {"/200.html", html_shell},
        {"/about/index.html", "<!DOCTYPE html><html><body>about</body></html>"},
        {"/_nuxt/VQPIWlVr.js", "import{a as b}from\"./x.js\";console.log(b)"},
        {"/_nuxt/entry.css", ":root{--primary:#7c3aed}"},
        {"/robots.txt", "User-agent: *\nAllow: /\n"},
        {"/sitemap.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><urlset/>"},
        {"/sitemap.xsl", "<?xml version=\"1.0\"?><xsl:stylesheet/>"},
        {"/img/logo.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
        {"/img/photo.jpg", std::string("\xFF\xD8\xFF\xE0\0\x10JFIF", 10)},
        {"/img/hero.webp", std::string("RIFF\x24\0\0\0WEBPVP8 ", 16)},
        {"/favicon.ico", std::string("\0\0\1\0\1\0\x20\x20", 8)},
        {"/fonts/inter.woff2", std::string("wOF2\0\1\0\0", 8)},
        {"/downloads/norvalis.apk", std::string("PK\x03\x04\x14\0\0\0", 8)},
        {"/.well-known/assetlinks.json", "[{\"relation\":[]}]"},
        {"/damaged.js", "", true},
    };
}

} // namespace nrv::assets::testing
