// The picture script (scripts/screens) run by the suite, so that a change of a page that breaks it shows: every view
// and pop-up with the demanding store and again with its huge figures, to the build folder's e2e-screenshots/screens/ and
// screens-huge/.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { statSync } from 'node:fs';
import { join } from 'node:path';
import { describe, it } from 'node:test';
import { screenshotDir } from '../lib/screenshots.js';

const script = join(import.meta.dirname, '../screens.js');

// Runs the script to its end; its output names each picture as it is written.
function draw(folder, store) {
  return new Promise((resolve, reject) => {
    const child = spawn(process.execPath, [script, folder, store], { stdio: ['ignore', 'pipe', 'pipe'] });
    let out = '';
    let err = '';
    child.stdout.on('data', (chunk) => (out += chunk));
    child.stderr.on('data', (chunk) => (err += chunk));
    child.on('error', reject);
    child.on('close', (code) => resolve({ code, err, pictures: out.split('\n').filter((l) => l.endsWith('.png')) }));
  });
}

describe('the picture script', { timeout: 400000 }, () => {
  for (const [store, name] of [
    ['demanding', 'screens'],
    ['huge', 'screens-huge'],
  ]) {
    it(`draws every view with the ${store} store`, async () => {
      const folder = join(screenshotDir, name);
      const { code, err, pictures } = await draw(folder, store);
      assert.equal(code, 0, err);
      // The last pictures it takes, and the hovered trend point, which once stopped it.
      for (const last of ['main-390x720-detail-hovered', 'main-340x520-qr'])
        assert.ok(pictures.includes(join(folder, `${last}.png`)), `${last}: ${pictures.join(', ')}`);
      for (const picture of pictures) assert.ok(statSync(picture).size > 2000, `${picture} shows nothing`);
    });
  }
});
