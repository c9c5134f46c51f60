#include <gtest/gtest.h>

#include "bridge/names.hpp"
#include "bridge/page_script.hpp"

// The script is checked for real in the window; here only what it embeds.
TEST(PageScript, EmbedsTheKeyAndLabelsAsLiterals) {
    const std::string script = nrv::bridge::page_script("ab\"c</script>\\", "main", "we\"b");
    EXPECT_NE(script.find(R"("ab\"c</script>\\")"), std::string::npos);
    EXPECT_NE(script.find(R"("we\"b")"), std::string::npos);
    EXPECT_EQ(script.find('@'), std::string::npos) << "a placeholder is left";
    EXPECT_NE(script.find(std::string("\"") + std::string(nrv::bridge::bridge_global) + "\""), std::string::npos);
}
