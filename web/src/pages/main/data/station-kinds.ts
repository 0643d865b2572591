import { stationKindRules } from '../../../generated/bridge';
import type { StationType } from './types';

// What the pages show and ask for by station kind; whether the kind is found by detection, its label and what its
// manual credentials need come from the program's own tables. The program's rules are spread last, so a page entry
// that states one of them again fails the type check instead of replacing it.

/** Relays are found by detecting an address; a provider has a fixed address and its own tab. */
export type StationFamily = 'relay' | 'provider';

interface StationKind {
  family: StationFamily;
  /** Manual sign-in also needs the "new-api-user" id beside the credential. */
  needsUserId: boolean;
  /** A manual credential of only white space counts as none. */
  blankCredentialIsNone: boolean;
  /** A detection of this kind drops the credentials typed so far, which mean something else here. */
  detectionClearsCredentials: boolean;
  usernameLabel: string;
  manualTabLabel: string;
  credentialLabel: string;
  loginHint: string;
  /** Which of the detail view's optional sections the kind's snapshots fill. */
  showsPerformance: boolean;
  showsToday: boolean;
}

export const stationKinds = {
  newapi: {
    detectionClearsCredentials: false,
    usernameLabel: '登录账号',
    manualTabLabel: '手动凭证',
    credentialLabel: 'Cookie',
    loginHint: '保存时会自动登录获取 `cookie` 和 `new_api_user`，后续 cookie 失效也会自动重登。',
    showsPerformance: true,
    showsToday: false,
    ...stationKindRules.newapi,
  },
  sub2api: {
    detectionClearsCredentials: true,
    usernameLabel: '登录邮箱',
    manualTabLabel: '手动凭证',
    credentialLabel: 'Bearer Token',
    loginHint: '保存时会自动登录获取 Bearer Token，后续令牌失效时会自动重登。',
    showsPerformance: true,
    showsToday: true,
    ...stationKindRules.sub2api,
  },
  deepseek: {
    detectionClearsCredentials: false,
    usernameLabel: '手机号/邮箱',
    manualTabLabel: 'API Key / Token',
    credentialLabel: 'API Key / Token',
    loginHint: '保存时会自动登录获取 Token，用于查询余额，令牌失效会自动重登。',
    showsPerformance: false,
    showsToday: false,
    ...stationKindRules.deepseek,
  },
} as const satisfies Record<StationType, StationKind>;

/** The kind an empty or unknown kind stands for. */
export const defaultStationType: StationType = 'newapi';

/** The kind the provider tab adds. */
export const providerStationType: StationType = 'deepseek';

export type RelayStationType = {
  [K in StationType]: (typeof stationKinds)[K]['family'] extends 'relay' ? K : never;
}[StationType];

function isStationType(kind: string): kind is StationType {
  return Object.hasOwn(stationKinds, kind);
}

/** True for a kind found by detecting a relay's address (compared exactly). */
export function isRelayKind(kind: string): kind is RelayStationType {
  return isStationType(kind) && stationKinds[kind].family === 'relay';
}

/** The rules of a kind; a draft's kind not chosen yet or an unknown stored kind follows the default kind. */
export function kindRules(kind: string): StationKind {
  return stationKinds[isStationType(kind) ? kind : defaultStationType];
}
