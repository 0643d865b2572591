// Helpers for the tests of the widget and the pop-up views.

// A command through the page's bridge: {ok: true, value} or {ok: false, error}.
export const invoke = (page, cmd, args) =>
  page.evaluate(
    (c, a) =>
      window.__QUORVELLA_IPC__.invoke(c, a).then(
        (value) => ({ ok: true, value }),
        (error) => ({ ok: false, error }),
      ),
    cmd,
    args,
  );

// Presses a control by its text or title; hidden pages get no pointer input, so the click is the element's own.
export const press = (page, text) =>
  page.evaluate((t) => {
    const button = [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === t || b.title === t);
    if (!button) throw new Error(`no button ${t}`);
    button.click();
  }, text);
