export type PlatformClass = 'desktop' | 'android';

let platformClass: PlatformClass | undefined;

/** The page's platform class; the first call marks the html element with it. */
export function getPlatformClass(): PlatformClass {
  if (platformClass === undefined) {
    // Only the desktop build of the pages exists.
    platformClass = 'desktop';
    document.documentElement.classList.add(`platform-${platformClass}`);
  }
  return platformClass;
}
