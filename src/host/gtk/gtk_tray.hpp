#pragma once
// Tray support of the GTK host, used by the host's App.
#include <optional>
#include <string>
#include <vector>

#include "host/host.hpp"

namespace nrv::host::gtk {

Result<MenuItem> make_menu_item(App& app, std::string id, std::string text, bool enabled,
                                std::optional<std::string> accelerator);
Result<Menu> make_menu(std::vector<MenuItem> items);
// The icon, its menu and its handlers are kept until the process ends.
Result<void> build_tray_icon(App& app, TrayIconSettings settings);
// Whether a tray on the desktop has taken one of the icons and shows it now.
bool tray_icon_shown();

} // namespace nrv::host::gtk
