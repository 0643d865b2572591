// @vitest-environment node
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { pageSources } from '../../page-sources';

let root: string;

function write(files: Record<string, string>) {
  for (const [path, text] of Object.entries(files)) {
    mkdirSync(dirname(join(root, path)), { recursive: true });
    writeFileSync(join(root, path), text);
  }
}

beforeAll(() => {
  root = mkdtempSync(join(tmpdir(), 'quorvella-page-sources-'));
  write({
    // Each way a module names another, a cycle back to the entry, a sheet, and a module no import reaches.
    'entries/page.ts': "import './page.css';\nimport { App } from '../page/App';\nexport * from '../lib';\n",
    'entries/page.css': '.not-a-source {}',
    'page/App.tsx': "import {\n  Row,\n  type RowProps,\n} from './Row';\nimport { later } from '../entries/page';\n",
    'page/Row.tsx': "export { icon } from '../icons/icon.tsx';\nconst load = () => import('./lazy');\n",
    'page/lazy.ts': 'export const lazy = 1;\n',
    'icons/icon.tsx': "const path = 'm6 9 6 6 6-6';\n",
    'lib/index.ts': 'import type { Shape } from "./shape";\nimport { createRoot } from \'react-dom/client\';\n',
    'lib/shape.ts': 'export type Shape = { kind: string };\n',
    'other/Unused.tsx': "import { App } from '../page/App';\n",
    'broken/entry.ts': "import { gone } from './gone';\n",
  });
});

afterAll(() => rmSync(root, { recursive: true, force: true }));

describe('pageSources', () => {
  it('follows every local import, re-export and dynamic import once, and only into sources', () => {
    const sources = pageSources(join(root, 'entries/page.ts')).map((path) => path.slice(root.length + 1));
    expect(sources[0]).toBe('entries/page.ts');
    expect(sources.sort()).toEqual(
      [
        'entries/page.ts',
        'icons/icon.tsx',
        'lib/index.ts',
        'lib/shape.ts',
        'page/App.tsx',
        'page/Row.tsx',
        'page/lazy.ts',
      ].sort(),
    );
  });

  it('names the importer and the specifier of a module that is not there', () => {
    expect(() => pageSources(join(root, 'broken/entry.ts'))).toThrow(
      `${join(root, 'broken/entry.ts')}: no module ./gone`,
    );
  });
});
