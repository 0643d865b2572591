// Injected after the bridge: links meant for a new window (target "_blank", or Ctrl / Shift held) with a web,
// mail or telephone address go to the system's handler through the link opener instead of a new window.
(function () {
  'use strict';
  var schemes = ['http:', 'https:', 'mailto:', 'tel:'];
  window.addEventListener('click', function (e) {
    if (e.defaultPrevented || e.button !== 0 || e.metaKey || e.altKey) return;
    var target = e.target;
    var link = target && target.closest ? target.closest('a') : null;
    if (!link || !link.href) return;
    if (link.target !== '_blank' && !e.ctrlKey && !e.shiftKey) return;
    var url;
    try {
      url = new URL(link.href, window.location.href);
    } catch (_) {
      return;
    }
    if (schemes.indexOf(url.protocol) < 0) return;
    e.preventDefault();
    window.__QUORVELLA_IPC__.invoke('plugin:opener|open_url', { url: url.href }).catch(function (err) {
      console.error('[opener]', err);
    });
  });
})();
