// The pages' station-address normaliser; the program's normalize_base_url reads the same table of cases
// (tests/shared/station-origins.json), so the two agree on every origin.

// Unicode White_Space, the set the program trims with (String.prototype.trim differs at U+0085 and U+FEFF).
const whiteSpace = '[\\u0009-\\u000d\\u0020\\u0085\\u00a0\\u1680\\u2000-\\u200a\\u2028\\u2029\\u202f\\u205f\\u3000]';
const edges = new RegExp(`^${whiteSpace}+|${whiteSpace}+$`, 'g');

export function trimWhiteSpace(text: string): string {
  return text.replace(edges, '');
}

// A station address as a URL: "https://" goes in front when the text names no scheme; null when it doesn't parse.
function parseStationAddress(trimmed: string): URL | null {
  try {
    return new URL(trimmed.includes('://') ? trimmed : `https://${trimmed}`);
  } catch {
    return null;
  }
}

/** Scheme, "//" and host with a non-default port of a typed station address; the empty text when unacceptable. */
export function normalizeStationOrigin(address: string): string {
  const trimmed = trimWhiteSpace(address);
  if (trimmed === '') return '';
  const url = parseStationAddress(trimmed);
  if (!url || (url.protocol !== 'https:' && url.protocol !== 'http:')) return '';
  if (url.hostname === '' || url.username !== '' || url.password !== '') return '';
  return `${url.protocol}//${url.host}`;
}

/**
 * The origin by which the program tells one station's reviews apart: scheme, host and a non-default port of any
 * address with a host (a user name and password are dropped); an address without one comes back trimmed and
 * without trailing slashes. Never fails.
 */
export function stationOrigin(address: string): string {
  const trimmed = trimWhiteSpace(address);
  if (trimmed === '') return '';
  const url = parseStationAddress(trimmed);
  if (url && url.hostname !== '') return `${url.protocol}//${url.host}`;
  return trimmed.replace(/\/+$/, '');
}
