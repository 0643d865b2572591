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

// Both builds, as npm run build runs them: the five pages that share React, then the widget.
beforeAll(async () => {
  outDir = mkdtempSync(join(tmpdir(), 'quorvella-web-'));
  await build({ root: webDir, logLevel: 'silent', build: { outDir } });
  await build({
    root: webDir,
    configFile: join(webDir, 'vite.widget.config.ts'),
    logLevel: 'silent',
    build: { outDir },
  });
}, 120_000);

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

  const sheetOf = (page: string) =>
    [...parse(page).querySelectorAll('link[rel="stylesheet"]')].map((l) => l.getAttribute('href'));

  it('gives the five pages but the widget one shared style sheet', () => {
    const shared = sheetOf('index.html');
    expect(shared).toHaveLength(1);
    for (const page of pages.filter((p) => p !== 'widget.html')) expect(sheetOf(page)).toEqual(shared);
    expect(sheetOf('widget.html')).toHaveLength(1);
    expect(sheetOf('widget.html')).not.toEqual(shared);
  });

  it('loads the widget from one module of its own, which imports no other', () => {
    const doc = parse('widget.html');
    expect(doc.querySelectorAll('link[rel="modulepreload"]')).toHaveLength(0);
    const entry = doc.querySelector('script')!.getAttribute('src')!;
    expect(readFileSync(join(outDir, entry), 'utf8')).not.toMatch(/\b(from|import)\s*["'`]\.{0,2}\//);
  });

  // The widget's sheet follows the modules the widget loads: a utility of a module it reaches only through another,
  // one of a view it shows only in one state, and none of the main page's own.
  const widgetSheetCases = [
    { utility: 'shadow-lg', held: true, where: 'the page error view, reached through render-page' },
    { utility: 'animate-pulse', held: true, where: "the widget's counter while a station waits" },
    { utility: 'animate-main-entrance', held: false, where: "the main page's entrance" },
  ];
  for (const { utility, held, where } of widgetSheetCases) {
    it(`${held ? 'holds' : 'leaves out'} .${utility} in the widget's sheet (${where})`, () => {
      const sheet = readFileSync(join(outDir, sheetOf('widget.html')[0]!), 'utf8');
      expect(sheet.includes(`.${utility}{`)).toBe(held);
    });
  }
});
