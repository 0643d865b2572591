import { createCipheriv, pbkdf2Sync } from 'node:crypto';
import { describe, expect, it, vi } from 'vitest';
import { buildConfigExportDocument } from '../../../../src/pages/main/transfer/export-document';
import {
  decryptConfigExport,
  encryptConfigExport,
  decryptFailedMessage,
} from '../../../../src/pages/main/transfer/transfer-crypto';
import type { TransferSources } from '../../../../src/pages/main/transfer/transfer-sources';

// Every derivation but the known-answer test's takes a thousand rounds: those tests are about the file, not the
// count, and the real count's cost would put them past the timeout on a loaded machine.
const deriveKey = crypto.subtle.deriveKey.bind(crypto.subtle);
const fewRounds = vi
  .spyOn(crypto.subtle, 'deriveKey')
  .mockImplementation((algorithm, ...rest) => deriveKey({ ...(algorithm as Pbkdf2Params), iterations: 1000 }, ...rest));

const salt = Buffer.from('000102030405060708090a0b0c0d0e0f', 'hex');
const iv = Buffer.from('a0a1a2a3a4a5a6a7a8a9aaab', 'hex');

// Hands out the salt, then the IV, and reads a fixed clock.
function fixedSources(at: string): TransferSources {
  const draws = [salt, iv];
  return {
    randomBytes: (length) => {
      const next = draws.shift();
      if (!next || next.length !== length) throw new Error(`unexpected draw of ${length} bytes`);
      return new Uint8Array(next);
    },
    now: () => new Date(at),
  };
}

const documentText = JSON.stringify(
  buildConfigExportDocument(
    { globalRefreshIntervalSec: 180, opacity: 0.82, defaultTime: 'hour' },
    [{ id: 's1', name: '主站 / 备用', baseUrl: 'https://relay.example', cookie: 'session=abc', loginPassword: 'p"w' }],
    [{ stationId: 's1', rating: 5, content: '稳定，响应快' }],
    fixedSources('2026-03-01T23:29:59.250Z'),
  ),
);

describe('encryptConfigExport', () => {
  it('writes the file Node computes for the same key, salt, IV and clock', async () => {
    const key = pbkdf2Sync('AB12CD', salt, 250_000, 32, 'sha256');
    const cipher = createCipheriv('aes-256-gcm', key, iv);
    const sealed = Buffer.concat([cipher.update(documentText, 'utf8'), cipher.final(), cipher.getAuthTag()]);
    const expected =
      '{\n' +
      '  "schemaVersion": 2,\n' +
      '  "app": "Quorvella",\n' +
      '  "exportedAt": "2026-03-01T23:30:00.000Z",\n' +
      '  "warning": "该文件内容已使用 6 位英文数字混合密钥加密，密钥会统一按大写处理；文件包含站点地址、账号、密码、Cookie、API Key 和本机评价记录等敏感信息。",\n' +
      `  "salt": "${salt.toString('base64')}",\n` +
      `  "iv": "${iv.toString('base64')}",\n` +
      `  "ciphertext": "${sealed.toString('base64')}"\n` +
      '}\n';
    // The typed key is trimmed and upper-cased before it derives anything.
    fewRounds.mockImplementationOnce(deriveKey);
    const file = await encryptConfigExport(documentText, ' ab12cd ', fixedSources('2026-03-01T23:30:00.000Z'));
    expect(file).toBe(expected);
    expect(JSON.parse(file).salt).toHaveLength(24);
    expect(JSON.parse(file).iv).toHaveLength(16);
    // Two derivations of the real count: bounded, not timed.
  }, 60_000);

  it('gives every export a fresh salt and IV', async () => {
    const first = JSON.parse(await encryptConfigExport(documentText, 'AB12CD'));
    const second = JSON.parse(await encryptConfigExport(documentText, 'AB12CD'));
    for (const field of ['salt', 'iv', 'ciphertext']) expect(second[field]).not.toBe(first[field]);
  });

  it('refuses a malformed key before drawing anything', async () => {
    const sources = fixedSources('2026-03-01T00:00:00.000Z');
    await expect(encryptConfigExport(documentText, 'ABCDEF', sources)).rejects.toThrow('密钥需同时包含英文和数字。');
    expect(sources.randomBytes(16)).toEqual(new Uint8Array(salt));
  });
});

describe('decryptConfigExport', () => {
  const good = encryptConfigExport(documentText, 'AB12CD', fixedSources('2026-03-01T23:30:00.000Z'));
  const fields = async () => JSON.parse(await good) as Record<string, unknown>;
  const withFields = async (change: Record<string, unknown>) => JSON.stringify({ ...(await fields()), ...change });
  const flipLastByte = (b64: string) => {
    const bytes = Buffer.from(b64, 'base64');
    bytes[bytes.length - 1] ^= 1;
    return bytes.toString('base64');
  };

  it('gives back the document text under the same key in any case and with blanks', async () => {
    expect(await decryptConfigExport(await good, '  ab12cd ')).toBe(documentText);
  });

  it('reads Base64 without padding and with white space in it', async () => {
    const f = await fields();
    const loose = (s: unknown) =>
      String(s)
        .replace(/=+$/, '')
        .replace(/(.{10})/g, '$1\n ');
    const text = await withFields({ salt: loose(f.salt), iv: loose(f.iv), ciphertext: loose(f.ciphertext) });
    expect(await decryptConfigExport(text, 'AB12CD')).toBe(documentText);
  });

  const ladder: { name: string; file: () => Promise<string>; key?: string; message: string }[] = [
    {
      name: 'a malformed key, before the file',
      file: async () => 'not json',
      key: 'AB12C',
      message: '请输入 6 位英文数字密钥。',
    },
    { name: 'a key without a digit', file: () => good, key: 'ABCDEF', message: '密钥需同时包含英文和数字。' },
    { name: 'not JSON', file: async () => '{"schemaVersion": 2,', message: '导入文件不是有效的加密配置 JSON。' },
    { name: 'an empty file', file: async () => '', message: '导入文件不是有效的加密配置 JSON。' },
    {
      name: 'a byte-order mark left in the text',
      file: async () => `\uFEFF${await good}`,
      message: '导入文件不是有效的加密配置 JSON。',
    },
    { name: 'null', file: async () => 'null', message: '导入文件格式不正确。' },
    { name: 'a number', file: async () => '2', message: '导入文件格式不正确。' },
    { name: 'a text', file: async () => '"Quorvella"', message: '导入文件格式不正确。' },
    {
      name: 'a list',
      file: async () => JSON.stringify([await fields()]),
      message: '导入文件不是受支持的加密配置文件。',
    },
    { name: 'a plain document', file: async () => documentText, message: '导入文件不是受支持的加密配置文件。' },
    {
      name: 'the app in another case',
      file: () => withFields({ app: 'quorvella' }),
      message: '导入文件不是受支持的加密配置文件。',
    },
    {
      name: 'the version as text',
      file: () => withFields({ schemaVersion: '2' }),
      message: '导入文件不是受支持的加密配置文件。',
    },
    { name: 'no salt', file: () => withFields({ salt: undefined }), message: '导入文件缺少加密信息。' },
    { name: 'an IV that is a number', file: () => withFields({ iv: 12 }), message: '导入文件缺少加密信息。' },
    { name: 'a ciphertext of null', file: () => withFields({ ciphertext: null }), message: '导入文件缺少加密信息。' },
    { name: 'bad Base64', file: () => withFields({ ciphertext: '!!!!' }), message: decryptFailedMessage },
    { name: 'an empty IV', file: () => withFields({ iv: '' }), message: decryptFailedMessage },
    {
      name: 'a text too short for a tag',
      file: () => withFields({ ciphertext: 'AAAA' }),
      message: decryptFailedMessage,
    },
    { name: 'a wrong key', file: () => good, key: 'ZZ99ZZ', message: decryptFailedMessage },
    {
      name: 'a flipped byte',
      file: async () => withFields({ ciphertext: flipLastByte(String((await fields()).ciphertext)) }),
      message: decryptFailedMessage,
    },
    {
      name: 'another salt',
      file: async () => withFields({ salt: flipLastByte(String((await fields()).salt)) }),
      message: decryptFailedMessage,
    },
  ];
  it.each(ladder)('refuses $name', async ({ file, key, message }) => {
    await expect(decryptConfigExport(await file(), key ?? 'AB12CD')).rejects.toThrow(message);
  });
});
