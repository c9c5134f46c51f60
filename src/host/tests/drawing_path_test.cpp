/*
 * Checks which drawing path is chosen from three facts: whether there is a render node, a switch
 * that forces software, and the name of a driver. Each row passes them in as plain values, so the
 * result does not depend on the machine's graphics.
 */
#include <gtest/gtest.h>

#include "host/drawing_path.hpp"

namespace {

using nrv::host::choose_drawing_path;
using nrv::host::DrawingEnvironment;
using nrv::host::DrawingPath;

struct Case {
    const char* name;
    DrawingEnvironment environment;
    DrawingPath expected;
};

class ChooseDrawingPath : public testing::TestWithParam<Case> {};

// A missing render node decides alone, even with the switch at "0" and "iris" named. With a node,
// "1" or "true" forces software, while "0", "false" and an empty switch do not; of the drivers
// listed, "llvmpipe" and "softpipe" mean software.
TEST_P(ChooseDrawingPath, FollowsTheRenderer) {
    EXPECT_EQ(choose_drawing_path(GetParam().environment), GetParam().expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, ChooseDrawingPath,
    testing::Values(
        Case{"gpu", {true, std::nullopt, std::nullopt}, DrawingPath::Accelerated},
        Case{"no_render_node", {false, std::nullopt, std::nullopt}, DrawingPath::Software},
        Case{"no_render_node_even_with_a_hardware_driver_named", {false, "0", "iris"}, DrawingPath::Software},
        Case{"forced_software", {true, "1", std::nullopt}, DrawingPath::Software},
        Case{"forced_software_by_word", {true, "true", std::nullopt}, DrawingPath::Software},
        Case{"software_switch_off", {true, "0", std::nullopt}, DrawingPath::Accelerated},
        Case{"software_switch_false", {true, "false", std::nullopt}, DrawingPath::Accelerated},
        Case{"software_switch_empty", {true, "", std::nullopt}, DrawingPath::Accelerated},
        Case{"llvmpipe", {true, std::nullopt, "llvmpipe"}, DrawingPath::Software},
        Case{"softpipe", {true, std::nullopt, "softpipe"}, DrawingPath::Software},
        Case{"hardware_gallium_driver", {true, std::nullopt, "radeonsi"}, DrawingPath::Accelerated}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });
// clang-format on

} // namespace
