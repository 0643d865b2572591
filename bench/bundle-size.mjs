// Prints what each page of a built front end costs to load: the page document and every file it loads (its entry
// module, the modules that module imports, statically and in turn, and the style sheets it links), each compressed
// with `gzip -9`, and their sum. Run through scripts/bundle-size, or `node bench/bundle-size.mjs [dist folder]`.
import { execFileSync } from 'node:child_process';
import { readFileSync, readdirSync } from 'node:fs';
import { dirname, join, posix } from 'node:path';
import { fileURLToPath } from 'node:url';

const dist = process.argv[2] ?? join(dirname(fileURLToPath(import.meta.url)), '../web/dist');

// As by hand, `gzip -9 -c FILE`: the stored file name counts too.
const gzipped = (file) => execFileSync('gzip', ['-9', '-c', file], { maxBuffer: 1 << 28 }).length;

// The site paths a page document names: its module script, its preloaded modules, its style sheets.
function documentReferences(html) {
  const tags = html.match(/<(script|link)\b[^>]*>/g) ?? [];
  return tags.flatMap((tag) => {
    const rel = /\brel="([^"]*)"/.exec(tag)?.[1];
    const src = /\b(?:src|href)="([^"]*)"/.exec(tag)?.[1];
    if (!src) return [];
    if (tag.startsWith('<script') || rel === 'modulepreload' || rel === 'stylesheet') return [src];
    return [];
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

function read(path) {
  try {
    return readFileSync(join(dist, path));
  } catch (error) {
    throw new Error(`${path}: named by a page but not in ${dist} (${error.code})`);
  }
}

// Every file the page at `documentPath` loads, the document first.
function pageFiles(documentPath) {
  const seen = new Set([documentPath]);
  const queue = documentReferences(read(documentPath).toString('utf8'));
  while (queue.length > 0) {
    const path = queue.shift();
    if (seen.has(path)) continue;
    seen.add(path);
    if (path.endsWith('.js')) queue.push(...moduleImports(read(path).toString('utf8'), path));
  }
  return [...seen];
}

const kib = (bytes) => (bytes / 1024).toFixed(1);
let documents;
try {
  documents = readdirSync(join(dist, 'windows')).filter((name) => name.endsWith('.html'));
} catch (error) {
  console.error(`no built pages in ${dist} (${error.code}): build the front end first (npm run build in web/)`);
  process.exit(1);
}
if (documents.length === 0) {
  console.error(`no page documents in ${join(dist, 'windows')}`);
  process.exit(1);
}
for (const name of documents.sort()) {
  const files = pageFiles(`/windows/${name}`).map((path) => {
    return { path, size: read(path).length, gzip: gzipped(join(dist, path)) };
  });
  const total = files.reduce((sum, file) => sum + file.gzip, 0);
  console.log(`${name}: ${kib(total)} KiB gzip -9 (${total} bytes) in ${files.length} files`);
  for (const file of files) {
    console.log(`  ${String(file.gzip).padStart(7)}  ${String(file.size).padStart(7)}  ${file.path}`);
  }
}
