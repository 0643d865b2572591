// The main window's station form and cards as a user meets them: the input under a label, a control by its text,
// and a card's balance figure.
import { until } from './program.js';

// The input of the form field with this label.
export function field(page, label) {
  return until(`the field ${label}`, async () => {
    const handle = await page.evaluateHandle(
      (t) =>
        [...document.querySelectorAll('label')]
          .find((l) => l.firstChild?.textContent === t)
          ?.querySelector('input, textarea') ?? null,
      label,
    );
    return (await handle.evaluate((e) => e !== null)) ? handle : null;
  });
}

export async function clickText(page, selector, label) {
  const handle = await until(`${selector} "${label}"`, async () => {
    for (const h of await page.$$(selector)) if ((await h.evaluate((e) => e.textContent.trim())) === label) return h;
    return null;
  });
  await handle.click();
}

// Types `text` over what the field holds: an add form closed unsaved comes back with what was typed in it.
export async function typeOver(page, label, text) {
  const input = await field(page, label);
  await input.focus();
  await page.keyboard.down('Control');
  await page.keyboard.press('a');
  await page.keyboard.up('Control');
  await input.type(text);
}

// Opens the add form, fills in a relay station's address (leaving the field detects its kind) and its sign-in under
// `userLabel`, and saves.
export async function addSignedInStation(page, { origin, userLabel = '登录账号', user, password }) {
  await clickText(page, 'button', '添加中转站');
  await typeOver(page, '地址 URL', origin);
  await page.keyboard.press('Tab');
  await until('the sign-in fields of the detected kind', () => page.$('input[type="password"]'));
  await typeOver(page, userLabel, user);
  await typeOver(page, '登录密码', password);
  await clickText(page, 'button', '登录并开始监控');
}

export const cardIds = (page) =>
  page.$$eval('[data-station-id]', (cards) => cards.map((c) => c.getAttribute('data-station-id')));

// The text under "余额" on the station's card ("--" before its first snapshot).
export const balanceFigure = (page, stationId) =>
  page.$eval(`[data-station-id="${stationId}"]`, (card) => {
    const box = [...card.querySelectorAll('div')].find((d) => d.firstChild?.textContent === '余额');
    return box?.lastChild?.textContent;
  });
