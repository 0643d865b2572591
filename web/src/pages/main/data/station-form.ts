import { normalizeStationOrigin } from './origin';
import { nowSeconds, type Station, type StationType } from './types';

export type FormTab = 'relay' | 'provider';
export type DetectedType = 'idle' | 'newapi' | 'sub2api' | 'unsupported' | 'unknown';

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
  if (kind === 'sub2api' || kind === 'newapi') return kind;
  if (kind !== '' && kind !== 'unknown') return 'unsupported';
  return 'unknown';
}

/** The name a station is saved under: the typed one, else "DeepSeek" or the host without its first "api.". */
export function derivedStationName(draft: StationDraft, origin: string): string {
  const typed = draft.name.trim();
  if (typed !== '') return typed;
  if (draft.stationType === 'deepseek') return 'DeepSeek';
  return new URL(origin).hostname.replace('api.', '');
}

export function saveDisabled(draft: StationDraft, saving: boolean): boolean {
  if (saving || draft.stationType === '') return true;
  const deepseek = draft.stationType === 'deepseek';
  if (!deepseek && draft.baseUrl === '') return true;
  if (draft.authMode === 'login') return draft.loginUsername === '' || draft.loginPassword === '';
  if (deepseek) return draft.cookie.trim() === '';
  return draft.cookie === '' || (draft.stationType !== 'sub2api' && draft.newApiUser === '');
}

export function saveLabel(draft: StationDraft, saving: boolean): string {
  if (saving) return '登录并保存中...';
  return draft.authMode === 'login' ? '登录并开始监控' : '保存并开始监控';
}

export { normalizeStationOrigin };
