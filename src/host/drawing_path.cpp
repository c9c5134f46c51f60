/*
 * Chooses between software and accelerated drawing from a snapshot of the machine and its
 * environment. read_drawing_environment takes the snapshot and choose_drawing_path decides from it
 * alone. A single sign of software GL is enough for Software; Accelerated is what remains when
 * there is none.
 */
#include "host/drawing_path.hpp"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace nrv::host {
namespace {

std::optional<std::string> variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

// Mesa reads LIBGL_ALWAYS_SOFTWARE as a boolean: anything but empty, "0" or "false".
bool truthy(const std::optional<std::string>& value) {
    return value && !value->empty() && *value != "0" && *value != "false";
}

} // namespace

DrawingPath choose_drawing_path(const DrawingEnvironment& environment) {
    if (!environment.render_node_present || truthy(environment.libgl_always_software))
        return DrawingPath::Software;
    const auto& driver = environment.gallium_driver;
    // These names select Mesa's software rasterisers, so a render node does not help. Another
    // driver name, or none, leaves the choice at Accelerated.
    if (driver && (*driver == "llvmpipe" || *driver == "softpipe" || *driver == "swrast"))
        return DrawingPath::Software;
    return DrawingPath::Accelerated;
}

DrawingEnvironment read_drawing_environment() {
    DrawingEnvironment environment;
    std::error_code error;
    // With the error code passed in, a /dev/dri that cannot be opened gives an empty listing
    // instead of an exception, and the missing node then leads to Software.
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error))
        if (entry.path().filename().string().starts_with("renderD"))
            environment.render_node_present = true;
    environment.libgl_always_software = variable("LIBGL_ALWAYS_SOFTWARE");
    environment.gallium_driver = variable("GALLIUM_DRIVER");
    return environment;
}

} // namespace nrv::host
