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

namespace nrv::host::gtk {

struct BridgeTransport {
    bridge::Bridge bridge;
    App* app = nullptr;
    // Answers and channel messages posted that have not reached their page yet.
    bridge::PendingDeliveries pending;
};

namespace {

struct ViewLink {
    BridgeTransport* transport;
    WebKitWebView* view; // weak: the link dies with the view's content manager
    std::string window_label;
    std::string webview_label;
};

// Runs on the main loop, in the order posted.
void post_to_main(std::function<void()> work) {
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            (*static_cast<std::function<void()>*>(data))();
            return G_SOURCE_REMOVE;
        },
        new std::function<void()>(std::move(work)), [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

// Holds a reference to the view until every posted delivery has run.
struct ViewRef {
    explicit ViewRef(WebKitWebView* view) : view(WEBKIT_WEB_VIEW(g_object_ref(view))) {}
    ViewRef(const ViewRef&) = delete;
    ViewRef& operator=(const ViewRef&) = delete;
    ~ViewRef() { g_object_unref(view); }
    WebKitWebView* view;
};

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
            GError* error = nullptr;
            JSCValue* value =
                webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
            if (value)
                g_object_unref(value);
            if (error)
                g_error_free(error);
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
        JSCValue* ack = jsc_value_new_null(jsc_value_get_context(value));
        webkit_script_message_reply_return_value(reply, ack);
        g_object_unref(ack);
    };
    auto* transport = link->transport;
    gchar* text = jsc_value_to_string(value);
    const std::string_view message = text ? text : "";
    // Refused unread, and unanswered like a wrong key: nothing of it is
    // parsed into memory.
    if (auto why = bridge::oversized_message(message)) {
        g_free(text);
        bridge::report_dropped(transport->bridge, "norvalis-hub: dropped a bridge call: " + *why);
        acknowledge();
        return TRUE;
    }
    auto parsed = bridge::parse_message(message);
    g_free(text);
    if (!parsed) {
        reply_error(reply, parsed.error());
        return TRUE;
    }
    bridge::Call call = std::move(parsed.value());
    // The message does not say which frame sent it; the page address is the
    // main frame's. Other frames never receive the invoke key.
    const gchar* uri = webkit_web_view_get_uri(link->view);
    call.page_url = uri ? uri : "";
    acknowledge();
    // The key first: the arguments of a call that is dropped are not walked.
    if (!bridge::invoke_key_accepted(transport->bridge, call))
        return TRUE;

    auto view = std::make_shared<ViewRef>(link->view);
    auto replies = bridge::sequence_call(
        call,
        [view](bridge::Delivery delivery, std::function<void()> delivered) {
            post_to_main([view, delivery = std::move(delivery), delivered = std::move(delivered)] {
                run_callback(view->view, delivery.callback, delivery.value, std::move(delivered));
            });
        },
        transport->bridge.parked, transport->pending);
    bridge::admit_call(link->transport->bridge, *link->transport->app, std::move(call),
                       bridge::Sender{link->window_label, link->webview_label}, std::move(replies.respond),
                       std::move(replies.send));
    return TRUE;
}

} // namespace

BridgeTransport* make_bridge_transport(App& app, const config::RuntimeAuthority& authority,
                                       const std::vector<Service>& services) {
    auto* transport = new BridgeTransport;
    transport->app = &app;
    transport->bridge.invoke_key = bridge::make_invoke_key();
    transport->bridge.authority = &authority;
    bridge::register_services(transport->bridge, services);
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
    const std::string script = bridge::page_script(transport->bridge.invoke_key, window_label, webview_label);
    WebKitUserScript* user_script =
        webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(manager, user_script);
    webkit_user_script_unref(user_script);

    const std::string handler(bridge::message_handler);
    auto* link = new ViewLink{transport, view, window_label, webview_label};
    g_signal_connect_data(manager, ("script-message-with-reply-received::" + handler).c_str(), G_CALLBACK(on_message),
                          link, [](gpointer data, GClosure*) { delete static_cast<ViewLink*>(data); },
                          GConnectFlags(0));
    webkit_user_content_manager_register_script_message_handler_with_reply(manager, handler.c_str(), nullptr);
}

} // namespace nrv::host::gtk
