import { readFileSync, statSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';

// A module specifier that names a local file: `from './x'`, `import './x'`, `import('./x')`.
const localSpecifier = /\b(?:from|import)\s*\(?\s*['"](\.{1,2}\/[^'"]+)['"]/g;

const isFile = (path: string) => statSync(path, { throwIfNoEntry: false })?.isFile() ?? false;
const isSource = (path: string) => /\.tsx?$/.test(path);

function resolveModule(importer: string, specifier: string): string {
  const base = resolve(dirname(importer), specifier);
  const found = [base, `${base}.ts`, `${base}.tsx`, join(base, 'index.ts'), join(base, 'index.tsx')].find(isFile);
  if (!found) throw new Error(`${importer}: no module ${specifier}`);
  return found;
}

/**
 * The TypeScript sources a page's entry module reaches through its local imports, the entry first: what the page
 * can draw, so what its style sheet must hold.
 */
export function pageSources(entry: string): string[] {
  const seen = new Set<string>();
  const queue = [resolve(entry)];
  while (queue.length > 0) {
    const file = queue.shift()!;
    if (seen.has(file)) continue;
    seen.add(file);
    for (const [, specifier] of readFileSync(file, 'utf8').matchAll(localSpecifier)) {
      const module = resolveModule(file, specifier);
      if (isSource(module)) queue.push(module);
    }
  }
  return [...seen];
}
