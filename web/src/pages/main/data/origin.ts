// The pages' station-address normaliser; the program's normalize_base_url reads the same table of cases
// (tests/shared/station-origins.json), so the two agree on every origin.

// Unicode White_Space, the set the program trims with (String.prototype.trim differs at U+0085 and U+FEFF).
const whiteSpace = '[\\u0009-\\u000d\\u0020\\u0085\\u00a0\\u1680\\u2000-\\u200a\\u2028\\u2029\\u202f\\u205f\\u3000]';
const edges = new RegExp(`^${whiteSpace}+|${whiteSpace}+$`, 'g');

export function trimWhiteSpace(text: string): string {
  return text.replace(edges, '');
}

/** Scheme, "//" and host with a non-default port of a typed station address; the empty text when unacceptable. */
export function normalizeStationOrigin(address: string): string {
  const trimmed = trimWhiteSpace(address);
  if (trimmed === '') return '';
  let url: URL;
  try {
    url = new URL(trimmed.includes('://') ? trimmed : `https://${trimmed}`);
  } catch {
    return '';
  }
  if (url.protocol !== 'https:' && url.protocol !== 'http:') return '';
  if (url.hostname === '' || url.username !== '' || url.password !== '') return '';
  return `${url.protocol}//${url.host}`;
}
