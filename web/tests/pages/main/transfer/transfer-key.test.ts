import { describe, expect, it } from 'vitest';
import { filterTransferKeyInput, normalizeTransferKey } from '../../../../src/pages/main/transfer/transfer-key';

describe('normalizeTransferKey', () => {
  const accepted: [string, string][] = [
    ['AB12CD', 'AB12CD'],
    ['  ab12cd\t', 'AB12CD'],
    ['a1b2c3', 'A1B2C3'],
    ['Z00000', 'Z00000'],
  ];
  it.each(accepted)('accepts %j as %j', (text, key) => expect(normalizeTransferKey(text)).toBe(key));

  const refused: [string, string][] = [
    ['', '请输入 6 位英文数字密钥。'],
    ['AB12C', '请输入 6 位英文数字密钥。'],
    ['AB12CDE', '请输入 6 位英文数字密钥。'],
    ['AB 12C', '请输入 6 位英文数字密钥。'],
    ['AB-12C', '请输入 6 位英文数字密钥。'],
    ['ＡＢ１２ＣＤ', '请输入 6 位英文数字密钥。'],
    ['ABCDEF', '密钥需同时包含英文和数字。'],
    ['123456', '密钥需同时包含英文和数字。'],
  ];
  it.each(refused)('refuses %j with %j', (text, message) => expect(() => normalizeTransferKey(text)).toThrow(message));
});

describe('filterTransferKeyInput', () => {
  const cases: [string, string][] = [
    ['', ''],
    ['ab12', 'AB12'],
    ['ab-12 cd', 'AB12CD'],
    ['AB12CD99', 'AB12CD'],
    ['a-b-c-1-2-3-4', 'ABC123'],
    ['密钥ab12cd', 'AB12CD'],
    ['!@#', ''],
  ];
  it.each(cases)('keeps %j as %j', (typed, kept) => expect(filterTransferKeyInput(typed)).toBe(kept));
});
