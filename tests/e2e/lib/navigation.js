// What became of a navigation of a page's main frame, told by the engine over the DevTools protocol: a refused
// navigation is seen to end (the frame stops loading without committing), so a test never waits a while and
// looks.
import { until } from './program.js';

// Runs `start` (which makes the page navigate, e.g. by setting location.href) and resolves with
// { committed: url } or { refused: true } once the engine has decided.
export async function navigationOutcome(page, start, timeoutMs = 10000) {
  const session = await page.createCDPSession();
  try {
    await session.send('Page.enable');
    const { frameTree } = await session.send('Page.getFrameTree');
    const main = frameTree.frame.id;
    let outcome;
    let requested = false;
    session.on('Page.frameRequestedNavigation', (e) => (requested ||= e.frameId === main));
    session.on(
      'Page.frameNavigated',
      (e) => (outcome ??= e.frame.id === main ? { committed: e.frame.url } : undefined),
    );
    session.on(
      'Page.frameStoppedLoading',
      (e) => (outcome ??= requested && e.frameId === main ? { refused: true } : undefined),
    );
    await start();
    return await until('the navigation decided', () => outcome, timeoutMs, 20);
  } finally {
    await session.detach().catch(() => {});
  }
}
