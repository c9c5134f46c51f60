#pragma once
// Whether the toolkit could open a display at all. Without one the toolkit
// is never loaded: mapping GTK and WebKit costs far more than the whole rest
// of a start that ends at once.
#include <optional>
#include <string>
#include <string_view>

namespace nrv::host {

struct DisplayEnvironment {
    std::optional<std::string> display;         // DISPLAY
    std::optional<std::string> wayland_display; // WAYLAND_DISPLAY
    std::optional<std::string> wayland_socket;  // WAYLAND_SOCKET: a connected socket handed down
    std::optional<std::string> gdk_backend;     // GDK_BACKEND
    // $XDG_RUNTIME_DIR/wayland-0, where Wayland connects when nothing is named.
    bool default_wayland_socket_present = false;
};

// False only when GTK is sure to fail: every backend it may try is X11 or
// Wayland, and neither has anything to connect to.
bool display_may_open(const DisplayEnvironment& environment);

inline constexpr std::string_view display_failure =
    "error while running Norvalis Hub application: the display cannot be opened";

// The environment of this process.
DisplayEnvironment read_display_environment();

} // namespace nrv::host
