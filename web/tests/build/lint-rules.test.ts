// @vitest-environment node
import { ESLint } from 'eslint';
import { beforeAll, describe, expect, it } from 'vitest';

// The project's own lint set-up, run on texts placed at paths in the tree (no file needs to exist there). Only errors
// count: every rule the pages are held to is set to be one.
const eslint = new ESLint({ cwd: new URL('../..', import.meta.url).pathname });

// Reading the configuration loads the parser and the plugins, seconds on a busy machine: once, before the cases.
beforeAll(() => eslint.calculateConfigForFile('src/lib/x.ts'), 60_000);

async function problems(file: string, code: string): Promise<string[]> {
  const [result] = await eslint.lintText(code, { filePath: file });
  return result.messages.filter((m) => m.severity === 2).map((m) => `${m.ruleId}: ${m.message.split('\n')[0]}`);
}

describe('import boundaries', () => {
  const refused = 'quorvella/import-boundaries';
  it.each([
    { file: 'src/lib/x.ts', code: "import { MainApp } from '../pages/main/MainApp';", found: refused },
    { file: 'src/shared/x.ts', code: "export { summarize } from '../pages/widget/summary';", found: refused },
    { file: 'src/ui/x.tsx', code: "export * from '../pages/update/UpdatePopup';", found: refused },
    { file: 'src/pages/main/hooks/x.ts', code: "import { summarize } from '../../widget/summary';", found: refused },
    { file: 'src/pages/widget/x.ts', code: "import type { AppData } from '../main/data/types';", found: refused },
    { file: 'src/pages/main/x.ts', code: "void import('../../pages/update/UpdatePopup');", found: refused },
    { file: 'src/pages/main/hooks/x.ts', code: "import { types } from '../data/types';", found: null },
    { file: 'src/pages/main/x.ts', code: "import { x } from '../../pages/main/data/types';", found: null },
    { file: 'src/pages/widget/x.ts', code: "import { invoke } from '../../lib/bridge';", found: null },
    { file: 'src/lib/x.ts', code: "import { cn } from '../ui/cn';", found: null },
    { file: 'src/entries/x.ts', code: "import { WidgetApp } from '../pages/widget/WidgetApp';", found: null },
    {
      file: 'tests/pages/x.test.ts',
      code: "import { WidgetApp } from '../../src/pages/widget/WidgetApp';",
      found: null,
    },
    { file: 'src/lib/x.ts', code: "import { useState } from 'react';", found: null },
  ])('$file: $code', async ({ file, code, found }) => {
    const seen = await problems(file, code);
    expect(seen.map((p) => p.split(':')[0])).toEqual(found ? [found] : []);
  });

  it('names both sides in its message', async () => {
    expect(await problems('src/pages/main/x.ts', "import { y } from '../widget/y';")).toEqual([
      'quorvella/import-boundaries: pages/main must not import another page (pages/widget)',
    ]);
    expect(await problems('src/lib/x.ts', "import { y } from '../pages/widget/y';")).toEqual([
      'quorvella/import-boundaries: shared code must not import a page (pages/widget)',
    ]);
  });
});

describe('React hooks rules', () => {
  it.each([
    {
      what: 'a hook called under a condition',
      code: "import { useState } from 'react';\nexport function useX(on: boolean) {\n  if (on) useState(0);\n}",
      found: 'react-hooks/rules-of-hooks',
    },
    {
      what: 'an effect that leaves out a value it reads',
      code: "import { useEffect } from 'react';\nexport function useX(n: number) {\n  useEffect(() => console.log(n), []);\n}",
      found: 'react-hooks/exhaustive-deps',
    },
    {
      what: 'an effect that lists what it reads',
      code: "import { useEffect } from 'react';\nexport function useX(n: number) {\n  useEffect(() => console.log(n), [n]);\n}",
      found: null,
    },
  ])('$what', async ({ code, found }) => {
    const seen = await problems('src/lib/x.ts', code);
    expect(seen.map((p) => p.split(':')[0])).toEqual(found ? [found] : []);
  });
});
