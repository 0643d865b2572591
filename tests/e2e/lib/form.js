// The main page's form controls as a user finds them: a field by its label, a control by its text.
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

// Clicks the first element of `selector` whose trimmed text is `label`, once there is one.
export async function clickText(page, selector, label) {
  const handle = await until(`${selector} "${label}"`, async () => {
    for (const h of await page.$$(selector)) if ((await h.evaluate((e) => e.textContent.trim())) === label) return h;
    return null;
  });
  await handle.click();
}
