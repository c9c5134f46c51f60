/*
 * Judges from environment variables and one socket check whether a display could be opened.
 * read_display_environment gathers the facts, and display_may_open decides from them without
 * touching the system, so it gives the same verdict for the same values. One backend with
 * something to connect to is enough for a yes.
 */
#include "host/display.hpp"

#include <sys/stat.h>

#include <cstdlib>
#include <string_view>

namespace nrv::host {
namespace {

std::optional<std::string> variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

// A variable set to an empty string counts the same as one that is not set.
bool named(const std::optional<std::string>& value) { return value && !value->empty(); }

struct Backends {
    bool x11 = false;
    bool wayland = false;
    bool other = false; // one GTK may reach without either ("*" among them)
};

// GDK_BACKEND is a comma-separated list; unset or empty, GTK tries them all.
Backends backends_tried(const std::optional<std::string>& variable) {
    if (!named(variable))
        return {true, true, false};
    Backends tried;
    std::string_view list = *variable;
    while (!list.empty()) {
        const auto comma = list.find(',');
        const std::string_view backend = list.substr(0, comma);
        if (backend == "x11")
            tried.x11 = true;
        else if (backend == "wayland")
            tried.wayland = true;
        else if (!backend.empty())
            tried.other = true;
        // After the last name there is no comma and the list becomes empty, which ends the loop.
        // "wayland,,x11" sets wayland, skips the empty entry, then sets x11.
        list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
    }
    return tried;
}

} // namespace

bool display_may_open(const DisplayEnvironment& environment) {
    const Backends tried = backends_tried(environment.gdk_backend);
    const bool wayland = named(environment.wayland_display) || named(environment.wayland_socket) ||
                         environment.default_wayland_socket_present;
    // With GDK_BACKEND "x11" and only WAYLAND_DISPLAY set the result is false, since Wayland is
    // not tried. With "x11,*" it is true even without DISPLAY, because nothing here can rule the
    // other backend out.
    return tried.other || (tried.x11 && named(environment.display)) || (tried.wayland && wayland);
}

DisplayEnvironment read_display_environment() {
    DisplayEnvironment environment;
    environment.display = variable("DISPLAY");
    environment.wayland_display = variable("WAYLAND_DISPLAY");
    environment.wayland_socket = variable("WAYLAND_SOCKET");
    environment.gdk_backend = variable("GDK_BACKEND");
    // GDK does not try Wayland without a runtime folder.
    if (const auto runtime = variable("XDG_RUNTIME_DIR"); named(runtime)) {
        struct stat status {};
        const std::string path = *runtime + "/wayland-0";
        // A plain file or folder of that name does not count. stat follows symbolic links, so a
        // link to a socket does.
        environment.default_wayland_socket_present = ::stat(path.c_str(), &status) == 0 && S_ISSOCK(status.st_mode);
    }
    return environment;
}

} // namespace nrv::host
