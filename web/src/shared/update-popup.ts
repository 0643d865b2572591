// The pages' update reminder and their dealings with the outside world: requests with a time-out, the link guard,
// the version check against the maker's service, the ignored version and the update window's commands.
import { bridgeErrorMessage, getAppVersion, invoke, openUrl, serviceOrigin } from '../lib/bridge';
import { detectPlatform } from '../lib/platform';

export { detectPlatform, getPlatformClass, isAndroidPlatform } from '../lib/platform';
export type { PlatformClass, PlatformName } from '../lib/platform';
export { getAppVersion };

export interface UpdateManifest {
  latestVersion: string;
  minSupportedVersion: string;
  releaseUrl: string;
  fallbackReleaseUrl?: string;
  publishedAt?: string;
  notes: string[];
}

export type UpdateStatus = 'required' | 'available' | 'none' | 'error';

export interface UpdateCheckResult {
  status: UpdateStatus;
  currentVersion: string;
  manifest?: UpdateManifest;
  errorMessage?: string;
}

import type { UpdateWindowPayload } from '../generated/bridge';
export type { UpdateWindowPayload };

export interface LinkOptions {
  allowHttpLoopback?: boolean;
  allowedHosts?: string[];
}

export interface FetchWithTimeoutOptions extends RequestInit {
  timeoutMs?: number;
  timeoutMessage?: string;
}

export const IGNORED_UPDATE_VERSION_KEY = 'quorvella.ignoredUpdateVersion';
const DEFAULT_TIMEOUT_MS = 8000;
const DEFAULT_TIMEOUT_MESSAGE = '请求超时，请稍后重试。';
const VERSION_TIMEOUT_MS = 8000;
const VERSION_TIMEOUT_MESSAGE = '连接更新服务超时，已跳过本次检查。';
const VERSION_FALLBACK_MESSAGE = '无法连接更新服务，已跳过本次检查。';

/** Runs a request that fails with `timeoutMessage` when its status and headers take longer than `timeoutMs`. */
export async function fetchWithTimeout(input: string, options: FetchWithTimeoutOptions = {}): Promise<Response> {
  const {
    timeoutMs = DEFAULT_TIMEOUT_MS,
    timeoutMessage = DEFAULT_TIMEOUT_MESSAGE,
    signal: callerSignal,
    ...request
  } = options;
  const controller = new AbortController();
  const abortFromCaller = () => controller.abort(callerSignal?.reason);
  if (callerSignal?.aborted) abortFromCaller();
  else callerSignal?.addEventListener('abort', abortFromCaller);
  let timedOut = false;
  const timer = setTimeout(() => {
    timedOut = true;
    controller.abort();
  }, timeoutMs);
  try {
    return await fetch(input, { ...request, signal: controller.signal });
  } catch (error) {
    if (timedOut) throw new Error(timeoutMessage);
    throw error;
  } finally {
    clearTimeout(timer);
    callerSignal?.removeEventListener('abort', abortFromCaller);
  }
}

function isLoopbackHost(hostname: string): boolean {
  const host = hostname.trim().toLowerCase();
  return host === 'localhost' || host === '127.0.0.1' || host === '::1' || host === '[::1]';
}

/** Checks a link before it goes to the system browser; answers its clean form or fails with the reason. */
export function validateExternalUrl(raw: string, options: LinkOptions = {}): string {
  const text = raw.trim();
  if (text === '') throw new Error('链接为空。');
  let url: URL;
  try {
    url = new URL(text);
  } catch {
    throw new Error('链接格式无效。');
  }
  if (url.username !== '' || url.password !== '') throw new Error('链接中不允许包含账号或密码。');
  const loopbackHttp = url.protocol === 'http:' && options.allowHttpLoopback === true && isLoopbackHost(url.hostname);
  if (url.protocol !== 'https:' && !loopbackHttp) {
    throw new Error('仅允许打开 HTTPS 链接；本机回环地址可例外使用 HTTP。');
  }
  const allowed = options.allowedHosts ?? [];
  if (allowed.length > 0) {
    const host = url.hostname.toLowerCase();
    if (!allowed.some((entry) => entry.trim().toLowerCase() === host)) {
      throw new Error(`当前仅允许打开以下域名：${allowed.join('、')}`);
    }
  }
  url.hash = '';
  return url.toString();
}

/** Opens a guarded link in the system's default browser. */
export async function openExternalLink(raw: string, options: LinkOptions = {}): Promise<void> {
  await openUrl(validateExternalUrl(raw, options));
}

function normalizeVersion(text: string): string {
  const trimmed = text.trim();
  return trimmed.startsWith('v') || trimmed.startsWith('V') ? trimmed.slice(1) : trimmed;
}

function versionPart(part: string): number {
  const value = parseInt(part, 10);
  return Number.isNaN(value) ? 0 : value;
}

/** Compares two version texts part by part: 1 when a is newer, -1 when older, 0 when equal. */
export function compareVersions(a: string, b: string): number {
  const left = normalizeVersion(a).split('.').map(versionPart);
  const right = normalizeVersion(b).split('.').map(versionPart);
  for (let i = 0; i < Math.max(left.length, right.length); i++) {
    const l = left[i] ?? 0;
    const r = right[i] ?? 0;
    if (l !== r) return l > r ? 1 : -1;
  }
  return 0;
}

function versionField(record: Record<string, unknown>, key: string): string {
  const value = record[key];
  return typeof value === 'string' ? normalizeVersion(value) : '';
}

function trimmedText(value: unknown): string {
  return typeof value === 'string' ? value.trim() : '';
}

function readNotes(value: unknown): string[] {
  const lines = Array.isArray(value)
    ? value.filter((item): item is string => typeof item === 'string')
    : typeof value === 'string'
      ? value.split('\n')
      : [];
  return lines.map((line) => line.trim()).filter((line) => line !== '');
}

/** Reads the service's version record; fails with the first field it lacks or the link guard's reason. */
export function parseVersionInfo(data: unknown): UpdateManifest {
  if (typeof data !== 'object' || data === null) throw new Error('版本信息结构无效');
  const record = data as Record<string, unknown>;
  const latestVersion = versionField(record, 'latestVersion');
  const minSupportedVersion = versionField(record, 'minSupportedVersion');
  const releaseUrl = trimmedText(record.releaseUrl);
  if (latestVersion === '') throw new Error('版本信息缺少 `latestVersion`');
  if (minSupportedVersion === '') throw new Error('版本信息缺少 `minSupportedVersion`');
  if (releaseUrl === '') throw new Error('版本信息缺少 `releaseUrl`');
  const manifest: UpdateManifest = {
    latestVersion,
    minSupportedVersion,
    releaseUrl: validateExternalUrl(releaseUrl, { allowHttpLoopback: true }),
    notes: readNotes(record.notes),
  };
  const fallback = trimmedText(record.fallbackReleaseUrl);
  if (fallback !== '') manifest.fallbackReleaseUrl = validateExternalUrl(fallback, { allowHttpLoopback: true });
  const publishedAt = trimmedText(record.publishedAt);
  if (publishedAt !== '') manifest.publishedAt = publishedAt;
  return manifest;
}

/** The manifest's distinct update links, the release link first. */
export function getUpdateLinks(manifest: UpdateManifest): string[] {
  const links = [manifest.releaseUrl];
  if (manifest.fallbackReleaseUrl !== undefined && !links.includes(manifest.fallbackReleaseUrl)) {
    links.push(manifest.fallbackReleaseUrl);
  }
  return links;
}

function versionUrl(): URL {
  // The loopback build of the program names an http service on this machine, hence the loopback allowance.
  return new URL(`${validateExternalUrl(`${serviceOrigin()}/public/version`, { allowHttpLoopback: true })}`);
}

export interface RequestFailureTexts {
  /** No reply at all: the service refused, reset or could not be reached. */
  unreachable: string;
  /** A reply whose body is not the JSON asked for. */
  unreadable: string;
}

/**
 * The text a page shows for a failed request to the maker's service. The engine words a failed connection
 * ("Failed to fetch") and an unreadable body in English, so those get the caller's Chinese texts, and the
 * engine's own failure goes to the console under `component`; every other failure keeps its message.
 */
export function requestFailureText(error: unknown, texts: RequestFailureTexts, component: string): string {
  if (error instanceof TypeError || error instanceof SyntaxError) {
    console.error(`[${component}]`, error);
    return error instanceof TypeError ? texts.unreachable : texts.unreadable;
  }
  const message = bridgeErrorMessage(error);
  return message.trim() === '' ? texts.unreachable : message;
}

const versionFailureTexts: RequestFailureTexts = {
  unreachable: VERSION_FALLBACK_MESSAGE,
  unreadable: '更新服务返回的内容无法读取，已跳过本次检查。',
};

// The deadline covers the reply's body as well as its head, so a service that stalls mid-body cannot hold the
// check open.
async function requestVersionRecord(url: string): Promise<unknown> {
  const controller = new AbortController();
  let response: Response | undefined;
  let timer: ReturnType<typeof setTimeout> | undefined;
  const expired = new Promise<never>((_, reject) => {
    timer = setTimeout(() => {
      controller.abort();
      response?.body?.cancel().catch(() => {});
      reject(new Error(VERSION_TIMEOUT_MESSAGE));
    }, VERSION_TIMEOUT_MS);
  });
  const exchange = (async () => {
    response = await fetchWithTimeout(url, {
      method: 'GET',
      headers: { accept: 'application/json' },
      cache: 'no-store',
      credentials: 'omit',
      signal: controller.signal,
      timeoutMs: VERSION_TIMEOUT_MS,
      timeoutMessage: VERSION_TIMEOUT_MESSAGE,
    });
    if (!response.ok) throw new Error(`HTTP ${response.status}`);
    return (await response.json()) as unknown;
  })();
  // Once the deadline has won, the aborted exchange's own failure has no one to tell.
  exchange.catch(() => {});
  try {
    return await Promise.race([exchange, expired]);
  } finally {
    clearTimeout(timer);
  }
}

/** Asks the maker's service whether this version is current; every failure becomes status "error". */
export async function checkForUpdate(): Promise<UpdateCheckResult> {
  let currentVersion: string;
  try {
    currentVersion = normalizeVersion(await getAppVersion());
  } catch (error) {
    // Without the running version any comparison would be a guess.
    return { status: 'error', currentVersion: '', errorMessage: `读取当前版本失败：${bridgeErrorMessage(error)}` };
  }
  try {
    const machineUuid = await invoke('get_machine_uuid').then(
      (id) => (typeof id === 'string' ? id : ''),
      () => '',
    );
    const url = versionUrl();
    url.searchParams.set('clientVersion', currentVersion);
    url.searchParams.set('source', detectPlatform());
    if (machineUuid !== '') url.searchParams.set('machineUuid', machineUuid);
    const body = await requestVersionRecord(url.toString());
    const manifest = parseVersionInfo((body as { data?: unknown } | null)?.data);
    const status =
      compareVersions(currentVersion, manifest.minSupportedVersion) < 0
        ? 'required'
        : compareVersions(currentVersion, manifest.latestVersion) < 0
          ? 'available'
          : 'none';
    return { status, currentVersion, manifest };
  } catch (error) {
    return {
      status: 'error',
      currentVersion,
      errorMessage: requestFailureText(error, versionFailureTexts, 'checkForUpdate'),
    };
  }
}

/** The update window's payload for a result that offers or requires an update, else null. */
export function buildUpdateWindowPayload(result: UpdateCheckResult): UpdateWindowPayload | null {
  if ((result.status !== 'available' && result.status !== 'required') || !result.manifest) return null;
  const [primary, fallback] = getUpdateLinks(result.manifest);
  if (primary === undefined) return null;
  const payload: UpdateWindowPayload = {
    mode: result.status,
    currentVersion: result.currentVersion,
    latestVersion: result.manifest.latestVersion,
    minSupportedVersion: result.manifest.minSupportedVersion,
    notes: result.manifest.notes,
    primaryUpdateLink: primary,
  };
  if (fallback !== undefined) payload.fallbackUpdateLink = fallback;
  if (result.errorMessage !== undefined) payload.errorMessage = result.errorMessage;
  return payload;
}

/** The payload the program holds for the update window; null also when it can't be asked. */
export async function getUpdateWindowPayload(): Promise<UpdateWindowPayload | null> {
  try {
    return (await invoke('get_update_window_payload')) ?? null;
  } catch {
    return null;
  }
}

export function showUpdateWindow(payload: UpdateWindowPayload): Promise<null> {
  return invoke('show_update_window', { payload });
}

export function hideUpdateWindow(allowRequired = false): Promise<null> {
  return invoke('hide_update_window', { allowRequired });
}

const isRequired = (payload: UpdateWindowPayload | null) => payload?.mode === 'required';

/**
 * Shows, keeps or hides the update window for a check result. A required payload the program holds is never
 * replaced by an optional one nor hidden. Answers the payload now in effect, or null when the window was hidden.
 */
export async function decideUpdateWindow(
  result: UpdateCheckResult,
  ignoredVersion: string | null,
): Promise<UpdateWindowPayload | null> {
  const heldAtStart = await getUpdateWindowPayload();
  const next = buildUpdateWindowPayload(result);
  if (next === null || (next.mode === 'available' && next.latestVersion === ignoredVersion)) {
    const held = await getUpdateWindowPayload();
    if (isRequired(held)) return held;
    await hideUpdateWindow(false);
    return null;
  }
  const held = isRequired(heldAtStart) ? heldAtStart : await getUpdateWindowPayload();
  if (isRequired(held) && !isRequired(next)) return held;
  await showUpdateWindow(next);
  return next;
}

/** The version the user chose to ignore; null when none is stored or storage can't be read. */
export function getIgnoredUpdateVersion(): string | null {
  try {
    return localStorage.getItem(IGNORED_UPDATE_VERSION_KEY);
  } catch {
    return null;
  }
}

/** Stores the ignored version, or removes it for null or an empty text. */
export function setIgnoredUpdateVersion(version: string | null): void {
  try {
    if (version) localStorage.setItem(IGNORED_UPDATE_VERSION_KEY, version);
    else localStorage.removeItem(IGNORED_UPDATE_VERSION_KEY);
  } catch {
    // Storage that can't be written only means the reminder comes back next time.
  }
}

/**
 * Applies a check result to the ignored version: a current version, or one that must be replaced, ends the
 * ignore. Answers the ignored version that still holds.
 */
export function settleIgnoredVersion(result: UpdateCheckResult): string | null {
  const stored = getIgnoredUpdateVersion();
  if (result.status !== 'none' && result.status !== 'required') return stored;
  if (stored !== null) setIgnoredUpdateVersion(null);
  return null;
}
