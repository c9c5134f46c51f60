// Writes the compiled-in window icon as the PNG files a desktop entry and the
// packaging refer to.
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdio>
#include <string>

#include "config/window_icon.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: icon_export <folder>\n");
        return 2;
    }
    const auto& icon = nrv::config::default_window_icon;
    // The pixbuf borrows the icon's pixels without a copy, and with no destroy function given
    // nothing frees them when it goes. Rows are icon_size * 4 bytes apart: four 8-bit channels, no
    // padding.
    GdkPixbuf* base = gdk_pixbuf_new_from_data(icon.data(), GDK_COLORSPACE_RGB, TRUE, 8, nrv::config::icon_size,
                                               nrv::config::icon_size, nrv::config::icon_size * 4, nullptr, nullptr);
    // The @2x file is for doubled scale, so it is 256 pixels a side, not 128.
    const std::pair<const char*, int> sizes[] = {{"32x32.png", 32}, {"128x128.png", 128}, {"128x128@2x.png", 256}};
    for (const auto& [name, size] : sizes) {
        // Nearest copies existing pixels, so no blended colours appear at edges.
        GdkPixbuf* scaled = gdk_pixbuf_scale_simple(base, size, size, GDK_INTERP_NEAREST);
        const std::string path = std::string(argv[1]) + "/" + name;
        GError* error = nullptr;
        // The folder must exist, and sizes written before a failure stay there.
        if (!gdk_pixbuf_save(scaled, path.c_str(), "png", &error, nullptr)) {
            std::fprintf(stderr, "icon_export: %s: %s\n", path.c_str(), error->message);
            return 1;
        }
        g_object_unref(scaled);
    }
    g_object_unref(base);
    return 0;
}
