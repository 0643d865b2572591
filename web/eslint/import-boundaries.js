// Keeps the pages apart: shared code (lib, shared, ui, styles, generated) never imports a page, and a page never
// imports another page. The entries put a page together and may import anything. Only the folder an import lands
// in counts, so a relative path is enough and no module resolution is needed.
import path from 'node:path';

/** "pages/<name>" for a file of a page, "entries" for an entry, "shared" for the rest of src, null outside it. */
export function areaOf(src, file) {
  const relative = path.relative(src, file);
  if (relative.startsWith('..') || path.isAbsolute(relative)) return null;
  const [top, page] = relative.split(path.sep);
  if (top === 'pages' && page !== undefined) return `pages/${page}`;
  return top === 'entries' ? 'entries' : 'shared';
}

/** Why an import from one area into another is refused, or null when it is allowed. */
export function refusal(from, to) {
  if (from === null || to === null || from === to || !to.startsWith('pages/')) return null;
  if (from === 'shared') return `shared code must not import a page (${to})`;
  if (from.startsWith('pages/')) return `${from} must not import another page (${to})`;
  return null;
}

export const importBoundaries = {
  meta: {
    type: 'problem',
    docs: { description: 'Shared code never imports a page, and a page never imports another page.' },
    schema: [
      { type: 'object', properties: { src: { type: 'string' } }, required: ['src'], additionalProperties: false },
    ],
  },
  create(context) {
    const { src } = context.options[0];
    const from = areaOf(src, context.filename);
    if (from === null) return {};
    const check = (source) => {
      if (source?.type !== 'Literal' || typeof source.value !== 'string' || !source.value.startsWith('.')) return;
      const why = refusal(from, areaOf(src, path.resolve(path.dirname(context.filename), source.value)));
      if (why !== null) context.report({ node: source, message: why });
    };
    return {
      ImportDeclaration: (node) => check(node.source),
      ExportNamedDeclaration: (node) => check(node.source),
      ExportAllDeclaration: (node) => check(node.source),
      ImportExpression: (node) => check(node.source),
    };
  },
};
