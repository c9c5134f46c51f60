#pragma once
// The default window icon: the logo mark (a purple map pin holding a white
// disc with an orange cross) as 32 x 32 raw RGBA, computed at compile time so
// that it sits in the executable's read-only data.
#include <array>
#include <cstdint>

namespace nrv::config {

inline constexpr int icon_size = 32;
using IconPixels = std::array<std::uint8_t, std::size_t{icon_size} * icon_size * 4>;

namespace detail {

constexpr bool inside_pin(int x, int y) {
    // Pixel centres at half steps: the head is a disc, the point a narrowing
    // triangle down to the tip.
    const int cx = 32, cy = 24; // doubled coordinates of the head's centre (16, 12)
    const int px = 2 * x + 1, py = 2 * y + 1;
    const int dx = px - cx, dy = py - cy;
    if (dx * dx + dy * dy <= 22 * 22)
        return true;
    if (py >= cy && py <= 62) {
        // Half-width shrinks linearly from 19 at the centre line to 0 at the tip.
        const int half = 19 * (62 - py) / (62 - cy);
        return dx >= -half && dx <= half;
    }
    return false;
}

constexpr IconPixels draw_icon() {
    IconPixels pixels{};
    for (int y = 0; y < icon_size; ++y) {
        for (int x = 0; x < icon_size; ++x) {
            std::uint8_t r = 0, g = 0, b = 0, a = 0;
            const int dx = 2 * x + 1 - 32, dy = 2 * y + 1 - 24;
            const bool in_disc = dx * dx + dy * dy <= 13 * 13;
            const bool in_cross =
                (dx >= -2 && dx <= 2 && dy >= -9 && dy <= 9) || (dy >= -2 && dy <= 2 && dx >= -9 && dx <= 9);
            if (in_disc && in_cross) {
                r = 0xF9, g = 0x73, b = 0x16, a = 0xFF; // orange
            } else if (in_disc) {
                r = 0xFF, g = 0xFF, b = 0xFF, a = 0xFF; // white
            } else if (inside_pin(x, y)) {
                r = 0x7C, g = 0x3A, b = 0xED, a = 0xFF; // purple
            }
            const int at = (y * icon_size + x) * 4;
            pixels[at] = r;
            pixels[at + 1] = g;
            pixels[at + 2] = b;
            pixels[at + 3] = a;
        }
    }
    return pixels;
}

} // namespace detail

inline constexpr IconPixels default_window_icon = detail::draw_icon();

struct Icon {
    const std::uint8_t* rgba;
    int width;
    int height;

    bool operator==(const Icon&) const = default;
};

} // namespace nrv::config
