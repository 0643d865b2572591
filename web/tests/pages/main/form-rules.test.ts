import { describe, expect, it } from 'vitest';
import {
  createStationDraft,
  derivedStationName,
  saveDisabled,
  saveLabel,
  submitsForm,
  type StationDraft,
} from '../../../src/pages/main/data/station-form';

const draft = (fields: Partial<StationDraft>): StationDraft => ({ ...createStationDraft(), ...fields });

describe('station form rules', () => {
  it.each<[string, StationDraft['stationType'], string, string]>([
    ['  Mine  ', 'newapi', 'https://api.relay.example', 'Mine'],
    ['', 'newapi', 'https://api.relay.example', 'relay.example'],
    ['', 'newapi', 'https://api.relay.example:8443', 'relay.example'],
    ['', 'sub2api', 'https://myapi.example', 'myexample'],
    ['', 'newapi', 'https://x.api.api.example', 'x.api.example'],
    ['', 'newapi', 'https://relay.example', 'relay.example'],
    ['', 'newapi', 'http://[::1]:3000', '[::1]'],
    ['   ', 'deepseek', 'https://platform.deepseek.com', 'DeepSeek'],
  ])('name %j of a %s station at %s is saved as %j', (name, stationType, origin, expected) =>
    expect(derivedStationName(draft({ name, stationType }), origin)).toBe(expected),
  );

  const full = { baseUrl: 'https://a.example', loginUsername: 'u', loginPassword: 'p', cookie: 'c', newApiUser: '1' };
  it.each<[string, Partial<StationDraft>, boolean, boolean, string]>([
    ['nothing chosen', { ...full, stationType: '' }, false, true, '登录并开始监控'],
    ['saving', { ...full, stationType: 'newapi' }, true, true, '登录并保存中...'],
    ['saving a manual draft', { ...full, stationType: 'newapi', authMode: 'manual' }, true, true, '登录并保存中...'],
    ['relay without address', { ...full, stationType: 'newapi', baseUrl: '' }, false, true, '登录并开始监控'],
    ['deepseek without address', { ...full, stationType: 'deepseek', baseUrl: '' }, false, false, '登录并开始监控'],
    ['login without password', { ...full, stationType: 'newapi', loginPassword: '' }, false, true, '登录并开始监控'],
    ['login complete', { ...full, stationType: 'sub2api' }, false, false, '登录并开始监控'],
    [
      'deepseek manual key of blanks',
      { ...full, stationType: 'deepseek', authMode: 'manual', cookie: '  ' },
      false,
      true,
      '保存并开始监控',
    ],
    [
      'deepseek manual key',
      { stationType: 'deepseek', authMode: 'manual', cookie: 'k' },
      false,
      false,
      '保存并开始监控',
    ],
    [
      'newapi manual without user',
      { ...full, stationType: 'newapi', authMode: 'manual', newApiUser: '' },
      false,
      true,
      '保存并开始监控',
    ],
    [
      'newapi manual with a blank cookie',
      { ...full, stationType: 'newapi', authMode: 'manual', cookie: ' ' },
      false,
      false,
      '保存并开始监控',
    ],
    [
      'sub2api manual needs only the token',
      { baseUrl: 'https://a.example', stationType: 'sub2api', authMode: 'manual', cookie: 't' },
      false,
      false,
      '保存并开始监控',
    ],
  ])('%s: disabled %s, label %s', (_name, fields, saving, disabled, label) => {
    expect(saveDisabled(draft(fields), saving)).toBe(disabled);
    expect(saveLabel(draft(fields), saving)).toBe(label);
  });

  it('makes a fresh draft with one time in both stamps', () => {
    const d = createStationDraft();
    expect(d).toMatchObject({ id: '', authMode: 'login', enabled: true, refreshIntervalSec: 180 });
    expect(d).toMatchObject({ lowBalanceThreshold: 5, changeThreshold: 2 });
    expect(d.createdAt).toBe(d.updatedAt);
    expect(createStationDraft()).not.toBe(d);
  });

  const enter = { key: 'Enter', shiftKey: false, altKey: false, ctrlKey: false, metaKey: false, isComposing: false };
  it.each<[string, Partial<typeof enter>, string, boolean]>([
    ['Enter in a field', {}, 'INPUT', true],
    ['Shift+Enter in a field', { shiftKey: true }, 'INPUT', true],
    ['Enter in the text area', {}, 'TEXTAREA', true],
    ['Shift+Enter in the text area (a line break)', { shiftKey: true }, 'TEXTAREA', false],
    ['Enter picking an input method candidate', { isComposing: true }, 'INPUT', false],
    ['Ctrl+Enter', { ctrlKey: true }, 'INPUT', false],
    ['Alt+Enter', { altKey: true }, 'INPUT', false],
    ['Meta+Enter', { metaKey: true }, 'INPUT', false],
    ['Enter on a button (its own click)', {}, 'BUTTON', false],
    ['Space in a field', { key: ' ' }, 'INPUT', false],
  ])('%s presses the save button: %s', (_, change, tagName, submits) =>
    expect(submitsForm({ ...enter, ...change, tagName })).toBe(submits),
  );
});
