import { shellPlatformName } from './bridge';

export type PlatformName = 'windows' | 'macos' | 'linux' | 'android' | 'ios' | 'unknown';
export type PlatformClass = 'desktop' | 'android';

let platformName: PlatformName | undefined;
let platformClass: PlatformClass | undefined;

function fromShellName(name: string): PlatformName | undefined {
  if (name === 'windows' || name === 'win32') return 'windows';
  if (name === 'macos' || name === 'darwin') return 'macos';
  if (name === 'linux' || name === 'android' || name === 'ios') return name;
  return undefined;
}

function fromNavigator(nav: Navigator): PlatformName | undefined {
  const data = (nav as Navigator & { userAgentData?: { platform?: unknown } }).userAgentData;
  const hint = typeof data?.platform === 'string' ? data.platform.toLowerCase() : '';
  if (hint.includes('windows')) return 'windows';
  if (hint.includes('mac')) return 'macos';
  if (hint.includes('linux')) return 'linux';
  if (hint.includes('android')) return 'android';
  const agent = typeof nav.userAgent === 'string' ? nav.userAgent.toLowerCase() : '';
  if (agent.includes('android')) return 'android';
  if (agent.includes('iphone') || agent.includes('ipad') || agent.includes('ios')) return 'ios';
  if (agent.includes('windows')) return 'windows';
  if (agent.includes('mac os x') || agent.includes('macintosh')) return 'macos';
  if (agent.includes('linux')) return 'linux';
  return undefined;
}

/** Names the system the page runs on, from the shell's platform name or else the browser's own hints. */
export function detectPlatform(): PlatformName {
  if (platformName === undefined) {
    const shell = typeof window === 'undefined' ? '' : shellPlatformName().toLowerCase();
    platformName =
      fromShellName(shell) ?? (typeof navigator === 'undefined' ? undefined : fromNavigator(navigator)) ?? 'unknown';
  }
  return platformName;
}

/** The page's platform class; the first call marks the html element with it. */
export function getPlatformClass(): PlatformClass {
  if (platformClass === undefined) {
    // Only the desktop build of the pages exists.
    platformClass = 'desktop';
    document.documentElement.classList.add(`platform-${platformClass}`);
  }
  return platformClass;
}

export function isAndroidPlatform(): boolean {
  return getPlatformClass() === 'android';
}
