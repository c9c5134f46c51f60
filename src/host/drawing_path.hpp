#pragma once
// How the window's web view draws. Without a GPU, Mesa's software GL makes
// WebKit's accelerated compositing slower than plain software drawing: its
// drawing threads compile shaders before the first pixels appear, and GTK's
// own GL probe at start-up costs as much again.
#include <optional>
#include <string>

namespace nrv::host {

enum class DrawingPath { Accelerated, Software };

struct DrawingEnvironment {
    // A DRM render node (/dev/dri/renderD*): a GPU that GL could drive.
    bool render_node_present = false;
    std::optional<std::string> libgl_always_software; // LIBGL_ALWAYS_SOFTWARE
    std::optional<std::string> gallium_driver;        // GALLIUM_DRIVER
};

DrawingPath choose_drawing_path(const DrawingEnvironment& environment);

// The environment of this process and machine.
DrawingEnvironment read_drawing_environment();

} // namespace nrv::host
