#pragma once
// The shell's own handlers, called by the host on the main thread. None of
// them fails loudly: every window operation is tried once and its error
// dropped, and a window that cannot say whether it is visible counts as hidden.
#include <string>
#include <string_view>
#include <vector>

#include "host/host.hpp"

namespace nrv::shell {

inline constexpr std::string_view tray_icon_id = "main-tray";
inline constexpr std::string_view tray_tooltip = "Норвалис";
inline constexpr std::string_view show_item_id = "show";
inline constexpr std::string_view show_item_text = "Открыть Норвалис";
inline constexpr std::string_view quit_item_id = "quit";
inline constexpr std::string_view quit_item_text = "Выйти";

// Set-up hook: builds the tray menu and the tray icon once.
Result<void> setup_tray(host::App& app);
// The toggle: a left-button release hides a visible "main" and brings back a hidden one.
void on_tray_icon_event(host::TrayIcon& tray, const host::TrayIconEvent& event);
// "show" brings "main" forward; "quit" ends the program with exit code 0.
void on_tray_menu_event(host::App& app, const host::MenuEvent& event);

// Close-to-tray: a close request of "main" only hides it, while a tray shows
// the icon; without one it ends the program with exit code 0.
void on_window_event(host::Window& window, const host::WindowEvent& event);
// Another launch handed over: bring "main" forward; its arguments are not used.
void on_second_instance(host::App& app, std::vector<std::string> arguments, std::string working_directory);

} // namespace nrv::shell
