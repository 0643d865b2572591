// Injected into console windows, in the bridge's isolated world after the bridge: the link guard in the page's own
// world hands each link it stopped over by the DOM event "quorvella-console-open"; this asks the program to confirm
// it. Whatever the page puts into such an event, the program checks the address and shows its own station's name.
(function () {
  'use strict';
  document.addEventListener('quorvella-console-open', function (event) {
    var request;
    try {
      request = JSON.parse(String(event.detail));
    } catch (_) {
      return;
    }
    if (!request || typeof request !== 'object') return;
    window.__QUORVELLA_IPC__
      .invoke('confirm_open_external_url', {
        url: String(request.url),
        stationName: String(request.stationName),
        reason: String(request.reason),
      })
      .catch(function () {});
  });
})();
