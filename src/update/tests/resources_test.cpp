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

// What a page keeps under a slot belongs to its table: a table discarded and
// made again counts from 1 again, and the page before reaches nothing of it.
TEST(ResourceTables, SlotsBelongToThePagesTable) {
    ResourceTables tables;
    auto text = [](const char* value) { return std::make_shared<const std::string>(value); };
    const ResourceTables::Page first = tables.current("main");
    const std::uint32_t update = tables.keep<std::string>(first, "update", text("update 1")).value();
    const std::uint32_t package = tables.keep<std::string>(first, "package", text("package 1")).value();
    const std::uint32_t newer = tables.keep<std::string>(first, "update", text("update 2"), {"package"}).value();
    EXPECT_EQ(tables.get<std::string>(first, update), nullptr) << "the slot's earlier object stayed";
    EXPECT_EQ(tables.get<std::string>(first, package), nullptr) << "a slot let go of stayed";
    EXPECT_EQ(*tables.get<std::string>("main", newer), "update 2");
    // A slot whose object the page closed itself is let go of quietly.
    EXPECT_TRUE(tables.close(first, newer));
    tables.let_go(first, "update");

    tables.discard("main");
    const ResourceTables::Page second = tables.current("main");
    EXPECT_NE(second.generation, first.generation);
    const std::uint32_t fresh = tables.keep<std::string>(second, "update", text("update 3")).value();
    EXPECT_EQ(fresh, 1u) << "a new table counts from 1 again";
    // The page before neither adds to the new table nor closes what it holds.
    EXPECT_EQ(tables.keep<std::string>(first, "update", text("late")), std::nullopt);
    tables.let_go(first, "update");
    EXPECT_FALSE(tables.close(first, fresh));
    EXPECT_EQ(tables.get<std::string>(first, fresh), nullptr);
    EXPECT_EQ(*tables.get<std::string>(second, fresh), "update 3");
    // Another web view's table is its own.
    EXPECT_EQ(tables.current("other").generation, tables.current("other").generation);
    EXPECT_NE(tables.current("other").generation, second.generation);
}

} // namespace
} // namespace nrv::update
