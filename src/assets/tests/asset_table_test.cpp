/*
 * Checks the table's key lookup and the provider's decompression separately. The lookup tests
 * store plain bytes and read them back through stored_bytes, so no Brotli is involved; the
 * provider test stores real and damaged streams and goes through get.
 */
#include <gtest/gtest.h>

#include <set>

#include "assets/asset_provider.hpp"
#include "fixture_table.hpp"

using namespace nrv::assets;
using nrv::assets::testing::bytes_of;

TEST(AssetTable, PerfectHashFindsEveryKeyAndNothingElse) {
    for (std::size_t count : {1u, 2u, 7u, 467u, 2000u}) {
        std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files;
        for (std::size_t i = 0; i < count; ++i)
            files.emplace_back("/_nuxt/chunk-" + std::to_string(i) + ".js", bytes_of(std::to_string(i)));
        BuiltTable built = build_table(files);
        AssetTable table = built.view();
        ASSERT_EQ(table.entries.size(), count);
        // The slot need not equal the file's number, so the key and the bytes are both compared
        // through the slot that find returned.
        for (std::size_t i = 0; i < count; ++i) {
            const std::string key = "/_nuxt/chunk-" + std::to_string(i) + ".js";
            auto slot = table.find(key);
            ASSERT_TRUE(slot) << key;
            EXPECT_EQ(table.entries[*slot].key, key);
            auto stored = table.stored_bytes(*slot);
            EXPECT_EQ(std::string(stored.begin(), stored.end()), std::to_string(i));
        }
        // Keys run from 0 to count - 1, so the number count is the first absent one: with 2 files,
        // chunk-2 is asked for.
        EXPECT_FALSE(table.find("/_nuxt/chunk-" + std::to_string(count) + ".js"));
        EXPECT_FALSE(table.find("/_NUXT/chunk-0.js"));
        EXPECT_FALSE(table.find(""));
    }
}

TEST(AssetTable, EmptyTableFindsNothing) {
    BuiltTable built = build_table({});
    EXPECT_FALSE(built.view().find("/index.html"));
    EXPECT_FALSE(AssetProvider(built.view()).get("/index.html"));
}

TEST(AssetProvider, DecompressesEachGetAndTreatsDamageAsAbsent) {
    std::string big(100000, 'x');
    // Every seventh character becomes a letter, so the text isn't one single run: index 7 gets
    // "h", index 14 gets "o".
    for (std::size_t i = 0; i < big.size(); i += 7)
        big[i] = static_cast<char>('a' + i % 26);
    auto compressed = brotli_compress(bytes_of(big));
    auto truncated = compressed;
    truncated.resize(truncated.size() / 2);
    auto trailing = compressed;
    // The stream before this byte is complete, so the case shows that leftover input also makes an
    // entry absent.
    trailing.push_back(0);
    BuiltTable built = build_table({{"/big.js", compressed},
                                    {"/truncated.js", truncated},
                                    {"/trailing.js", trailing},
                                    {"/garbage.js", bytes_of("not brotli at all")},
                                    {"/empty.js", {}}});
    AssetProvider provider(built.view());
    auto bytes = provider.get("/big.js");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), big);
    EXPECT_FALSE(provider.get("/truncated.js"));
    EXPECT_FALSE(provider.get("/trailing.js"));
    EXPECT_FALSE(provider.get("/garbage.js"));
    // Zero stored bytes are no Brotli stream, so this is absent rather than an empty file.
    EXPECT_FALSE(provider.get("/empty.js"));
    EXPECT_FALSE(provider.get("/missing.js"));
}
