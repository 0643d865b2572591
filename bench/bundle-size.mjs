// Prints what each page of a built front end costs to load: the sum of `gzip -9` over its document and every file it
// loads, and those files (compressed and raw bytes). Run through scripts/bundle-size, or
// `node bench/bundle-size.mjs [dist folder]`.
import { readdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { pageLoad } from './page-load.mjs';

const dist = process.argv[2] ?? join(dirname(fileURLToPath(import.meta.url)), '../web/dist');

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
  const { files, gzip } = pageLoad(dist, `/windows/${name}`);
  console.log(`${name}: ${(gzip / 1024).toFixed(1)} KiB gzip -9 (${gzip} bytes) in ${files.length} files`);
  for (const file of files)
    console.log(`  ${String(file.gzip).padStart(7)}  ${String(file.size).padStart(7)}  ${file.path}`);
}
