// What a page of a built front end loads: its document and every file that document loads (its entry module, the
// modules that module imports, statically and in turn, and the style sheets it links), each with its size and its
// size compressed as by hand with `gzip -9 -c FILE` (the stored file name counts too).
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join, posix } from 'node:path';

// The site paths a page document names: its module script, its preloaded modules, its style sheets.
function documentReferences(html) {
  const tags = html.match(/<(script|link)\b[^>]*>/g) ?? [];
  return tags.flatMap((tag) => {
    const rel = /\brel="([^"]*)"/.exec(tag)?.[1];
    const src = /\b(?:src|href)="([^"]*)"/.exec(tag)?.[1];
    if (!src) return [];
    return tag.startsWith('<script') || rel === 'modulepreload' || rel === 'stylesheet' ? [src] : [];
  });
}

// The relative modules a built module loads statically: `import … from "./x.js"`, `import "./x.js"` and
// `export … from "./x.js"`.
function moduleImports(code, path) {
  const specifiers = [
    ...code.matchAll(/\b(?:import|export)\s*(?:[\w$*{},\s]+?\s*from\s*)?["'`](\.{1,2}\/[^"'`]+)["'`]/g),
  ];
  return specifiers.map(([, specifier]) => posix.join(posix.dirname(path), specifier));
}

/** The files the document at `documentPath` (e.g. "/windows/widget.html") of the built `dist` loads, itself first. */
export function pageLoad(dist, documentPath) {
  const read = (path) => {
    try {
      return readFileSync(join(dist, path));
    } catch (error) {
      throw new Error(`${path}: named by ${documentPath} but not in ${dist} (${error.code})`);
    }
  };
  const seen = new Set([documentPath]);
  const queue = documentReferences(read(documentPath).toString('utf8'));
  while (queue.length > 0) {
    const path = queue.shift();
    if (seen.has(path)) continue;
    seen.add(path);
    if (path.endsWith('.js')) queue.push(...moduleImports(read(path).toString('utf8'), path));
  }
  const files = [...seen].map((path) => ({
    path,
    size: read(path).length,
    gzip: execFileSync('gzip', ['-9', '-c', join(dist, path)], { maxBuffer: 1 << 28 }).length,
  }));
  return { files, gzip: files.reduce((sum, file) => sum + file.gzip, 0) };
}
