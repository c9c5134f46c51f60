#include "shell/handlers.hpp"

#include "config/configuration.hpp"
#include "core/fatal.hpp"

namespace nrv::shell {
namespace {

// Show, unminimize, focus: each tried once, each error dropped.
void bring_forward(host::Window& window) {
    (void)window.show();
    (void)window.unminimize();
    (void)window.set_focus();
}

} // namespace

void on_window_event(host::Window& window, const host::WindowEvent& event) {
    if (event.kind != host::WindowEventKind::CloseRequested || window.label() != config::main_window_label)
        return;
    if (event.prevent_close)
        event.prevent_close();
    // Hidden with no icon to bring it back, the program would run on unseen
    // and unreachable: without a tray, closing the window is "quit". The
    // close stays prevented: the page goes first, as on every way out.
    if (!window.app().tray_icon_shown()) {
        window.app().request_exit(0);
        return;
    }
    (void)window.hide();
}

void on_second_instance(host::App& app, std::vector<std::string>, std::string) {
    if (host::Window* main = app.get_window(config::main_window_label))
        bring_forward(*main);
}

void on_tray_icon_event(host::TrayIcon& tray, const host::TrayIconEvent& event) {
    if (event.kind != host::TrayIconEventKind::Click || event.button != host::MouseButton::Left ||
        event.state != host::MouseButtonState::Released)
        return;
    host::Window* main = tray.app().get_window(config::main_window_label);
    if (!main)
        return;
    const Result<bool> visible = main->is_visible();
    if (visible && visible.value())
        (void)main->hide();
    else
        bring_forward(*main);
}

void on_tray_menu_event(host::App& app, const host::MenuEvent& event) {
    if (event.id == show_item_id) {
        if (host::Window* main = app.get_window(config::main_window_label))
            bring_forward(*main);
    } else if (event.id == quit_item_id) {
        app.request_exit(0);
    }
}

Result<void> setup_tray(host::App& app) {
    auto show = app.create_menu_item(std::string(show_item_id), std::string(show_item_text), true, std::nullopt);
    if (!show)
        return make_error(show.error());
    auto quit = app.create_menu_item(std::string(quit_item_id), std::string(quit_item_text), true, std::nullopt);
    if (!quit)
        return make_error(quit.error());
    auto menu = app.create_menu({std::move(show).value(), std::move(quit).value()});
    if (!menu)
        return make_error(menu.error());

    host::TrayIconSettings settings;
    settings.id = tray_icon_id;
    settings.tooltip = std::string(tray_tooltip);
    const config::Icon* icon = app.default_window_icon();
    // The configuration always carries the icon; a build without it is broken.
    if (!icon)
        fatal("the application has no default window icon for the tray");
    settings.icon = *icon;
    settings.menu = std::move(menu).value();
    settings.menu_on_left_click = false;
    settings.on_menu_event = on_tray_menu_event;
    settings.on_tray_icon_event = on_tray_icon_event;
    return app.build_tray_icon(std::move(settings));
}

} // namespace nrv::shell
