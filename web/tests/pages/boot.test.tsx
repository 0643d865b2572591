import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { render } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { UpdatePopup } from '../../src/pages/update/UpdatePopup';
import { WidgetApp } from '../../src/pages/widget/WidgetApp';

const windowsDir = join(dirname(fileURLToPath(import.meta.url)), '../../windows');

// Loads a page document into the test's document the way the web view would before the entry module runs.
function loadDocument(file: string) {
  const html = readFileSync(join(windowsDir, file), 'utf8');
  const page = new DOMParser().parseFromString(html, 'text/html');
  document.documentElement.className = page.documentElement.className;
  document.body.className = page.body.className;
  document.body.innerHTML = page.body.innerHTML;
  return page;
}

const pages = [
  { file: 'index.html', entry: 'main', rootId: 'root', htmlClasses: ['platform-desktop'] },
  { file: 'widget.html', entry: 'widget', rootId: 'widget-root', htmlClasses: ['widget-page'] },
  { file: 'update.html', entry: 'update', rootId: 'update-root', htmlClasses: ['update-page'] },
  {
    file: 'security-notice.html',
    entry: 'securityNotice',
    rootId: 'security-notice-root',
    htmlClasses: ['security-notice-page'],
  },
  {
    file: 'force-reminder.html',
    entry: 'forceReminder',
    rootId: 'force-reminder-root',
    htmlClasses: ['force-reminder-page'],
  },
  {
    file: 'low-balance-alert.html',
    entry: 'lowBalanceAlert',
    rootId: 'low-balance-alert-root',
    htmlClasses: ['low-balance-alert-page'],
  },
];

describe('booting each page', () => {
  afterEach(() => {
    document.documentElement.className = '';
    document.body.className = '';
    document.body.innerHTML = '';
    vi.resetModules();
  });

  for (const p of pages) {
    // The first import of an entry transforms React and the page's modules: slow on a busy machine.
    it(p.file, { timeout: 30_000 }, async () => {
      const page = loadDocument(p.file);
      expect(page.querySelector(`script[type="module"][src="/src/entries/${p.entry}.ts"]`)).not.toBeNull();
      expect(document.body.children.length).toBe(1);
      expect(document.getElementById(p.rootId)?.childElementCount).toBe(0);

      await import(`../../src/entries/${p.entry}.ts`);
      await vi.waitFor(
        () => {
          expect([...document.documentElement.classList].sort()).toEqual(p.htmlClasses);
        },
        { timeout: 20_000 },
      );
      expect([...document.body.classList]).toEqual(p.htmlClasses.filter((c) => c.endsWith('-page')));
    });
  }
});

describe('run-time page classes', () => {
  const cases = [
    { name: 'widget', Page: WidgetApp, pageClass: 'widget-page' },
    { name: 'update', Page: UpdatePopup, pageClass: 'update-page' },
  ];
  for (const c of cases) {
    it(`${c.name} page class lasts while the root component is mounted`, () => {
      const view = render(<c.Page />);
      expect(document.documentElement.classList.contains(c.pageClass)).toBe(true);
      expect(document.body.classList.contains(c.pageClass)).toBe(true);
      view.unmount();
      expect(document.documentElement.classList.contains(c.pageClass)).toBe(false);
      expect(document.body.classList.contains(c.pageClass)).toBe(false);
    });
  }
});
