// @vitest-environment node
import { mkdtempSync, readdirSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, relative } from 'node:path';
import { fileURLToPath } from 'node:url';
import { Window } from 'happy-dom';
import { build } from 'vite';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

// The shell embeds dist/windows and dist/assets and serves the pages under a policy that refuses inline scripts;
// these checks hold the production build to what it can serve.

const webDir = join(dirname(fileURLToPath(import.meta.url)), '../..');
const pages = [
  'index.html',
  'widget.html',
  'update.html',
  'security-notice.html',
  'force-reminder.html',
  'low-balance-alert.html',
];

let outDir: string;

function listFiles(dir: string): string[] {
  return readdirSync(dir).flatMap((name) => {
    const path = join(dir, name);
    return statSync(path).isDirectory() ? listFiles(path) : [relative(outDir, path)];
  });
}

function parse(page: string): Document {
  const { DOMParser } = new Window();
  return new DOMParser().parseFromString(readFileSync(join(outDir, 'windows', page), 'utf8'), 'text/html') as never;
}

beforeAll(async () => {
  outDir = mkdtempSync(join(tmpdir(), 'quorvella-web-'));
  await build({ root: webDir, logLevel: 'silent', build: { outDir } });
}, 60_000);

afterAll(() => {
  rmSync(outDir, { recursive: true, force: true });
});

describe('production build', () => {
  it('holds the six page documents and their assets, nothing else', () => {
    const files = listFiles(outDir).sort();
    expect(files.filter((f) => f.startsWith('windows/'))).toEqual(pages.map((p) => `windows/${p}`).sort());
    expect(files.filter((f) => !f.startsWith('windows/') && !f.startsWith('assets/'))).toEqual([]);
  });

  for (const page of pages) {
    it(`${page} loads only module scripts from its own assets`, () => {
      const doc = parse(page);
      const scripts = [...doc.querySelectorAll('script')];
      expect(scripts.length).toBe(1);
      const [entry] = scripts;
      expect(entry.getAttribute('type')).toBe('module');
      expect(entry.hasAttribute('crossorigin')).toBe(true);
      expect(entry.textContent).toBe('');

      const references = [
        entry.getAttribute('src'),
        ...[...doc.querySelectorAll('link[rel="modulepreload"], link[rel="stylesheet"]')].map((l) =>
          l.getAttribute('href'),
        ),
      ];
      for (const reference of references) {
        expect(reference).toMatch(/^\/assets\/[\w-]+-[\w-]{8}\.(js|css)$/);
        expect(statSync(join(outDir, reference!)).isFile()).toBe(true);
      }
    });
  }

  it('gives every page the same one style sheet', () => {
    const sheets = pages.map((page) =>
      [...parse(page).querySelectorAll('link[rel="stylesheet"]')].map((l) => l.getAttribute('href')),
    );
    expect(sheets[0]).toHaveLength(1);
    for (const sheet of sheets) expect(sheet).toEqual(sheets[0]);
  });
});
