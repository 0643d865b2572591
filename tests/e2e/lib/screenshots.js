// Each view's picture for a reviewer, under build/e2e-screenshots/. The tests check only that the view drew
// something: a picture of one flat colour compresses to a few hundred bytes, a drawn card does not.
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

export const screenshotDir = join(import.meta.dirname, '../../../build/e2e-screenshots');

export async function saveScreenshot(page, name) {
  mkdirSync(screenshotDir, { recursive: true });
  const png = await page.screenshot({ type: 'png' });
  writeFileSync(join(screenshotDir, `${name}.png`), png);
  assert.ok(png.length > 2000, `${name}: the screenshot shows nothing (${png.length} bytes)`);
}
