// Each view's picture for a reviewer, under e2e-screenshots/ of the build folder whose program runs, taken once the view's entrance animations have
// ended (the endless ones, like the widget's float, go on): a page just shown or reloaded on a busy machine is still
// transparent at the start of its fade. The tests check only that the view drew something: a picture of one flat
// colour compresses to a few hundred bytes, a drawn card does not.
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { until } from './program.js';
import { windowPicture } from './x11.js';

// The program is <build folder>/src/shell/quorvella (build/ unless scripts/test-e2e is given another folder).
const program = process.env.QUORVELLA_PROGRAM;
const buildFolder = program ? resolve(dirname(program), '../..') : join(import.meta.dirname, '../../../build');
export const screenshotDir = join(buildFolder, 'e2e-screenshots');

// Until the page's entrance animations and the transitions they started have ended. Endless ones go on, and so do
// those on elements matching `ticking`: a view that redraws on a timer of its own (the QR dialog's frame bar) starts
// a transition at every tick, and on a busy machine one is nearly always running.
export function settled(page, what, { ticking = null } = {}) {
  return until(`${what}: the animations ended`, () =>
    page.evaluate((tickingSelector) => {
      const running = document
        .getAnimations()
        .filter((a) => a.playState !== 'finished' && a.effect?.getTiming().iterations !== Infinity)
        .filter((a) => !(tickingSelector && a.effect?.target?.matches?.(tickingSelector)));
      if (running.length === 0) return true;
      // Named in the timeout's message, should one never end.
      const named = (a) =>
        `${a.animationName ?? a.transitionProperty ?? 'animation'} ${a.playState} at ` +
        `${Math.round(a.currentTime ?? -1)} ms on ${a.effect?.target?.tagName ?? '?'}.` +
        `${a.effect?.target?.className ?? ''}`;
      throw new Error(running.map(named).join('; '));
    }, ticking),
  );
}

export async function saveScreenshot(page, name, options = {}) {
  await settled(page, name, options);
  mkdirSync(screenshotDir, { recursive: true });
  const png = await page.screenshot({ type: 'png' });
  writeFileSync(join(screenshotDir, `${name}.png`), png);
  assert.ok(png.length > 2000, `${name}: the screenshot shows nothing (${png.length} bytes)`);
}

// The picture of a window of the shell itself (a message box, a file dialog), found by its title; asked again while
// the window is still being made (Qt may replace a new window's X window once more before it settles).
export async function saveWindowPicture(program, title, name) {
  const png = await until(`the picture of "${title}"`, async () => {
    const [window] = await program.windowStack(`^${title}$`);
    return window && windowPicture(program.display, window.id);
  });
  mkdirSync(screenshotDir, { recursive: true });
  writeFileSync(join(screenshotDir, `${name}.png`), png);
  assert.ok(png.length > 2000, `${name}: the picture shows nothing (${png.length} bytes)`);
}
