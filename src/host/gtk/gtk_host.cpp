// The GTK 3 + WebKitGTK 4.1 host: native windows with a web view, page
// serving under the local origin and the event loop. Everything it decides
// comes from the layers above; this file only talks to the toolkit.
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "assets/resolve_asset.hpp"
#include "config/local_origin.hpp"
#include "core/fatal.hpp"
#include "host/basic_app.hpp"
#include "host/display.hpp"
#include "host/drawing_path.hpp"
#include "host/gtk/gtk_bridge.hpp"
#include "host/gtk/gtk_toasts.hpp"
#include "host/gtk/gtk_tray.hpp"
#include "host/host.hpp"
#include "host/launches.hpp"
#include "host/navigation.hpp"
#include "host/page_keys.hpp"

namespace nrv::host {
namespace {

// The exit sequence runs a page's pagehide handlers itself (leave_page), and
// the engine would run them again as the process ends. A listener in a world
// of its own, in place before any of the page's, stops every pagehide once
// that one has gone through.
constexpr const char* leave_world = "norvalis-leave";
constexpr const char* leave_guard_script = "var left = false;"
                                           "addEventListener('pagehide', (event) => {"
                                           "  if (left) event.stopImmediatePropagation();"
                                           "}, true);";

class GtkWindowHandle final : public Window {
public:
    GtkWindowHandle(App& app, std::string label, GtkWindow* window, WebKitWebView* view)
        : m_app(app), m_label(std::move(label)), m_window(window), m_view(view) {}
    GtkWindowHandle(const GtkWindowHandle&) = delete;
    GtkWindowHandle& operator=(const GtkWindowHandle&) = delete;

    std::string label() const override { return m_label; }
    App& app() override { return m_app; }
    Result<bool> is_visible() override { return static_cast<bool>(gtk_widget_get_visible(GTK_WIDGET(m_window))); }
    Result<void> show() override {
        gtk_widget_show(GTK_WIDGET(m_window));
        return {};
    }
    Result<void> hide() override {
        gtk_widget_hide(GTK_WIDGET(m_window));
        return {};
    }
    Result<void> unminimize() override {
        gtk_window_deiconify(m_window);
        return {};
    }
    Result<void> set_focus() override {
        gtk_window_present(m_window);
        return {};
    }
    // The toolkit has no call that unloads a page and tells when it has: the
    // page's own pagehide handlers are run as an unload runs them, and the
    // script answers once the requests they sent have been answered, since
    // they end with the process here where a browser lets a closed tab's go
    // on. A page that fails the script has nothing more to run.
    void leave_page(std::function<void()> left) override {
        static constexpr const char* leave_script = R"js(
            const sent = [];
            const fetch = window.fetch;
            window.fetch = function (...args) {
                const answer = fetch.apply(this, args);
                sent.push(answer.catch(() => {}));
                return answer;
            };
            try {
                dispatchEvent(new PageTransitionEvent('pagehide', { persisted: false }));
            } finally {
                window.fetch = fetch;
            }
            await Promise.all(sent);
        )js";
        webkit_web_view_call_async_javascript_function(
            m_view, leave_script, -1, nullptr, nullptr, nullptr, nullptr,
            [](GObject* source, GAsyncResult* result, gpointer data) {
                std::unique_ptr<std::function<void()>> left(static_cast<std::function<void()>*>(data));
                g_autoptr(GError) error = nullptr;
                g_autoptr(JSCValue) value =
                    webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
                (*left)();
            },
            new std::function<void()>(std::move(left)));
        // Set once the handlers above have run: the page runs the two scripts in turn.
        webkit_web_view_evaluate_javascript(m_view, "left = true", -1, leave_world, nullptr, nullptr, nullptr, nullptr);
    }
    GtkWindow* native() const { return m_window; }
    WebKitWebView* view() const { return m_view; }

private:
    App& m_app;
    std::string m_label;
    GtkWindow* m_window;
    WebKitWebView* m_view;
};

class GtkApp final : public BasicApp {
public:
    GtkApp(Builder builder, config::ApplicationContext context)
        : BasicApp(std::move(builder), std::move(context)),
          m_navigation(m_context.window_pages, m_context.runtime_authority),
          m_bridge(gtk::make_bridge_transport(*this, m_context.runtime_authority, m_builder.services, m_navigation)) {}

    Window* get_window(std::string_view label) override {
        auto found = m_windows.find(std::string(label));
        return found == m_windows.end() ? nullptr : found->second.get();
    }
    std::vector<Window*> windows() override {
        std::vector<Window*> all;
        for (auto& [label, window] : m_windows)
            all.push_back(window.get());
        return all;
    }
    Result<MenuItem> create_menu_item(std::string id, std::string text, bool enabled,
                                      std::optional<std::string> accelerator) override {
        return gtk::make_menu_item(*this, std::move(id), std::move(text), enabled, std::move(accelerator));
    }
    Result<Menu> create_menu(std::vector<MenuItem> items) override { return gtk::make_menu(std::move(items)); }
    Result<void> build_tray_icon(TrayIconSettings settings) override {
        return gtk::build_tray_icon(*this, std::move(settings));
    }
    bool tray_icon_shown() const override { return gtk::tray_icon_shown(); }
    // The page first receives what was already sent to it (an update's last
    // progress messages), then goes as on any other way out; a page that
    // does not take them holds nothing up for long. The clean-up then runs
    // on the main thread.
    [[noreturn]] void exit_after_cleanup(int code, std::function<void()> last_step) override {
        const bool on_main = g_main_context_is_owner(g_main_context_default());
        if (!last_step)
            last_step = [] {};
        gtk::after_deliveries(m_bridge, std::chrono::seconds(3), [this, code, last_step = std::move(last_step)] {
            m_exit.request({code, AfterExit::End, last_step});
        });
        if (on_main)
            for (;;)
                g_main_context_iteration(nullptr, TRUE);
        for (;;)
            std::this_thread::sleep_for(std::chrono::hours(1));
    }

    SourceId watch_readable(int fd, std::function<Watch()> on_readable) override {
        return g_unix_fd_add_full(
            G_PRIORITY_DEFAULT, fd, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR),
            [](gint, GIOCondition, gpointer data) -> gboolean {
                return (*static_cast<std::function<Watch()>*>(data))() == Watch::Continue ? G_SOURCE_CONTINUE
                                                                                          : G_SOURCE_REMOVE;
            },
            new std::function<Watch()>(std::move(on_readable)),
            [](gpointer data) { delete static_cast<std::function<Watch()>*>(data); });
    }
    SourceId run_after(std::chrono::milliseconds delay, std::function<void()> callback) override {
        return g_timeout_add_full(
            G_PRIORITY_DEFAULT, static_cast<guint>(delay.count()),
            [](gpointer data) -> gboolean {
                (*static_cast<std::function<void()>*>(data))();
                return G_SOURCE_REMOVE;
            },
            new std::function<void()>(std::move(callback)),
            [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
    }
    // GLib keeps a dispatching source's callback alive until it returns, so
    // a callback may remove its own source.
    void remove_source(SourceId source) override { g_source_remove(source); }
    void show_toast(Toast toast) override { gtk::show_toast(std::move(toast)); }

    void first_turn() {
        m_web_context = make_web_context();
        for (const auto& window : m_context.configuration.windows)
            if (window.create)
                create_window(window);
        m_context.assets->setup();
        if (auto result = m_builder.setup(*this); !result)
            fatal("Failed to setup app: error encountered during setup hook: " + result.error());
        m_builder.setup = nullptr;
    }

    void set_drawing_path(DrawingPath path) { m_drawing_path = path; }

private:
    void stop_loop() override {
        if (gtk_main_level() > 0)
            gtk_main_quit();
        else
            finish();
    }

    WebKitWebContext* make_web_context() {
        // Browser storage lives in the user's data folder so that it survives
        // restarts; the pages rely on their stored session.
        const std::string identifier = m_context.configuration.identifier;
        g_autofree gchar* data_dir = g_build_filename(g_get_user_data_dir(), identifier.c_str(), nullptr);
        g_autofree gchar* cache_dir = g_build_filename(g_get_user_cache_dir(), identifier.c_str(), nullptr);
        g_autoptr(WebKitWebsiteDataManager) manager = webkit_website_data_manager_new(
            "base-data-directory", data_dir, "base-cache-directory", cache_dir, nullptr);
        WebKitWebContext* web_context = webkit_web_context_new_with_website_data_manager(manager);
        g_autofree gchar* cookie_file = g_build_filename(data_dir, "cookies.sqlite", nullptr);
        webkit_cookie_manager_set_persistent_storage(webkit_website_data_manager_get_cookie_manager(manager),
                                                     cookie_file, WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
        webkit_cookie_manager_set_accept_policy(webkit_website_data_manager_get_cookie_manager(manager),
                                                WEBKIT_COOKIE_POLICY_ACCEPT_ALWAYS);

        WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context);
        const std::string scheme(config::local_scheme);
        webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
        webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
        webkit_web_context_register_uri_scheme(web_context, scheme.c_str(), &GtkApp::on_scheme_request, this, nullptr);
#ifdef NORVALIS_AUTOMATION
        enable_automation(web_context);
#endif
        return web_context;
    }

    static void on_scheme_request(WebKitURISchemeRequest* request, gpointer self_pointer) {
        auto* self = static_cast<GtkApp*>(self_pointer);
        const std::string uri = webkit_uri_scheme_request_get_uri(request);
        assets::Answer answer = assets::answer_request(*self->m_context.assets, uri, config::local_origin);
        const gsize size = answer.body.size();
        auto* body = new std::vector<std::uint8_t>(std::move(answer.body));
        g_autoptr(GBytes) bytes = g_bytes_new_with_free_func(
            body->data(), size, [](gpointer data) { delete static_cast<std::vector<std::uint8_t>*>(data); }, body);
        g_autoptr(GInputStream) stream = g_memory_input_stream_new_from_bytes(bytes);
        g_autoptr(WebKitURISchemeResponse) response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(size));
        webkit_uri_scheme_response_set_status(response, static_cast<guint>(answer.status), nullptr);
        SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
        for (const auto& [name, value] : answer.headers)
            soup_message_headers_append(headers, name.c_str(), value.c_str());
        webkit_uri_scheme_response_set_http_headers(response, headers);
        for (const auto& [name, value] : answer.headers)
            if (name == "Content-Type")
                webkit_uri_scheme_response_set_content_type(response, value.c_str());
        webkit_uri_scheme_request_finish_with_response(request, response);
    }

    void create_window(const config::WindowConfig& config) {
        GtkWidget* widget = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        GtkWindow* window = GTK_WINDOW(widget);
        gtk_window_set_title(window, config.title.c_str());
        gtk_window_set_default_size(window, static_cast<int>(config.width), static_cast<int>(config.height));
        if (config.min_width || config.min_height || config.max_width || config.max_height) {
            GdkGeometry geometry{};
            int hints = 0;
            if (config.min_width || config.min_height) {
                geometry.min_width = static_cast<int>(config.min_width.value_or(0));
                geometry.min_height = static_cast<int>(config.min_height.value_or(0));
                hints |= GDK_HINT_MIN_SIZE;
            }
            if (config.max_width || config.max_height) {
                geometry.max_width = static_cast<int>(config.max_width.value_or(G_MAXSHORT));
                geometry.max_height = static_cast<int>(config.max_height.value_or(G_MAXSHORT));
                hints |= GDK_HINT_MAX_SIZE;
            }
            gtk_window_set_geometry_hints(window, nullptr, &geometry, static_cast<GdkWindowHints>(hints));
        }
        if (config.center)
            gtk_window_set_position(window, GTK_WIN_POS_CENTER);
        gtk_window_set_resizable(window, config.resizable);
        gtk_window_set_decorated(window, config.decorations);
        gtk_window_set_skip_taskbar_hint(window, config.skip_taskbar);
        gtk_window_set_keep_above(window, config.always_on_top);
        gtk_window_set_accept_focus(window, config.focusable);
        if (const config::Icon* icon = default_window_icon()) {
            g_autoptr(GdkPixbuf) pixbuf = gdk_pixbuf_new_from_data(icon->rgba, GDK_COLORSPACE_RGB, TRUE, 8, icon->width,
                                                                   icon->height, icon->width * 4, nullptr, nullptr);
            gtk_window_set_icon(window, pixbuf);
        }

        g_autoptr(WebKitUserContentManager) content = webkit_user_content_manager_new();
        g_autoptr(WebKitUserScript) leave_guard = webkit_user_script_new_for_world(
            leave_guard_script, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
            leave_world, nullptr, nullptr);
        webkit_user_content_manager_add_script(content, leave_guard);
        WebKitWebView* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", m_web_context,
                                                           "user-content-manager", content,
#ifdef NORVALIS_AUTOMATION
                                                           "is-controlled-by-automation", TRUE,
#endif
                                                           nullptr));
        WebKitSettings* settings = webkit_web_view_get_settings(view);
        webkit_settings_set_enable_javascript(settings, !config.javascript_disabled);
#ifdef NORVALIS_AUTOMATION
        // A window test reads what the page writes to its console, the last
        // lines of a page that goes with the process too.
        webkit_settings_set_enable_write_console_messages_to_stdout(settings, TRUE);
#endif
        if (m_drawing_path == DrawingPath::Software)
            webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
        if (config.user_agent)
            webkit_settings_set_user_agent(settings, config.user_agent->c_str());
        // A page may ask for a window after an awaited request (the payment
        // page), when its click no longer counts as one: every such request
        // reaches the shell, which decides it as any other.
        webkit_settings_set_javascript_can_open_windows_automatically(settings, TRUE);
        gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
        g_signal_connect(view, "decide-policy", G_CALLBACK(&GtkApp::on_decide_policy), this);
        g_signal_connect(view, "create", G_CALLBACK(&GtkApp::on_create), this);
        g_signal_connect(view, "button-press-event", G_CALLBACK(&GtkApp::on_button), this);
        g_signal_connect(view, "button-release-event", G_CALLBACK(&GtkApp::on_button), this);
        g_signal_connect(widget, "key-press-event", G_CALLBACK(&GtkApp::on_key_press), this);
        // One web view per window: it carries the window's label.
        gtk::attach_bridge(m_bridge, content, view, config.label, config.label);
        // After the bridge's own handler, which gives a page that stays its key back.
        g_signal_connect(view, "load-failed", G_CALLBACK(&GtkApp::on_load_failed), this);

        auto handle = std::make_unique<GtkWindowHandle>(*this, config.label, window, view);
        g_signal_connect(widget, "delete-event", G_CALLBACK(&GtkApp::on_delete_event), this);
        g_object_set_data(G_OBJECT(widget), "nrv-window", handle.get());
        m_windows[config.label] = std::move(handle);

        webkit_web_view_load_uri(view, window_page_url(config.url).c_str());
        if (config.visible) {
            gtk_widget_show_all(widget);
            if (config.maximized)
                gtk_window_maximize(window);
            if (config.focus)
                gtk_window_present(window);
        } else {
            gtk_widget_show(GTK_WIDGET(view));
        }
    }

    // The user's default browser, for web addresses only, at most a few a
    // second and a few in all between two clicks: a script that loops over
    // outside addresses would otherwise start the browser once a turn.
    void open_in_browser(const char* uri, Destination destination, Prompt prompt = Prompt::ByPage) {
        if (destination != Destination::DefaultBrowser || !uri)
            return;
        (void)launch_browser(uri, prompt);
    }

    // A page that asked through the bridge hears whether the browser got it.
    Result<void> open_in_default_browser(const std::string& address) override {
        if (m_navigation.judge_page(address).new_window != Destination::DefaultBrowser)
            return make_error("not an outside web address");
        return launch_browser(address.c_str(), Prompt::ByPage);
    }

    Result<void> launch_browser(const char* uri, Prompt prompt) {
        switch (m_launches.ask(LaunchLimiter::Clock::now(), prompt)) {
        case LaunchDecision::Launch:
            break;
        case LaunchDecision::DropAndReport:
            std::fprintf(stderr, "norvalis-hub: a page asked for outside pages faster than a few a second; "
                                 "the browser does not get the rest\n");
            return make_error("too many outside pages at once");
        case LaunchDecision::DropUnpromptedAndReport:
            std::fprintf(stderr, "norvalis-hub: a page asked for outside pages again and again without a click; "
                                 "the browser gets no more until the next click in the window\n");
            return make_error("too many outside pages without a click");
        case LaunchDecision::Drop:
            return make_error("too many outside pages");
        }
        g_autoptr(GError) error = nullptr;
        if (!g_app_info_launch_default_for_uri(uri, nullptr, &error)) {
            const std::string reason = error ? error->message : "unknown error";
            std::fprintf(stderr, "norvalis-hub: the default browser could not open a page: %s\n", reason.c_str());
            return make_error("the default browser could not open the page: " + reason);
        }
        return {};
    }

    // A new window asked for: an own page loads in the window that asked,
    // once the request that asked has been answered; the rest as judged.
    void open_new_window(WebKitWebView* view, const char* uri, Prompt prompt) {
        const Destination destination = m_navigation.judge_page(uri ? uri : "").new_window;
        if (destination != Destination::Window) {
            open_in_browser(uri, destination, prompt);
            return;
        }
        struct Load {
            std::shared_ptr<WebKitWebView> view;
            std::string uri;
        };
        g_idle_add_full(
            G_PRIORITY_DEFAULT,
            [](gpointer data) -> gboolean {
                auto* load = static_cast<Load*>(data);
                webkit_web_view_load_uri(load->view.get(), load->uri.c_str());
                return G_SOURCE_REMOVE;
            },
            new Load{std::shared_ptr<WebKitWebView>(WEBKIT_WEB_VIEW(g_object_ref(view)), g_object_unref), uri},
            [](gpointer data) { delete static_cast<Load*>(data); });
    }

    static Prompt prompt_of(WebKitNavigationAction* action) {
        return webkit_navigation_action_is_user_gesture(action) ? Prompt::ByUser : Prompt::ByPage;
    }

    // New windows never open in the shell. A main frame's navigation to an
    // address that is not the window's goes to the browser once, and the
    // window keeps the page it had; the toolkit names the frame only for a
    // redirect and at the response, so a script's first step is fetched
    // before it is judged (never shown), and one that fails is judged then.
    static gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                     gpointer self_pointer) {
        auto* self = static_cast<GtkApp*>(self_pointer);
        if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
            WebKitNavigationAction* action =
                webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
            const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
            const std::string requested = uri ? uri : "";
            const Prompt prompt = prompt_of(action);
            webkit_policy_decision_ignore(decision);
            self->open_new_window(view, requested.c_str(), prompt);
            return TRUE;
        }
        if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
            // A link followed or a form sent, in the page or in one of its
            // frames, and a redirect of the main frame (whose address the
            // view already shows): decided before anything loads, so the
            // page stays as it is.
            WebKitNavigationAction* action =
                webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
            const WebKitNavigationType kind = webkit_navigation_action_get_navigation_type(action);
            const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
            const std::string requested = uri ? uri : "";
            const char* shown = webkit_web_view_get_uri(view);
            const bool main_frame_redirect =
                webkit_navigation_action_is_redirect(action) && shown && requested == shown;
            if (kind != WEBKIT_NAVIGATION_TYPE_LINK_CLICKED && kind != WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED &&
                !main_frame_redirect)
                return FALSE;
            const Destination destination = self->m_navigation.judge_page(requested).navigation;
            if (destination == Destination::Window)
                return FALSE;
            const Prompt prompt = prompt_of(action);
            webkit_policy_decision_ignore(decision);
            self->open_in_browser(requested.c_str(), destination, prompt);
            return TRUE;
        }
        if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
            auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
            if (!webkit_response_policy_decision_is_main_frame_main_resource(response))
                return FALSE;
            const char* uri = webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(response));
            const std::string requested = uri ? uri : "";
            const Destination destination = self->m_navigation.judge_page(requested).navigation;
            if (destination == Destination::Window)
                return FALSE;
            // Ignored, the load fails before its commit: the page stays.
            webkit_policy_decision_ignore(decision);
            self->open_in_browser(requested.c_str(), destination);
            return TRUE;
        }
        return FALSE;
    }

    // The main frame's load failed before its commit. For an address that
    // is not the window's, no error page replaces the page the window has.
    static gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent event, gchar* failing_uri, GError* error,
                                   gpointer self_pointer) {
        if (event != WEBKIT_LOAD_STARTED && event != WEBKIT_LOAD_REDIRECTED)
            return FALSE;
        auto* self = static_cast<GtkApp*>(self_pointer);
        LoadError kind = LoadError::Other;
        if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED))
            kind = LoadError::Cancelled;
        else if (g_error_matches(error, WEBKIT_POLICY_ERROR,
                                 WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE))
            kind = LoadError::Interrupted;
        const std::string failed = failing_uri ? failing_uri : "";
        const Destination destination = self->m_navigation.judge_page(failed).navigation;
        const FailedLoad outcome = judge_failed_load(destination, kind);
        if (outcome.to_browser)
            self->open_in_browser(failed.c_str(), destination);
        return outcome.keep_page ? TRUE : FALSE;
    }

    // window.open: the page asks for a second web view, and gets none.
    static GtkWidget* on_create(WebKitWebView* view, WebKitNavigationAction* action, gpointer self_pointer) {
        auto* self = static_cast<GtkApp*>(self_pointer);
        const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
        self->open_new_window(view, uri, prompt_of(action));
        return nullptr;
    }

    static void perform(WebKitWebView* view, PageAction action) {
        switch (action) {
        case PageAction::Back:
            if (webkit_web_view_can_go_back(view))
                webkit_web_view_go_back(view);
            break;
        case PageAction::Forward:
            if (webkit_web_view_can_go_forward(view))
                webkit_web_view_go_forward(view);
            break;
        case PageAction::Reload:
            webkit_web_view_reload(view);
            break;
        case PageAction::None:
            break;
        }
    }

    // The window's keys come before the page's, as a browser's do; every
    // key also counts as the user's, for the launches a page may make.
    static gboolean on_key_press(GtkWidget* widget, GdkEventKey* event, gpointer self_pointer) {
        auto* self = static_cast<GtkApp*>(self_pointer);
        self->m_launches.note_user_input();
        Modifiers modifiers;
        modifiers.control = (event->state & GDK_CONTROL_MASK) != 0;
        modifiers.alt = (event->state & GDK_MOD1_MASK) != 0;
        modifiers.shift = (event->state & GDK_SHIFT_MASK) != 0;
        modifiers.super = (event->state & (GDK_SUPER_MASK | GDK_MOD4_MASK)) != 0;
        const PageAction action = key_action(key_of(widget, event), modifiers);
        if (action == PageAction::None)
            return FALSE;
        auto* handle = static_cast<GtkWindowHandle*>(g_object_get_data(G_OBJECT(widget), "nrv-window"));
        if (handle)
            perform(handle->view(), action);
        return TRUE;
    }

    static Key key_of(GtkWidget* widget, const GdkEventKey* event) {
        switch (gdk_keyval_to_lower(event->keyval)) {
        case GDK_KEY_Left:
            return Key::Left;
        case GDK_KEY_Right:
            return Key::Right;
        case GDK_KEY_F5:
            return Key::F5;
        case GDK_KEY_r:
            return Key::R;
        default:
            break;
        }
        // A letter of another script on the key that is "r" in one of the
        // user's layouts: Ctrl+R with a Russian layout on gives "к". A Latin
        // letter is taken as it is (Ctrl+P in Dvorak is not Ctrl+R).
        if (gdk_keyval_to_unicode(event->keyval) < 0x80)
            return Key::Other;
        GdkKeymap* keymap = gdk_keymap_get_for_display(gtk_widget_get_display(widget));
        g_autofree GdkKeymapKey* keys = nullptr;
        g_autofree guint* keyvals = nullptr;
        gint count = 0;
        bool is_r = false;
        if (gdk_keymap_get_entries_for_keycode(keymap, event->hardware_keycode, &keys, &keyvals, &count)) {
            for (gint n = 0; n < count; ++n)
                if (keys[n].level == 0 && keyvals[n] == GDK_KEY_r)
                    is_r = true;
        }
        return is_r ? Key::R : Key::Other;
    }

    // The mouse's side buttons go back and forward; any button counts as
    // the user's, for the launches a page may make.
    static gboolean on_button(GtkWidget* widget, GdkEventButton* event, gpointer self_pointer) {
        auto* self = static_cast<GtkApp*>(self_pointer);
        if (event->type == GDK_BUTTON_PRESS)
            self->m_launches.note_user_input();
        const PageAction action = mouse_button_action(event->button);
        if (action == PageAction::None)
            return FALSE;
        // The press acts; its release (and a double press) is the window's too.
        if (event->type == GDK_BUTTON_PRESS)
            perform(WEBKIT_WEB_VIEW(widget), action);
        return TRUE;
    }

    static gboolean on_delete_event(GtkWidget* widget, GdkEvent*, gpointer self_pointer) {
        auto* self = static_cast<GtkApp*>(self_pointer);
        auto* handle = static_cast<GtkWindowHandle*>(g_object_get_data(G_OBJECT(widget), "nrv-window"));
        bool prevented = false;
        WindowEvent event{WindowEventKind::CloseRequested, [&prevented] { prevented = true; }};
        for (auto& handler : self->m_builder.window_event_handlers)
            handler(*handle, event);
        if (prevented)
            return TRUE;
        self->m_windows.erase(handle->label());
        return FALSE;
    }

#ifdef NORVALIS_AUTOMATION
    // Test builds only: lets WebKitWebDriver drive the real main window.
    void enable_automation(WebKitWebContext* web_context) {
        webkit_web_context_set_automation_allowed(web_context, TRUE);
        g_signal_connect(web_context, "automation-started",
                         G_CALLBACK(+[](WebKitWebContext*, WebKitAutomationSession* session, gpointer self_pointer) {
                             g_autoptr(WebKitApplicationInfo) info = webkit_application_info_new();
                             webkit_application_info_set_name(info, "norvalis-hub");
                             webkit_application_info_set_version(info, 0, 1, 13);
                             webkit_automation_session_set_application_info(session, info);
                             g_signal_connect(session, "create-web-view",
                                              G_CALLBACK(+[](WebKitAutomationSession*, gpointer app) -> WebKitWebView* {
                                                  auto* self = static_cast<GtkApp*>(app);
                                                  auto* main = static_cast<GtkWindowHandle*>(
                                                      self->get_window(config::main_window_label));
                                                  return main ? main->view() : nullptr;
                                              }),
                                              self_pointer);
                         }),
                         this);
    }
#endif

    WebKitWebContext* m_web_context = nullptr;
    std::map<std::string, std::unique_ptr<GtkWindowHandle>> m_windows;
    NavigationRules m_navigation;
    gtk::BridgeTransport* m_bridge;
    LaunchLimiter m_launches;
    DrawingPath m_drawing_path = DrawingPath::Accelerated;
};

} // namespace

} // namespace nrv::host

// The toolkit layer's one entry, looked up by the executable that loads it.
extern "C" [[noreturn]] void nrv_host_build_and_run(nrv::host::Builder* builder,
                                                    nrv::config::ApplicationContext* context) {
    using namespace nrv;
    using namespace nrv::host;
    // Lives until the process ends; the process never returns from here.
    auto* app = new GtkApp(std::move(*builder), std::move(*context));
#ifdef NORVALIS_AUTOMATION
    // WebKitGTK 2.50 never answers a WebDriver screenshot of a view drawn
    // without GL, so the driven build always takes the accelerated path.
    const DrawingPath drawing_path = DrawingPath::Accelerated;
#else
    const DrawingPath drawing_path = choose_drawing_path(read_drawing_environment());
#endif
    app->set_drawing_path(drawing_path);
    // GTK loads the GL driver while it opens the display; nothing draws with it
    // on the software path. Set while no other thread runs, and read by GTK's
    // start-up only: the web processes and a restarted copy do not inherit it.
    const bool skip_gl_probe = drawing_path == DrawingPath::Software && !g_getenv("GDK_GL");
    if (skip_gl_probe)
        g_setenv("GDK_GL", "disable", TRUE);
    // The services come first: a second launch hands over and ends inside the
    // single-instance guard, and must not need a display for that.
    app->initialize_services();
    if (!gtk_init_check(nullptr, nullptr))
        fatal(display_failure);
    if (skip_gl_probe)
        g_unsetenv("GDK_GL");
    // The end of a desktop session, a terminal's Ctrl+C or its closing: the
    // program ends as "quit" ends it, its pages let go first, within the bound.
    // One it was started to ignore (nohup, a script's background job) stays so.
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction current {};
        if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN)
            continue;
        g_unix_signal_add(
            signal,
            [](gpointer data) -> gboolean {
                static_cast<GtkApp*>(data)->request_exit(0);
                return G_SOURCE_CONTINUE;
            },
            app);
    }
    g_idle_add_full(
        G_PRIORITY_HIGH,
        [](gpointer data) -> gboolean {
            static_cast<GtkApp*>(data)->first_turn();
            return G_SOURCE_REMOVE;
        },
        app, nullptr);
    gtk_main();
    app->finish();
}
