// The tray on GTK: a GtkStatusIcon in the XEmbed notification area. It is the
// one GTK tray that reports each button's press and release, which the
// toggle on a left-button release needs; a StatusNotifier item reports no
// left clicks at all. The menu opens on a right-button release at the cursor.
#include "host/gtk/gtk_tray.hpp"

#include <gtk/gtk.h>

#include <memory>

#include "config/configuration.hpp"

// GtkStatusIcon is deprecated in GTK 3, so the warnings stay off until the matching macro at the
// end.
G_GNUC_BEGIN_IGNORE_DEPRECATIONS

namespace nrv::host::gtk {
namespace {

// The signal handlers hold this object's bare address, so it can be neither copied nor moved.
// build() is a separate step, to be called once after construction; until then both GTK pointers
// are null.
class GtkTrayIcon final : public TrayIcon {
public:
    GtkTrayIcon(App& app, TrayIconSettings settings) : m_app(app), m_settings(std::move(settings)) {}
    GtkTrayIcon(const GtkTrayIcon&) = delete;
    GtkTrayIcon& operator=(const GtkTrayIcon&) = delete;
    // The null checks cover an object whose build() never ran, or one without a menu.
    ~GtkTrayIcon() override {
        if (m_icon) {
            gtk_status_icon_set_visible(m_icon, FALSE);
            g_object_unref(m_icon);
        }
        if (m_menu)
            gtk_widget_destroy(m_menu);
    }

    std::string id() const override { return m_settings.id; }
    App& app() override { return m_app; }
    // An XEmbed tray took the icon; a desktop without one (or a Wayland
    // session) never does.
    bool shown() const { return m_icon && gtk_status_icon_is_embedded(m_icon); }

    void build() {
        if (m_settings.icon) {
            const config::Icon& icon = *m_settings.icon;
            // The first pixbuf only points at the settings' pixels, as it gets no function to free
            // them; the copy owns its own, so the icon does not depend on that buffer. Pixels are
            // four bytes of RGBA with no row padding: a 32-pixel-wide icon has rows of 128 bytes.
            g_autoptr(GdkPixbuf) borrowed = gdk_pixbuf_new_from_data(icon.rgba, GDK_COLORSPACE_RGB, TRUE, 8, icon.width,
                                                                     icon.height, icon.width * 4, nullptr, nullptr);
            g_autoptr(GdkPixbuf) copy = gdk_pixbuf_copy(borrowed);
            m_icon = gtk_status_icon_new_from_pixbuf(copy);
        } else {
            m_icon = gtk_status_icon_new();
        }
        gtk_status_icon_set_name(m_icon, m_settings.id.c_str());
        if (m_settings.tooltip)
            gtk_status_icon_set_tooltip_text(m_icon, m_settings.tooltip->c_str());
        if (m_settings.menu)
            m_menu = build_menu(*m_settings.menu);
        // Press and release share one handler, which tells them apart by the event's type.
        g_signal_connect(m_icon, "button-press-event", G_CALLBACK(&GtkTrayIcon::on_button), this);
        g_signal_connect(m_icon, "button-release-event", G_CALLBACK(&GtkTrayIcon::on_button), this);
        gtk_status_icon_set_visible(m_icon, TRUE);
    }

private:
    GtkWidget* build_menu(const Menu& menu) {
        GtkWidget* widget = gtk_menu_new();
        // Takes a reference for this object, so that the menu lives on between two openings.
        g_object_ref_sink(widget);
        for (const MenuItem& item : menu.items) {
            GtkWidget* entry = gtk_menu_item_new_with_label(item.text.c_str());
            gtk_widget_set_sensitive(entry, item.enabled);
            // The accelerator is only drawn beside the label. No accelerator group is attached, so
            // pressing the keys chooses nothing here. The cast holds because GTK 3 gives an item
            // made with a label a GtkAccelLabel as its child.
            if (item.accelerator) {
                guint key = 0;
                GdkModifierType modifiers{};
                gtk_accelerator_parse(item.accelerator->c_str(), &key, &modifiers);
                gtk_accel_label_set_accel(GTK_ACCEL_LABEL(gtk_bin_get_child(GTK_BIN(entry))), key, modifiers);
            }
            // The entry owns this copy of the id and frees it with itself; on_activate reads it
            // back under the same key.
            g_object_set_data_full(G_OBJECT(entry), "nrv-item-id", g_strdup(item.id.c_str()), g_free);
            g_signal_connect(entry, "activate", G_CALLBACK(&GtkTrayIcon::on_activate), this);
            gtk_menu_shell_append(GTK_MENU_SHELL(widget), entry);
        }
        // Widgets start hidden. For a GtkMenu this call shows the entries but does not open the
        // menu itself.
        gtk_widget_show_all(widget);
        return widget;
    }

    static void on_activate(GtkMenuItem* entry, gpointer self_pointer) {
        auto* self = static_cast<GtkTrayIcon*>(self_pointer);
        const auto* id = static_cast<const char*>(g_object_get_data(G_OBJECT(entry), "nrv-item-id"));
        if (self->m_settings.on_menu_event)
            self->m_settings.on_menu_event(self->m_app, MenuEvent{id ? id : ""});
    }

    // Turns a GTK button event into a TrayIconEvent, passes it to the application's handler and
    // only then opens the menu if the event calls for it.
    static gboolean on_button(GtkStatusIcon* icon, GdkEventButton* event, gpointer self_pointer) {
        auto* self = static_cast<GtkTrayIcon*>(self_pointer);
        TrayIconEvent tray_event;
        tray_event.id = self->m_settings.id;
        switch (event->button) {
        case GDK_BUTTON_PRIMARY:
            tray_event.button = MouseButton::Left;
            break;
        case GDK_BUTTON_MIDDLE:
            tray_event.button = MouseButton::Middle;
            break;
        case GDK_BUTTON_SECONDARY:
            tray_event.button = MouseButton::Right;
            break;
        // Further buttons, such as back and forward, are swallowed without a report.
        default:
            return TRUE;
        }
        switch (event->type) {
        case GDK_BUTTON_PRESS:
            tray_event.kind = TrayIconEventKind::Click;
            tray_event.state = MouseButtonState::Pressed;
            break;
        // GTK sends this in addition to the ordinary presses. A double click reaches the handler
        // as Click pressed, Click released, Click pressed, DoubleClick, Click released, so a
        // handler that acts on releases runs twice.
        case GDK_2BUTTON_PRESS:
            tray_event.kind = TrayIconEventKind::DoubleClick;
            tray_event.state = MouseButtonState::Pressed;
            break;
        case GDK_BUTTON_RELEASE:
            tray_event.kind = TrayIconEventKind::Click;
            tray_event.state = MouseButtonState::Released;
            break;
        default:
            return TRUE; // a triple press: its release still arrives
        }
        tray_event.x = event->x_root;
        tray_event.y = event->y_root;
        // If the geometry is not available, the event's rectangle stays all zero.
        GdkRectangle area{};
        if (gtk_status_icon_get_geometry(icon, nullptr, &area, nullptr))
            tray_event.rect = {double(area.x), double(area.y), double(area.width), double(area.height)};
        if (self->m_settings.on_tray_icon_event)
            self->m_settings.on_tray_icon_event(*self, tray_event);

        // A right press only reports; the right release reports and opens the menu. A left release
        // opens it too while menu_on_left_click is on, and otherwise only reports.
        const bool released =
            tray_event.kind == TrayIconEventKind::Click && tray_event.state == MouseButtonState::Released;
        const bool opens_menu = tray_event.button == MouseButton::Right ||
                                (tray_event.button == MouseButton::Left && self->m_settings.menu_on_left_click);
        if (self->m_menu && released && opens_menu)
            gtk_menu_popup_at_pointer(GTK_MENU(self->m_menu), reinterpret_cast<GdkEvent*>(event));
        // The status icon's own reactions (activate, popup-menu on press) stay off.
        return TRUE;
    }

    // Held by reference, so the application must outlive the icon.
    App& m_app;
    TrayIconSettings m_settings;
    GtkStatusIcon* m_icon = nullptr;
    GtkWidget* m_menu = nullptr;
};

// Never destroyed: no toolkit call may run among the exit's static destructors.
std::vector<std::unique_ptr<GtkTrayIcon>>& tray_icons() {
    // The elements are pointers so that an icon keeps its address when the vector grows: its
    // signal handlers hold that address.
    static auto* icons = new std::vector<std::unique_ptr<GtkTrayIcon>>();
    return *icons;
}

} // namespace

Result<MenuItem> make_menu_item([[maybe_unused]] App& app, std::string id, std::string text, bool enabled,
                                std::optional<std::string> accelerator) {
#ifdef NORVALIS_FAULT_TRAY
    // Test build: the tray cannot be set up. Says whether the main window was
    // already there, as the failure must come after it.
    return make_error("menu item \"" + id + "\" refused by the fault build (window \"" + config::main_window_label +
                      "\" " + (app.get_window(config::main_window_label) ? "exists" : "missing") + ")");
#endif
    if (accelerator) {
        guint key = 0;
        GdkModifierType modifiers{};
        // GTK reports a failed parse by setting both values to zero. "<Control>q" yields a key and
        // a modifier and passes. The check belongs here because build_menu parses the text again
        // without looking at the outcome.
        gtk_accelerator_parse(accelerator->c_str(), &key, &modifiers);
        if (key == 0 && modifiers == 0)
            return make_error("invalid accelerator \"" + *accelerator + "\" for menu item \"" + id + "\"");
    }
    return MenuItem{std::move(id), std::move(text), enabled, std::move(accelerator)};
}

Result<Menu> make_menu(std::vector<MenuItem> items) { return Menu{std::move(items)}; }

Result<void> build_tray_icon(App& app, TrayIconSettings settings) {
    // Ids are compared before any GTK object is made, so a refused duplicate leaves nothing behind
    // and the existing icon untouched.
    for (const auto& existing : tray_icons())
        if (existing->id() == settings.id)
            return make_error("a tray icon with the id \"" + settings.id + "\" already exists");
    auto icon = std::make_unique<GtkTrayIcon>(app, std::move(settings));
    // Building before the move into the list is fine: moving the unique_ptr leaves the icon at the
    // same address.
    icon->build();
    tray_icons().push_back(std::move(icon));
    return {};
}

// Asks GTK afresh on each call, since a tray can appear or go away while the program runs.
bool tray_icon_shown() {
    for (const auto& icon : tray_icons())
        if (icon->shown())
            return true;
    return false;
}

} // namespace nrv::host::gtk

G_GNUC_END_IGNORE_DEPRECATIONS
