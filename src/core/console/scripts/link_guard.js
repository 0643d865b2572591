// A console window's link guard, in the page's own script world on every document: links and navigations that
// leave the station's origin are handed to the window's bridge (by the DOM event "quorvella-console-open", which
// the bridge's script in its isolated world turns into a `confirm_open_external_url` call), never opened here.
// The engine may refuse some replacements (the location's members are unforgeable in Chromium); each is tolerated.
(function (origin, name) {
  const __QV_ORIGIN = origin;
  const __QV_NAME = name;
  let __QV_FORM_NAV = false;

  function resolve(url) {
    try {
      return new URL(String(url), window.location.href);
    } catch (_) {
      return null;
    }
  }
  function isSameOrigin(url) {
    const resolved = resolve(url);
    return resolved !== null && resolved.origin === __QV_ORIGIN;
  }
  function isNavigable(url) {
    const resolved = resolve(url);
    return resolved !== null && (resolved.protocol === 'https:' || resolved.protocol === 'http:');
  }
  function absolute(url) {
    const resolved = resolve(url);
    return resolved === null ? String(url) : resolved.href;
  }
  function requestOpen(url, reason) {
    if (!isNavigable(url)) return;
    const detail = JSON.stringify({ url: url, stationName: __QV_NAME, reason: reason });
    document.dispatchEvent(new CustomEvent('quorvella-console-open', { detail: detail }));
  }
  // For 1000 ms after a cross-origin window.open or form submission, navigations to other origins pass.
  function allowNavigation() {
    __QV_FORM_NAV = true;
    setTimeout(function () {
      __QV_FORM_NAV = false;
    }, 1000);
  }

  window.open = function (url) {
    const text = url === undefined || url === null ? '' : String(url);
    if (text !== '') {
      if (!isSameOrigin(text)) allowNavigation();
      window.location.href = text;
    }
    return null;
  };

  function checkForm(form) {
    const action = form.getAttribute('action') || '';
    if (action === '' || isSameOrigin(action)) return;
    __QV_FORM_NAV = true;
    if (form.target === '_blank') form.target = '_self';
    setTimeout(function () {
      __QV_FORM_NAV = false;
    }, 1000);
  }
  const nativeSubmit = HTMLFormElement.prototype.submit;
  HTMLFormElement.prototype.submit = function () {
    checkForm(this);
    return nativeSubmit.call(this);
  };
  document.addEventListener(
    'submit',
    function (event) {
      if (event.target && event.target.tagName === 'FORM') checkForm(event.target);
    },
    true,
  );

  function onLinkClick(event) {
    const target = event.target;
    const anchor = target && typeof target.closest === 'function' ? target.closest('a') : null;
    if (!anchor) return;
    const href = anchor.getAttribute('href') || '';
    if (href === '') return;
    const blank = anchor.target === '_blank';
    if (!blank && isSameOrigin(href)) return;
    event.preventDefault();
    event.stopPropagation();
    requestOpen(absolute(href), blank ? 'target_blank' : 'cross_origin');
  }
  document.addEventListener('click', onLinkClick, true);
  document.addEventListener(
    'auxclick',
    function (event) {
      if (event.button === 1) onLinkClick(event);
    },
    true,
  );

  function guarded(navigate) {
    return function (url) {
      if (__QV_FORM_NAV || isSameOrigin(url)) return navigate(url);
      requestOpen(absolute(url), 'cross_origin');
    };
  }
  try {
    const nativeAssign = window.location.assign.bind(window.location);
    const nativeReplace = window.location.replace.bind(window.location);
    window.location.assign = guarded(nativeAssign);
    window.location.replace = guarded(nativeReplace);
  } catch (_) {}

  try {
    const descriptor =
      Object.getOwnPropertyDescriptor(Object.getPrototypeOf(window.location), 'href') ||
      Object.getOwnPropertyDescriptor(window.location, 'href');
    if (descriptor && descriptor.set) {
      const location = window.location;
      Object.defineProperty(location, 'href', {
        configurable: true,
        get: descriptor.get
          ? descriptor.get.bind(location)
          : function () {
              return document.URL;
            },
        set: guarded(function (url) {
          descriptor.set.call(location, url);
        }),
      });
    }
  } catch (_) {}
})
