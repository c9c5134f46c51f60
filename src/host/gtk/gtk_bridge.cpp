#include "host/gtk/gtk_bridge.hpp"

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>

#include "bridge/admission.hpp"
#include "bridge/call_sequence.hpp"
#include "bridge/names.hpp"
#include "bridge/page_script.hpp"
#include "host/dispatch.hpp"

namespace nrv::host::gtk {

struct BridgeTransport {
    App* app = nullptr;
    const config::RuntimeAuthority* authority = nullptr;
    const NavigationRules* rules = nullptr;
    std::unique_ptr<ServiceTable> services;
    // Answers and channel messages posted that have not reached their page yet.
    bridge::PendingDeliveries pending;
};

namespace {

// One web view's side of the bridge. Its invoke key belongs to the page load
// that committed last, and only to an access-listed one: a new load drops
// every call until it commits, and a call is admitted by the address that
// load committed, never by one the view shows later.
struct ViewLink {
    BridgeTransport* transport;
    WebKitWebView* view; // weak: the link dies with the view's content manager
    std::string window_label;
    std::string webview_label;
    bridge::Bridge bridge; // invoke_key: the committed load's, or empty
    std::string committed_url;
    PageVerdict committed; // judged once, when the load committed
    bool loading = false;  // started, not yet committed
    // What a load that fails before its commit gives back: the page stays.
    std::string kept_key, kept_url;
    PageVerdict kept;
};

void hand_key_to_page(ViewLink* link) {
    const std::string script = bridge::key_script(link->bridge.invoke_key);
    const std::string world(bridge::script_world);
    webkit_web_view_evaluate_javascript(link->view, script.c_str(), -1, world.c_str(), nullptr, nullptr, nullptr,
                                        nullptr);
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
    auto* link = static_cast<ViewLink*>(data);
    if (event == WEBKIT_LOAD_STARTED) {
        if (!link->loading) {
            link->kept_key = std::move(link->bridge.invoke_key);
            link->kept_url = link->committed_url;
            link->kept = link->committed;
        }
        link->bridge.invoke_key.clear();
        link->loading = true;
    } else if (event == WEBKIT_LOAD_COMMITTED) {
        link->loading = false;
        link->kept_key.clear();
        const gchar* uri = webkit_web_view_get_uri(view);
        link->committed_url = uri ? uri : "";
        link->committed = link->transport->rules->judge_page(link->committed_url);
        // What the page before held by number (updates found, packages) goes with it.
        link->transport->app->resources().discard(link->webview_label);
        link->bridge.invoke_key.clear();
        if (link->committed.bridge) {
            link->bridge.invoke_key = bridge::make_invoke_key();
            hand_key_to_page(link);
        }
    }
}

gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent event, gchar*, GError*, gpointer data) {
    auto* link = static_cast<ViewLink*>(data);
    // Refused or broken before its commit: the page that was there stays,
    // and so does its key.
    if (link->loading && event != WEBKIT_LOAD_COMMITTED && event != WEBKIT_LOAD_FINISHED) {
        link->loading = false;
        link->bridge.invoke_key = std::move(link->kept_key);
        link->committed_url = link->kept_url;
        link->committed = link->kept;
    }
    return FALSE;
}

// Runs on the main loop, in the order posted.
void post_to_main(std::function<void()> work) {
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            (*static_cast<std::function<void()>*>(data))();
            return G_SOURCE_REMOVE;
        },
        new std::function<void()>(std::move(work)),
        [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

// delivered runs once the page has run it (or failed to).
void run_callback(WebKitWebView* view, std::uint32_t id, const bridge::Json& value, std::function<void()> delivered) {
    static const std::string body =
        "window[" + bridge::Json(std::string(bridge::bridge_global)).dump() + "].runCallback(id, JSON.parse(payload));";
    const std::string payload = value.dump(-1, ' ', false, bridge::Json::error_handler_t::replace);
    GVariantBuilder arguments;
    g_variant_builder_init(&arguments, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&arguments, "{sv}", "id", g_variant_new_double(static_cast<double>(id)));
    g_variant_builder_add(&arguments, "{sv}", "payload", g_variant_new_string(payload.c_str()));
    webkit_web_view_call_async_javascript_function(
        view, body.c_str(), -1, g_variant_builder_end(&arguments), nullptr, nullptr, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            // A page that went away, or replaced its bridge, simply misses the answer.
            g_autoptr(GError) error = nullptr;
            g_autoptr(JSCValue) value =
                webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
            auto* delivered = static_cast<std::function<void()>*>(data);
            (*delivered)();
            delete delivered;
        },
        new std::function<void()>(std::move(delivered)));
}

void reply_error(WebKitScriptMessageReply* reply, const std::string& text) {
    webkit_script_message_reply_return_error_message(reply, text.c_str());
}

gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer data) {
    auto* link = static_cast<ViewLink*>(data);
    if (!jsc_value_is_string(value)) {
        reply_error(reply, "bridge message: not a text");
        return TRUE;
    }
    auto acknowledge = [&] {
        g_autoptr(JSCValue) ack = jsc_value_new_null(jsc_value_get_context(value));
        webkit_script_message_reply_return_value(reply, ack);
    };
    auto* transport = link->transport;
    if (link->loading) {
        // The page that sent it is on its way out; the next one has no key yet.
        bridge::report_dropped(link->bridge,
                               "norvalis-hub: dropped a bridge call made while its page was being replaced");
        acknowledge();
        return TRUE;
    }
    g_autofree gchar* text = jsc_value_to_string(value);
    const std::string_view message = text ? text : "";
    // A message too large or nested too deep is refused unread, and its call
    // rejected with the reason, like any message that cannot be read.
    auto parsed = bridge::parse_message(message);
    if (!parsed) {
        reply_error(reply, parsed.error());
        return TRUE;
    }
    bridge::Call call = std::move(parsed.value());
    // Only the bridge's own world posts, and only in the top frame: the
    // sender is the page whose load committed last, at that load's address.
    call.page_url = link->committed_url;
    acknowledge();
    // The key first: the arguments of a call that is dropped are not walked.
    if (!bridge::invoke_key_accepted(link->bridge, call))
        return TRUE;

    // Holds the view until every posted delivery has run.
    std::shared_ptr<WebKitWebView> view(WEBKIT_WEB_VIEW(g_object_ref(link->view)), g_object_unref);
    auto replies = bridge::sequence_call(
        call,
        [view](bridge::Delivery delivery, std::function<void()> delivered) {
            post_to_main([view, delivery = std::move(delivery), delivered = std::move(delivered)]() mutable {
                run_callback(view.get(), delivery.callback, delivery.value, std::move(delivered));
            });
        },
        link->bridge.parked, transport->pending);
    run_call(link->bridge, *transport->app, *transport->services, std::move(call),
             bridge::Sender{link->window_label, link->webview_label}, link->committed.origin,
             std::move(replies.respond), std::move(replies.send));
    return TRUE;
}

} // namespace

BridgeTransport* make_bridge_transport(App& app, const config::RuntimeAuthority& authority,
                                       const std::vector<Service>& services, const NavigationRules& rules) {
    auto* transport = new BridgeTransport;
    transport->app = &app;
    transport->authority = &authority;
    transport->rules = &rules;
    transport->services = std::make_unique<ServiceTable>(services);
    return transport;
}

void after_deliveries(BridgeTransport* transport, std::chrono::milliseconds limit, std::function<void()> done) {
    struct Wait {
        BridgeTransport* transport;
        std::chrono::steady_clock::time_point deadline;
        std::function<void()> done;
    };
    auto* wait = new Wait{transport, std::chrono::steady_clock::now() + limit, std::move(done)};
    post_to_main([wait] {
        g_timeout_add_full(
            G_PRIORITY_DEFAULT, 5,
            [](gpointer data) -> gboolean {
                auto* wait = static_cast<Wait*>(data);
                if (wait->transport->pending.count() > 0 && std::chrono::steady_clock::now() < wait->deadline)
                    return G_SOURCE_CONTINUE;
                wait->done();
                return G_SOURCE_REMOVE;
            },
            wait, [](gpointer data) { delete static_cast<Wait*>(data); });
    });
}

void attach_bridge(BridgeTransport* transport, WebKitUserContentManager* manager, WebKitWebView* view,
                   const std::string& window_label, const std::string& webview_label) {
    // Both scripts go only into the top frame of pages the access list knows.
    const std::vector<std::string> allowed = bridge::script_allow_list(*transport->authority);
    std::vector<const gchar*> allow_list;
    allow_list.reserve(allowed.size() + 1);
    for (const auto& pattern : allowed)
        allow_list.push_back(pattern.c_str());
    allow_list.push_back(nullptr);
    const std::string world(bridge::script_world);
    const std::string page = bridge::page_script(window_label, webview_label);
    const std::string own = bridge::world_script();
    g_autoptr(WebKitUserScript) page_script =
        webkit_user_script_new(page.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list.data(), nullptr);
    g_autoptr(WebKitUserScript) world_script = webkit_user_script_new_for_world(
        own.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world.c_str(),
        allow_list.data(), nullptr);
    // The world's listener is in place before the page's bridge object can call.
    webkit_user_content_manager_add_script(manager, world_script);
    webkit_user_content_manager_add_script(manager, page_script);

    const std::string handler(bridge::message_handler);
    auto* link = new ViewLink{transport, view, window_label, webview_label};
    link->bridge.authority = transport->authority;
    g_signal_connect_data(
        manager, ("script-message-with-reply-received::" + handler).c_str(), G_CALLBACK(on_message), link,
        [](gpointer data, GClosure*) { delete static_cast<ViewLink*>(data); }, GConnectFlags(0));
    g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), link);
    g_signal_connect(view, "load-failed", G_CALLBACK(on_load_failed), link);
    webkit_user_content_manager_register_script_message_handler_with_reply(manager, handler.c_str(), world.c_str());
}

} // namespace nrv::host::gtk
