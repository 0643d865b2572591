import { stationTypeLabel } from './format';
import { normalizeStationOrigin } from './origin';
import { isRelayKind, kindRules, type RelayStationType, type StationFamily } from './station-kinds';
import { nowSeconds, type Station, type StationType } from './types';

/** The form's tabs are the kinds' families. */
export type FormTab = StationFamily;
/** The form's detection state: a relay kind once detected. */
export type DetectedType = 'idle' | RelayStationType | 'unsupported' | 'unknown';

export const invalidAddressMessage = '请输入合法的站点地址，仅支持 http 或 https 域名。';

/** A station being filled in: its kind is '' until the address is detected or a tab chooses it. */
export type StationDraft = Omit<Station, 'stationType'> & { stationType: StationType | '' };

export function createStationDraft(): StationDraft {
  const now = nowSeconds();
  return {
    id: '',
    name: '',
    baseUrl: '',
    cookie: '',
    newApiUser: '',
    authMode: 'login',
    loginUsername: '',
    loginPassword: '',
    stationType: '',
    enabled: true,
    refreshIntervalSec: 180,
    lowBalanceThreshold: 5,
    changeThreshold: 2,
    createdAt: now,
    updatedAt: now,
  };
}

/** The class of a detection answer's kind (compared exactly). */
export function detectionClass(stationType: unknown): DetectedType {
  const kind = typeof stationType === 'string' ? stationType.trim() : '';
  if (isRelayKind(kind)) return kind;
  if (kind !== '' && kind !== 'unknown') return 'unsupported';
  return 'unknown';
}

/** The name a station is saved under: the typed one, else a provider's label or the host without its first "api.". */
export function derivedStationName(draft: StationDraft, origin: string): string {
  const typed = draft.name.trim();
  if (typed !== '') return typed;
  if (kindRules(draft.stationType).family === 'provider') return stationTypeLabel(draft.stationType);
  return new URL(origin).hostname.replace('api.', '');
}

export function saveDisabled(draft: StationDraft, saving: boolean): boolean {
  if (saving || draft.stationType === '') return true;
  const rules = kindRules(draft.stationType);
  // A provider's address is fixed.
  if (rules.family === 'relay' && draft.baseUrl === '') return true;
  if (draft.authMode === 'login') return draft.loginUsername === '' || draft.loginPassword === '';
  const credential = rules.blankCredentialIsNone ? draft.cookie.trim() : draft.cookie;
  return credential === '' || (rules.needsUserId && draft.newApiUser === '');
}

export function saveLabel(draft: StationDraft, saving: boolean): string {
  if (saving) return '登录并保存中...';
  return draft.authMode === 'login' ? '登录并开始监控' : '保存并开始监控';
}

export { normalizeStationOrigin };

export interface FieldKey {
  key: string;
  /** The tag of the field the key was pressed in. */
  tagName: string;
  shiftKey: boolean;
  altKey: boolean;
  ctrlKey: boolean;
  metaKey: boolean;
  /** An input method is still composing: its Enter picks a candidate. */
  isComposing: boolean;
}

/**
 * Whether a key in one of the form's fields is the save button's press: Enter in an input, and in the text area
 * too, where Shift+Enter still breaks the line.
 */
export function submitsForm(event: FieldKey): boolean {
  if (event.key !== 'Enter' || event.isComposing || event.altKey || event.ctrlKey || event.metaKey) return false;
  if (event.tagName === 'INPUT') return true;
  return event.tagName === 'TEXTAREA' && !event.shiftKey;
}
