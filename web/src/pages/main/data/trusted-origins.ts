// Station sites the user has confirmed before their console first opened; the list only grows.
const storageKey = 'quorvella.trustedConsoleOrigins';

export function readTrustedConsoleOrigins(): string[] {
  try {
    const raw = window.localStorage.getItem(storageKey);
    if (raw === null) return [];
    const value: unknown = JSON.parse(raw);
    if (!Array.isArray(value)) return [];
    return value.filter((item): item is string => typeof item === 'string' && item.trim() !== '');
  } catch {
    return [];
  }
}

export function isTrustedConsoleOrigin(origin: string): boolean {
  return readTrustedConsoleOrigins().includes(origin);
}

export function addTrustedConsoleOrigin(origin: string): void {
  const list = [...new Set([...readTrustedConsoleOrigins(), origin])];
  try {
    window.localStorage.setItem(storageKey, JSON.stringify(list));
  } catch {
    // The console still opens; the next opening asks again.
  }
}
