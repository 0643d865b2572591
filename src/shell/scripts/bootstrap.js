// Injected at document creation into the six application windows, before any page script: the page side of
// the bridge. The shell replaces the label placeholder with the window's label as a JSON string. Console windows
// carry it in their isolated world, where the bridge has no event signal.
(function () {
  'use strict';
  if (window.__QUORVELLA_IPC__) return;
  var label = __QUORVELLA_LABEL__;
  var serviceOrigin = __QUORVELLA_SERVICE_ORIGIN__;
  var deepseekPlatformOrigin = __QUORVELLA_DEEPSEEK_PLATFORM_ORIGIN__;
  var nextId = 1;
  var pending = new Map();
  var listeners = new Map();
  var queued = [];
  var bridge = null;

  // An ArrayBuffer or a typed array goes as raw bytes, in base64 since the channel carries text only.
  function bytesBase64(args) {
    var bytes =
      args instanceof ArrayBuffer ? new Uint8Array(args) : new Uint8Array(args.buffer, args.byteOffset, args.byteLength);
    var binary = '';
    for (var at = 0; at < bytes.length; at += 0x8000) {
      binary += String.fromCharCode.apply(null, bytes.subarray(at, at + 0x8000));
    }
    return btoa(binary);
  }

  function invoke(cmd, args) {
    return new Promise(function (resolve, reject) {
      var method = 'invoke';
      var body;
      try {
        if (args instanceof ArrayBuffer || ArrayBuffer.isView(args)) {
          method = 'invokeBytes';
          body = bytesBase64(args);
        } else {
          body = JSON.stringify(args === undefined || args === null ? {} : args);
        }
      } catch (e) {
        reject(String(e));
        return;
      }
      var id = String(nextId++);
      pending.set(id, { resolve: resolve, reject: reject });
      if (bridge) bridge[method](id, String(cmd), body);
      else queued.push([method, id, String(cmd), body]);
    });
  }

  function listen(event, handler) {
    var set = listeners.get(event);
    if (!set) listeners.set(event, (set = new Set()));
    var entry = { handler: handler };
    set.add(entry);
    return function () {
      set.delete(entry);
    };
  }

  function onReply(id, ok, text) {
    var call = pending.get(id);
    if (!call) return;
    pending.delete(id);
    if (!ok) return call.reject(text);
    try {
      call.resolve(JSON.parse(text));
    } catch (e) {
      call.reject(String(e));
    }
  }

  // A large answer waits in the program under a one-time address on this origin: read it as UTF-8 and parse it
  // once. (The engine refuses fetch() on the application scheme; XMLHttpRequest works.)
  function onReplyAt(id, address) {
    var call = pending.get(id);
    if (!call) return;
    pending.delete(id);
    var request = new XMLHttpRequest();
    // A finished request would keep its handlers and the whole answer text until the next full garbage
    // collection, which comes rarely in these pages: dropping both once read frees the text at once.
    function release() {
      request.onload = request.onerror = null;
      request.abort();
    }
    request.open('GET', address);
    request.onload = function () {
      var status = request.status;
      var text = status === 200 ? request.responseText : '';
      release();
      if (status !== 200) return call.reject('读取程序的应答失败（' + status + '）');
      try {
        call.resolve(JSON.parse(text));
      } catch (e) {
        call.reject(String(e));
      }
    };
    request.onerror = function () {
      release();
      call.reject('读取程序的应答失败');
    };
    request.send();
  }

  function onEvent(name, payloadJson) {
    var set = listeners.get(name);
    if (!set || set.size === 0) return;
    var payload = JSON.parse(payloadJson);
    Array.from(set).forEach(function (entry) {
      try {
        entry.handler(payload);
      } catch (e) {
        console.error('[bridge] listener of ' + name + ' failed', e);
      }
    });
  }

  new QWebChannel(qt.webChannelTransport, function (channel) {
    bridge = channel.objects.ipc;
    bridge.reply.connect(onReply);
    if (bridge.appEvent) bridge.appEvent.connect(onEvent);
    if (bridge.replyAt) bridge.replyAt.connect(onReplyAt);
    queued.splice(0).forEach(function (call) {
      bridge[call[0]](call[1], call[2], call[3]);
    });
  });

  Object.defineProperty(window, '__QUORVELLA_IPC__', {
    value: Object.freeze({
      label: label,
      serviceOrigin: serviceOrigin,
      deepseekPlatformOrigin: deepseekPlatformOrigin,
      invoke: invoke,
      listen: listen,
    }),
    writable: false,
    configurable: false,
    enumerable: false,
  });
})();
