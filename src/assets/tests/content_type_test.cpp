/*
 * Pins down the three ways of choosing a content type: by leading bytes, by extension, and by the
 * rule that combines them. The signature cases run as one parameterised test, while the extension
 * table and the combined rule are plain tests. Where the two sources disagree, the last test shows
 * which one wins.
 */
#include <gtest/gtest.h>

#include "assets/content_type.hpp"

using namespace nrv::assets;

namespace {

// The span only views the text, so the text must outlive the call that reads it.
std::span<const std::uint8_t> span_of(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The bytes are a std::string because some signatures hold zero bytes. Those cases pass an
// explicit length, since a bare literal would end at its first zero. An absent type means that no
// signature may match.
struct SniffCase {
    std::string bytes;
    std::optional<std::string> type;
};

} // namespace

class Sniff : public ::testing::TestWithParam<SniffCase> {};

TEST_P(Sniff, NamesTheTypeFromLeadingBytes) {
    EXPECT_EQ(sniff_content_type(span_of(GetParam().bytes)), GetParam().type) << GetParam().bytes;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Signatures, Sniff,
    ::testing::Values(
        SniffCase{std::string("\x89PNG\r\n\x1a\n", 8), "image/png"},
        SniffCase{"\xFF\xD8\xFF\xDB", "image/jpeg"},
        SniffCase{"GIF89a", "image/gif"},
        SniffCase{std::string("RIFF\0\0\0\0WEBP", 12), "image/webp"},
        SniffCase{std::string("\0\0\1\0", 4), "image/vnd.microsoft.icon"},
        SniffCase{"wOF2xxxx", "application/font-woff"},
        SniffCase{"wOFFxxxx", "application/font-woff"},
        SniffCase{std::string("PK\x03\x04", 4), "application/zip"},
        SniffCase{"%PDF-1.7", "application/pdf"},
        SniffCase{std::string("\0\0\0\x18" "ftypmp42", 12), "video/mp4"},
        SniffCase{"<!DOCTYPE html><html>", "text/html"},
        SniffCase{"  \n<!doctype HTML>", "text/html"},
        SniffCase{"<HTML lang=ru>", "text/html"},
        SniffCase{"<div>x</div>", "text/html"},
        SniffCase{"<!-- comment -->", "text/html"},
        SniffCase{"<?xml version=\"1.0\"?>", "text/xml"},
        SniffCase{"#!/bin/sh\n", "text/x-shellscript"},
        // Scripts, style sheets, JSON and plain text fall to the extension table.
        SniffCase{"import{a}from\"b\";", std::nullopt},
        SniffCase{":root{color:red}", std::nullopt},
        SniffCase{"{\"a\":1}", std::nullopt},
        SniffCase{"User-agent: *", std::nullopt},
        SniffCase{"<abbr>", std::nullopt},
        SniffCase{"", std::nullopt}));
// clang-format on

TEST(ContentTypeByExtension, Table) {
    // Endings outside the table give "text/html", as "a.woff2" and "games/123" show. Just the last
    // ending counts, so "a.tar.gz" is looked up as "gz".
    const std::pair<const char*, const char*> rows[] = {
        {"a.bin", "application/octet-stream"},
        {"a.css", "text/css"},
        {"a.less", "text/css"},
        {"a.sass", "text/css"},
        {"a.styl", "text/css"},
        {"a.csv", "text/csv"},
        {"a.html", "text/html"},
        {"a.ico", "image/vnd.microsoft.icon"},
        {"a.js", "text/javascript"},
        {"a.mjs", "text/javascript"},
        {"a.json", "application/json"},
        {"a.jsonld", "application/ld+json"},
        {"a.mp4", "video/mp4"},
        {"a.rtf", "application/rtf"},
        {"a.svg", "image/svg+xml"},
        {"a.txt", "text/plain"},
        {"a.woff2", "text/html"},
        {"a.JS", "text/html"}, // exact, case-sensitive
        {"css", "text/css"},
        {"bin", "application/octet-stream"}, // no "." : the whole path
        {"games/123", "text/html"},
        {"a.tar.gz", "text/html"},
    };
    // The function returns a std::string, so this compares text and not pointers.
    for (const auto& [path, type] : rows)
        EXPECT_EQ(content_type_by_extension(path), type) << path;
}

TEST(ContentTypeFor, SvgPathsAreNeverSniffedAndPlainTextGivesWay) {
    // The bytes alone would give "text/html"; the ".svg" ending is tested before them.
    EXPECT_EQ(content_type_for(span_of("<!DOCTYPE html>"), "logo.svg"), "image/svg+xml");
    EXPECT_EQ(content_type_for(span_of("<!DOCTYPE html>"), "svg"), "text/html"); // shorter than ".svg" rule
    EXPECT_EQ(content_type_for(span_of("<!DOCTYPE html>"), "css"), "text/html");
    // No signature matches a script, so the extension decides.
    EXPECT_EQ(content_type_for(span_of("console.log(1)"), "x.js"), "text/javascript");
    // The extension table has no "woff2" and would answer "text/html", so the right type here can
    // come only from the signature.
    EXPECT_EQ(content_type_for(span_of("wOF2...."), "fonts/inter.woff2"), "application/font-woff");
}
