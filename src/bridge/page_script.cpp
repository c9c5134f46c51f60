/*
 * Builds the three scripts that form the page's end of the bridge. The page script gives the page
 * its bridge object, whose invoke turns a call into a text and sends it as a DOM event. The world
 * script picks that event up, puts the key in front and posts the message to the native handler;
 * the key script hands that world its key. The two templates meet only through event names, which
 * both take from the same constants. Transport failures come back through the world as an event,
 * and other values reach the page through runCallback.
 */
#include "bridge/page_script.hpp"

#include "bridge/message.hpp"
#include "bridge/names.hpp"

namespace nrv::bridge {
namespace {

// invoke registers two one-shot callbacks, and each removes the other, so a settled call leaves no
// entry behind. The error id also leads the event's text, so a failure can be reported without
// reading the JSON. A Channel holds early messages: if 1 arrives before 0, it waits in held, then
// both are passed on. An end of 2 removes the callback only once next reaches 2, so an end may
// overtake a message still being fetched. A failed fetch leaves a skip entry, without which later
// messages would wait forever.
constexpr std::string_view script_template = R"JS((function () {
  'use strict';
  var BRIDGE = @BRIDGE@, FLAG = @FLAG@, CALL_EVENT = @CALL_EVENT@, FAILURE_EVENT = @FAILURE_EVENT@;
  var HELLO_EVENT = @HELLO_EVENT@, READY_EVENT = @READY_EVENT@;
  var FETCH_KEY = @FETCH@, CHANNEL_PREFIX = @CHANNEL@;
  if (Object.prototype.hasOwnProperty.call(window, BRIDGE)) return;
  // Taken before any page script runs, so that a page cannot replace them.
  var stringify = JSON.stringify, parse = JSON.parse, define = Object.defineProperty, create = Object.create;
  var dispatch = EventTarget.prototype.dispatchEvent, listen = EventTarget.prototype.addEventListener;
  var CustomEventType = CustomEvent;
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

  // A message without a prototype, its members defined rather than set, so
  // that nothing a page puts on Object.prototype sees it being built.
  function field(message, name, value) {
    define(message, name, { value: value, enumerable: true, writable: false, configurable: false });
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
      var message = create(null);
      var text;
      try {
        field(message, 'cmd', String(cmd));
        field(message, 'callback', callback);
        field(message, 'error', error);
        field(message, 'headers', headerObject(options && options.headers));
        if (payload instanceof ArrayBuffer || ArrayBuffer.isView(payload)) field(message, 'bytes', base64(payload));
        else field(message, 'payload', payload === undefined ? {} : payload);
        text = stringify(message);
      } catch (e) {
        fail(String(e && e.message || e));
        return;
      }
      send(error + ':' + text);
    });
  }
  var worldListens = false, unsent = [];
  function send(detail) {
    if (worldListens) dispatch.call(document, new CustomEventType(CALL_EVENT, { detail: detail }));
    else unsent.push(detail);
  }
  listen.call(document, READY_EVENT, function () {
    worldListens = true;
    unsent.splice(0).forEach(send);
  });
  dispatch.call(document, new CustomEventType(HELLO_EVENT));
  // A transport failure of a call (a message the shell could not read).
  listen.call(document, FAILURE_EVENT, function (event) {
    var failure;
    try { failure = parse(event.detail); } catch (e) { return; }
    if (failure && typeof failure[0] === 'number' && callbacks.has(failure[0])) runCallback(failure[0], String(failure[1]));
  });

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

// The event's text is split at its first colon: 7:{"cmd":"a"} gives error id 7 and the JSON. send
// works on text alone: it drops the opening brace, which the listener has checked for, and with
// key k posts {"invokeKey":"k","cmd":"a"}. Calls that arrive before the key wait in order until
// ready sends them. The world announces itself both when it starts and on each hello, so the page
// hears it whichever script ran first. The size is counted on the finished message, key included:
// a euro sign is 3 bytes, a surrogate pair 4.
constexpr std::string_view world_template = R"JS((function () {
  'use strict';
  var HANDLER = @HANDLER@, CALL_EVENT = @CALL_EVENT@, FAILURE_EVENT = @FAILURE_EVENT@, READY = @READY@;
  var HELLO_EVENT = @HELLO_EVENT@, READY_EVENT = @READY_EVENT@;
  var MAX_MESSAGE = @MAX_MESSAGE@, TOO_LARGE = @TOO_LARGE@;
  var handlers = window.webkit && window.webkit.messageHandlers;
  var handler = handlers && handlers[HANDLER];
  if (!handler) return;
  var post = handler.postMessage.bind(handler), stringify = JSON.stringify;
  var key = null, waiting = [];

  function failed(error, reason) {
    document.dispatchEvent(new CustomEvent(FAILURE_EVENT, { detail: stringify([error, reason]) }));
  }
  // The message's size as the shell counts it: its bytes in UTF-8 (a lone
  // surrogate arrives as U+FFFD, three bytes).
  function utf8Length(text) {
    var bytes = 0;
    for (var i = 0; i < text.length; i += 1) {
      var unit = text.charCodeAt(i);
      if (unit < 0x80) bytes += 1;
      else if (unit < 0x800) bytes += 2;
      else if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < text.length &&
               text.charCodeAt(i + 1) >= 0xDC00 && text.charCodeAt(i + 1) < 0xE000) { bytes += 4; i += 1; }
      else bytes += 3;
    }
    return bytes;
  }
  // The key goes in front of the page's members; a page that names its own
  // "invokeKey" only replaces it with a wrong one.
  function send(error, text) {
    var message = '{"invokeKey":' + stringify(key) + ',' + text.slice(1);
    // The shell refuses a larger message unread; it is refused here in the
    // shell's words, without carrying it across.
    var size = utf8Length(message);
    if (size > MAX_MESSAGE) { failed(error, TOO_LARGE.replace('{}', String(size))); return; }
    post(message).then(null, function (e) {
      failed(error, String(e && e.message || e));
    });
  }
  document.addEventListener(CALL_EVENT, function (event) {
    var detail = event.detail;
    if (typeof detail !== 'string') return;
    var colon = detail.indexOf(':');
    var error = Number(detail.slice(0, colon)), text = detail.slice(colon + 1);
    if (colon < 1 || text.charAt(0) !== '{') { failed(error, 'bridge message: not a JSON object'); return; }
    if (key === null) waiting.push([error, text]);
    else send(error, text);
  }, true);
  function listening() { document.dispatchEvent(new CustomEvent(READY_EVENT)); }
  document.addEventListener(HELLO_EVENT, listening, true);
  listening();
  // Calls made before the load's key arrived go once it is here.
  function ready(value) {
    key = String(value);
    waiting.splice(0).forEach(function (call) { send(call[0], call[1]); });
  }
  if (typeof globalThis[READY] === 'string') ready(globalThis[READY]);
  else globalThis[READY] = ready;
})();
)JS";

// The global through which the world script and the key script meet, whichever runs first. It
// holds either the key as a text, left by the key script, or the world script's ready function.
// Both scripts tell the cases apart by typeof, so its two forms must stay a string and a function.
constexpr std::string_view ready_name = "__norvalisBridgeReady";

// Replaces every occurrence, since a template may use a placeholder more than once; a placeholder
// that does not occur leaves the text as it was.
std::string replace(std::string text, std::string_view placeholder, const std::string& value) {
    // The search goes on behind the inserted value, so a value that contains the placeholder
    // itself is not replaced again and the loop ends.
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

// Only the two labels differ from one result to the next, so each web view needs a script made
// with its own. The invoke key is no part of it: the page side sends its calls without one, and
// the world script adds it.
std::string page_script(std::string_view window_label, std::string_view webview_label) {
    std::string script(script_template);
    script = replace(script, "@BRIDGE@", literal(bridge_global));
    script = replace(script, "@FLAG@", literal(shell_flag));
    script = replace(script, "@CALL_EVENT@", literal(call_event));
    script = replace(script, "@FAILURE_EVENT@", literal(failure_event));
    script = replace(script, "@HELLO_EVENT@", literal(hello_event));
    script = replace(script, "@READY_EVENT@", literal(ready_event));
    script = replace(script, "@FETCH@", literal(channel_fetch_key));
    script = replace(script, "@CHANNEL@", literal(channel_prefix));
    // The labels go in after the fixed names, so a label that happens to contain a text such as
    // @FLAG@ keeps it.
    script = replace(script, "@WINDOW@", literal(window_label));
    script = replace(script, "@WEBVIEW@", literal(webview_label));
    return script;
}

// Takes no arguments because nothing in it depends on the window or the page load. The key, which
// does change, arrives separately through key_script, so one text serves for all loads.
std::string world_script() {
    std::string script(world_template);
    script = replace(script, "@HANDLER@", literal(message_handler));
    script = replace(script, "@CALL_EVENT@", literal(call_event));
    script = replace(script, "@FAILURE_EVENT@", literal(failure_event));
    script = replace(script, "@HELLO_EVENT@", literal(hello_event));
    script = replace(script, "@READY_EVENT@", literal(ready_event));
    // The closing @ is part of the placeholder, so @READY@ does not match inside @READY_EVENT@ and
    // the order of these two does not matter.
    script = replace(script, "@READY@", literal(ready_name));
    // Goes in as bare digits, 1048576, because the script compares it with a number. It is the
    // limit that oversized_message applies, so both sides refuse from the same size on.
    script = replace(script, "@MAX_MESSAGE@", std::to_string(max_message_bytes));
    // Puts {} where the size belongs, and the script fills it in for each refused call: "bridge
    // message: a message of 2000000 bytes (at most 1048576)".
    script = replace(script, "@TOO_LARGE@", literal(too_large_text("{}")));
    return script;
}

// Must run in the same script world as world_script, since the two share a global there. If the
// world script came first, the global is its ready function, and calling it stores the key and
// sends the waiting calls. Otherwise the key is left as a text, which the world script takes when
// it starts.
std::string key_script(std::string_view invoke_key) {
    // The world's script may not have run yet: then it finds the key waiting.
    const std::string ready = "globalThis[" + literal(ready_name) + "]";
    // The comma and undefined at the end make the whole expression yield undefined in both cases;
    // without them the assignment would give the key back as the script's result.
    return "(typeof " + ready + " === 'function' ? " + ready + "(" + literal(invoke_key) + ") : (" + ready + " = " +
           literal(invoke_key) + "), undefined)";
}

} // namespace nrv::bridge
