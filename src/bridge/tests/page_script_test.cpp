/*
 * Feeds the script builders text with quotes and backslashes and searches the returned script for
 * the escaped literal, so a missing escape shows up as a failed find.
 */
#include <gtest/gtest.h>

#include "bridge/names.hpp"
#include "bridge/page_script.hpp"

// The scripts are checked for real in the window; here only what they embed.
TEST(PageScript, EmbedsTheLabelsAsLiteralsAndNoKey) {
    const std::string script = nrv::bridge::page_script("ma\"in</script>", "we\"b");
    EXPECT_NE(script.find(R"("ma\"in</script>")"), std::string::npos);
    EXPECT_NE(script.find(R"("we\"b")"), std::string::npos);
    EXPECT_EQ(script.find('@'), std::string::npos) << "a placeholder is left";
    EXPECT_NE(script.find(std::string("\"") + std::string(nrv::bridge::bridge_global) + "\""), std::string::npos);
    EXPECT_EQ(script.find("invokeKey"), std::string::npos);
    EXPECT_EQ(script.find(nrv::bridge::message_handler), std::string::npos) << "only the world's script posts";
}

TEST(PageScript, TheKeyTravelsAsALiteral) {
    EXPECT_EQ(nrv::bridge::world_script().find('@'), std::string::npos);
    const std::string script = nrv::bridge::key_script("ab\"c')\\");
    EXPECT_NE(script.find(R"("ab\"c')\\")"), std::string::npos);
}
