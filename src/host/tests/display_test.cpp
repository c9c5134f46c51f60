/*
 * Checks, row by row, whether a display is worth trying for a given set of display variables and a
 * default Wayland socket. The environment is a value inside each case, so a row needs no change to
 * the process's own variables.
 */
#include <gtest/gtest.h>

#include "host/display.hpp"

namespace {

using nrv::host::display_may_open;
using nrv::host::DisplayEnvironment;

// The name becomes part of the test's name, so it must be unique and use only letters, digits and
// underscores.
struct Case {
    const char* name;
    DisplayEnvironment environment;
    bool expected;
};

class DisplayMayOpen : public testing::TestWithParam<Case> {};

// A backend list narrows the choice: "x11" gives false although Wayland is reachable, while
// "wayland,x11" with DISPLAY ":0" gives true because one reachable entry is enough. Empty strings
// count as unset.
TEST_P(DisplayMayOpen, FollowsWhatGtkWouldTry) {
    EXPECT_EQ(display_may_open(GetParam().environment), GetParam().expected);
}

// Fields: DISPLAY, WAYLAND_DISPLAY, WAYLAND_SOCKET, GDK_BACKEND, default Wayland socket.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayMayOpen,
    testing::Values(
        Case{"nothing_set", {}, false},
        Case{"all_empty", {"", "", "", "", false}, false},
        Case{"x11", {":0", std::nullopt, std::nullopt, std::nullopt, false}, true},
        Case{"wayland", {std::nullopt, "wayland-1", std::nullopt, std::nullopt, false}, true},
        Case{"wayland_socket_handed_down", {std::nullopt, std::nullopt, "5", std::nullopt, false}, true},
        Case{"default_wayland_socket", {std::nullopt, std::nullopt, std::nullopt, std::nullopt, true}, true},
        Case{"x11_only_without_x11", {std::nullopt, "wayland-1", std::nullopt, "x11", true}, false},
        Case{"x11_only_with_x11", {":0", std::nullopt, std::nullopt, "x11", false}, true},
        Case{"wayland_only_without_wayland", {":0", std::nullopt, std::nullopt, "wayland", false}, false},
        Case{"list_with_one_reachable", {":0", std::nullopt, std::nullopt, "wayland,x11", false}, true},
        Case{"list_with_none_reachable", {"", "", std::nullopt, "wayland,,x11", false}, false},
        Case{"broadway_needs_neither", {std::nullopt, std::nullopt, std::nullopt, "broadway", false}, true},
        Case{"any_backend", {std::nullopt, std::nullopt, std::nullopt, "*", false}, true},
        Case{"empty_backend_is_unset", {":1", std::nullopt, std::nullopt, "", false}, true}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });
// clang-format on

} // namespace
