/**
 * Keeps animations running on Windows, whose reduced-motion setting is commonly on by default; elsewhere the
 * system's setting is honoured (see the reduced-motion rule of the sheet).
 */
export function applyForceMotion(): void {
  if (typeof window === 'undefined' || typeof navigator === 'undefined') return;
  if (navigator.userAgent.toLowerCase().includes('windows')) {
    document.documentElement.classList.add('force-motion');
  }
}
