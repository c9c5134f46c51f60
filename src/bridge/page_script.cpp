#include "bridge/page_script.hpp"

#include "bridge/message.hpp"
#include "bridge/names.hpp"

namespace nrv::bridge {
namespace {

constexpr std::string_view script_template = R"JS((function () {
  'use strict';
  var BRIDGE = @BRIDGE@, FLAG = @FLAG@, HANDLER = @HANDLER@;
  var INVOKE_KEY = @KEY@, FETCH_KEY = @FETCH@, CHANNEL_PREFIX = @CHANNEL@;
  if (Object.prototype.hasOwnProperty.call(window, BRIDGE)) return;
  var handlers = window.webkit && window.webkit.messageHandlers;
  var handler = handlers && handlers[HANDLER];
  var post = handler ? handler.postMessage.bind(handler) : null;
  var stringify = JSON.stringify;
  var callbacks = new Map();

  function freshId() {
    var word = new Uint32Array(1);
    do { crypto.getRandomValues(word); } while (callbacks.has(word[0]));
    return word[0];
  }
  function transformCallback(callback, once) {
    var id = freshId();
    callbacks.set(id, function (value) {
      if (once) callbacks.delete(id);
      if (callback) return callback(value);
    });
    return id;
  }
  function unregisterCallback(id) { callbacks.delete(id); }
  function runCallback(id, value) {
    var callback = callbacks.get(id);
    if (!callback) {
      console.warn('[bridge] callback ' + id + ' is gone; its value is dropped');
      return;
    }
    callback(value);
  }

  // Messages in index order; an early one waits for those before it.
  function Channel(onmessage) {
    var self = this, next = 0, end = -1, held = new Map();
    this.onmessage = typeof onmessage === 'function' ? onmessage : function () {};
    function drain() {
      while (held.has(next)) {
        var item = held.get(next);
        held.delete(next);
        next += 1;
        if (!item.skip) self.onmessage(item.value);
      }
      if (end >= 0 && next >= end) unregisterCallback(self.id);
    }
    this.id = transformCallback(function (delivery) {
      if (!delivery || typeof delivery.index !== 'number') return;
      if (delivery.end) { end = delivery.index; drain(); return; }
      if (typeof delivery.fetch === 'string') {
        invoke(FETCH_KEY, { id: delivery.fetch }).then(function (value) {
          held.set(delivery.index, { value: value });
          drain();
        }, function (error) {
          console.warn('[bridge] a channel message could not be fetched:', error);
          held.set(delivery.index, { skip: true });
          drain();
        });
        return;
      }
      held.set(delivery.index, { value: delivery.message });
      drain();
    }, false);
  }
  Channel.prototype.toJSON = function () { return CHANNEL_PREFIX + this.id; };

  function base64(view) {
    var bytes = view instanceof ArrayBuffer ? new Uint8Array(view)
      : new Uint8Array(view.buffer, view.byteOffset, view.byteLength);
    var text = '';
    for (var i = 0; i < bytes.length; i += 0x8000)
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
  }
  function headerObject(headers) {
    var out = {};
    if (!headers) return out;
    if (typeof Headers !== 'undefined' && headers instanceof Headers) {
      headers.forEach(function (value, name) { out[name] = String(value); });
    } else if (Array.isArray(headers)) {
      headers.forEach(function (pair) { out[String(pair[0])] = String(pair[1]); });
    } else {
      Object.keys(headers).forEach(function (name) { out[name] = String(headers[name]); });
    }
    return out;
  }

  function invoke(cmd, payload, options) {
    return new Promise(function (resolve, reject) {
      var error;
      var callback = transformCallback(function (value) { callbacks.delete(error); resolve(value); }, true);
      error = transformCallback(function (value) { callbacks.delete(callback); reject(value); }, true);
      function fail(reason) {
        callbacks.delete(callback);
        callbacks.delete(error);
        reject(reason);
      }
      if (!post) { fail('the shell bridge is not available on this page'); return; }
      var message = { cmd: String(cmd), callback: callback, error: error, invokeKey: INVOKE_KEY,
                      headers: headerObject(options && options.headers) };
      var text;
      try {
        if (payload instanceof ArrayBuffer || ArrayBuffer.isView(payload)) message.bytes = base64(payload);
        else message.payload = payload === undefined ? {} : payload;
        text = stringify(message);
      } catch (e) {
        fail(String(e && e.message || e));
        return;
      }
      post(text).then(null, function (e) { fail(String(e && e.message || e)); });
    });
  }

  var bridge = Object.freeze({
    invoke: invoke,
    transformCallback: transformCallback,
    unregisterCallback: unregisterCallback,
    runCallback: runCallback,
    Channel: Channel,
    metadata: Object.freeze({
      currentWindow: Object.freeze({ label: @WINDOW@ }),
      currentWebview: Object.freeze({ label: @WEBVIEW@ })
    })
  });
  Object.defineProperty(window, BRIDGE, { value: bridge, writable: false, configurable: false, enumerable: false });
  Object.defineProperty(window, FLAG, { value: true, writable: false, configurable: false, enumerable: false });

  // Desktop toasts need no permission here; the page learns the answer once.
  var permission = 'default';
  function recorded(answer) {
    return answer === 'prompt' || answer === 'prompt-with-rationale' ? 'default' : answer;
  }
  function ShellNotification(title, options) {
    if (!(this instanceof ShellNotification))
      throw new TypeError("Failed to construct 'Notification': Please use the 'new' operator.");
    var sent = Object.assign({}, options || {});
    sent.title = String(title);
    invoke('plugin:notification|notify', { options: sent }).catch(function () {});
    this.title = sent.title;
    this.body = sent.body === undefined ? '' : String(sent.body);
    this.icon = sent.icon === undefined ? '' : String(sent.icon);
    this.tag = sent.tag === undefined ? '' : String(sent.tag);
    this.data = sent.data === undefined ? null : sent.data;
    this.onclick = this.onclose = this.onerror = this.onshow = null;
  }
  ShellNotification.prototype.close = function () {};
  ShellNotification.prototype.addEventListener = function () {};
  ShellNotification.prototype.removeEventListener = function () {};
  Object.defineProperty(ShellNotification, 'permission', { get: function () { return permission; }, enumerable: true });
  ShellNotification.requestPermission = function (callback) {
    return invoke('plugin:notification|request_permission').then(function (answer) {
      permission = recorded(answer);
      if (typeof callback === 'function') callback(permission);
      return permission;
    });
  };
  Object.defineProperty(window, 'Notification', { value: ShellNotification, writable: true, configurable: true });
  invoke('plugin:notification|is_permission_granted').then(function (granted) {
    permission = granted === true ? 'granted' : granted === false ? 'denied' : 'default';
  }, function () {});
})();
)JS";

std::string replace(std::string text, std::string_view placeholder, const std::string& value) {
    for (std::size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + value.size()))
        text.replace(at, placeholder.size(), value);
    return text;
}

// A JS string literal; JSON text is one, with U+2028/9 escaped for older engines.
std::string literal(std::string_view text) {
    std::string out = Json(std::string(text)).dump(-1, ' ', true, Json::error_handler_t::replace);
    return out;
}

} // namespace

std::string page_script(std::string_view invoke_key, std::string_view window_label, std::string_view webview_label) {
    std::string script(script_template);
    script = replace(script, "@BRIDGE@", literal(bridge_global));
    script = replace(script, "@FLAG@", literal(shell_flag));
    script = replace(script, "@HANDLER@", literal(message_handler));
    script = replace(script, "@FETCH@", literal(channel_fetch_key));
    script = replace(script, "@CHANNEL@", literal(channel_prefix));
    script = replace(script, "@WINDOW@", literal(window_label));
    script = replace(script, "@WEBVIEW@", literal(webview_label));
    script = replace(script, "@KEY@", literal(invoke_key));
    return script;
}

} // namespace nrv::bridge
