// Injected into the six application windows: a right click never opens the engine's own menu (its items navigate,
// and the pages never leave their document); in a text field it opens a small menu of the four editing actions.
(function () {
  'use strict';
  var textTypes = ['', 'text', 'search', 'url', 'tel', 'email', 'password', 'number'];
  var menu = null;

  function textField(target) {
    var el = target && target.closest ? target.closest('input, textarea, [contenteditable]') : null;
    if (!el || el.disabled) return null;
    if (el.tagName === 'INPUT' && textTypes.indexOf((el.getAttribute('type') || '').toLowerCase()) < 0) return null;
    if (el.tagName !== 'INPUT' && el.tagName !== 'TEXTAREA' && !el.isContentEditable) return null;
    return el;
  }

  function writable(el) {
    return el.isContentEditable || !el.readOnly;
  }

  function hasSelection(el) {
    if (!el.isContentEditable && typeof el.selectionStart === 'number') return el.selectionStart !== el.selectionEnd;
    // Content-editable elements and number fields (which expose no selection range) show it in the document's.
    return String(window.getSelection()) !== '';
  }

  function selectAll(el) {
    if (el.isContentEditable) document.execCommand('selectAll');
    else el.select();
  }

  function close() {
    if (!menu) return;
    menu.remove();
    menu = null;
  }

  function item(text, enabled, run) {
    var row = document.createElement('div');
    row.setAttribute('role', 'menuitem');
    row.setAttribute('aria-disabled', String(!enabled));
    row.textContent = text;
    row.style.cssText =
      'padding:5px 14px;border-radius:6px;white-space:nowrap;cursor:default;' +
      (enabled ? 'color:#374151;' : 'color:#c0c4cc;');
    if (enabled) {
      row.addEventListener('mouseenter', function () {
        row.style.background = '#eff6ff';
        row.style.color = '#2563eb';
      });
      row.addEventListener('mouseleave', function () {
        row.style.background = '';
        row.style.color = '#374151';
      });
      row.addEventListener('click', function () {
        close();
        run();
      });
    }
    return row;
  }

  function open(el, x, y) {
    close();
    el.focus();
    var secret = el.tagName === 'INPUT' && el.type === 'password';
    var canWrite = writable(el);
    var selected = hasSelection(el);
    menu = document.createElement('div');
    menu.setAttribute('role', 'menu');
    menu.style.cssText =
      'position:fixed;z-index:2147483647;left:0;top:0;min-width:96px;padding:4px;box-sizing:border-box;' +
      'background:#fff;border:1px solid #e5e7eb;border-radius:10px;box-shadow:0 8px 24px rgba(15,23,42,.16);' +
      'font:12px/1.5 ' + getComputedStyle(document.body).fontFamily + ';user-select:none;';
    menu.appendChild(item('剪切', canWrite && selected && !secret, function () { document.execCommand('cut'); }));
    menu.appendChild(item('复制', selected && !secret, function () { document.execCommand('copy'); }));
    menu.appendChild(item('粘贴', canWrite, function () { document.execCommand('paste'); }));
    menu.appendChild(item('全选', true, function () { selectAll(el); }));
    // The field keeps its focus and selection while the menu is used.
    menu.addEventListener('mousedown', function (e) {
      e.preventDefault();
    });
    document.documentElement.appendChild(menu);
    // Inside the window: opened to the left of or above the pointer where it would not fit.
    var w = menu.offsetWidth, h = menu.offsetHeight;
    var left = x + w > window.innerWidth ? Math.max(0, x - w) : x;
    var top = y + h > window.innerHeight ? Math.max(0, y - h) : y;
    menu.style.left = left + 'px';
    menu.style.top = top + 'px';
  }

  window.addEventListener(
    'contextmenu',
    function (e) {
      e.preventDefault();
      var el = textField(e.target);
      if (!el) {
        close();
        return;
      }
      // The menu key gives no pointer position: the menu opens at the field.
      var x = e.clientX, y = e.clientY;
      if (!x && !y) {
        var r = el.getBoundingClientRect();
        x = r.left;
        y = r.bottom;
      }
      open(el, x, y);
    },
    true,
  );
  window.addEventListener(
    'mousedown',
    function (e) {
      if (menu && !menu.contains(e.target)) close();
    },
    true,
  );
  window.addEventListener(
    'keydown',
    function (e) {
      if (menu && e.key === 'Escape') {
        e.preventDefault();
        close();
      }
    },
    true,
  );
  window.addEventListener('blur', close);
  window.addEventListener('resize', close);
  window.addEventListener('scroll', close, true);
})();
