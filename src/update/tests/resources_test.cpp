#include <gtest/gtest.h>

#include "update/resources.hpp"

namespace nrv::update {
namespace {

TEST(ResourceTables, IdsPerWebViewAndStaleIds) {
    ResourceTables tables;
    auto text = std::make_shared<const std::string>("pending");
    std::uint32_t first = tables.add<std::string>("main", text);
    std::uint32_t second = tables.add<std::string>("main", text);
    EXPECT_NE(first, second);
    EXPECT_EQ(tables.get<std::string>("main", first), text);
    EXPECT_EQ(tables.get<std::string>("other", first), nullptr);
    EXPECT_EQ(tables.get<int>("main", first), nullptr) << "an id of another kind of object";

    EXPECT_TRUE(tables.close("main", first));
    EXPECT_FALSE(tables.close("main", first));
    EXPECT_EQ(tables.get<std::string>("main", first), nullptr);
    EXPECT_EQ(invalid_rid_text(first), "The resource id " + std::to_string(first) + " is invalid.");
    // A closed id is not handed out again.
    EXPECT_NE(tables.add<std::string>("main", text), first);

    tables.discard("main");
    EXPECT_EQ(tables.get<std::string>("main", second), nullptr);
}

} // namespace
} // namespace nrv::update
