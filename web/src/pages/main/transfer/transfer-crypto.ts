// The encrypted configuration file: the compact document encrypted with AES-256-GCM under a key derived from the
// transfer key with PBKDF2-HMAC-SHA-256, written as an indented JSON object with Base64 fields.
import { normalizeTransferKey } from './transfer-key';
import { browserSources, type TransferSources } from './transfer-sources';

export const appName = 'Quorvella';
const fileSchemaVersion = 2;
const fileWarning =
  '该文件内容已使用 6 位英文数字混合密钥加密，密钥会统一按大写处理；文件包含站点地址、账号、密码、Cookie、API Key 和本机评价记录等敏感信息。';
const iterations = 250_000;
const saltLength = 16;
const ivLength = 12;

export const decryptFailedMessage = '解密失败，请确认输入的 key 是否正确。';

/** An AES-256-GCM key for one normalised transfer key and salt; not exportable. */
export async function deriveTransferKey(key: string, salt: Uint8Array<ArrayBuffer>): Promise<CryptoKey> {
  const password = await crypto.subtle.importKey('raw', new TextEncoder().encode(key), 'PBKDF2', false, ['deriveKey']);
  return crypto.subtle.deriveKey(
    { name: 'PBKDF2', hash: 'SHA-256', salt, iterations },
    password,
    { name: 'AES-GCM', length: 256 },
    false,
    ['encrypt', 'decrypt'],
  );
}

function toBase64(bytes: Uint8Array): string {
  let binary = '';
  const step = 0x8000;
  for (let i = 0; i < bytes.length; i += step) binary += String.fromCharCode(...bytes.subarray(i, i + step));
  return btoa(binary);
}

// atob decodes the forgiving way: padding optional, ASCII white space ignored, anything else refused.
function fromBase64(text: string): Uint8Array<ArrayBuffer> {
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

/** The file text of a document encrypted under the transfer key; fresh salt and IV every time. */
export async function encryptConfigExport(
  documentText: string,
  keyText: string,
  sources: TransferSources = browserSources,
): Promise<string> {
  const key = normalizeTransferKey(keyText);
  const salt = sources.randomBytes(saltLength);
  const iv = sources.randomBytes(ivLength);
  const aesKey = await deriveTransferKey(key, salt);
  const sealed = await crypto.subtle.encrypt({ name: 'AES-GCM', iv }, aesKey, new TextEncoder().encode(documentText));
  const file = {
    schemaVersion: fileSchemaVersion,
    app: appName,
    exportedAt: sources.now().toISOString(),
    warning: fileWarning,
    salt: toBase64(salt),
    iv: toBase64(iv),
    ciphertext: toBase64(new Uint8Array(sealed)),
  };
  return `${JSON.stringify(file, null, 2)}\n`;
}

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null;
}

/** The document text inside a file; throws an Error with the first failed check's message. */
export async function decryptConfigExport(fileText: string, keyText: string): Promise<string> {
  const key = normalizeTransferKey(keyText);
  let file: unknown;
  try {
    file = JSON.parse(fileText);
  } catch {
    throw new Error('导入文件不是有效的加密配置 JSON。');
  }
  // A list passes here and fails on the app check below.
  if (!isRecord(file)) throw new Error('导入文件格式不正确。');
  const fields = file as Record<string, unknown>;
  if (fields.app !== appName || fields.schemaVersion !== fileSchemaVersion)
    throw new Error('导入文件不是受支持的加密配置文件。');
  const { salt, iv, ciphertext } = fields;
  if (typeof salt !== 'string' || typeof iv !== 'string' || typeof ciphertext !== 'string')
    throw new Error('导入文件缺少加密信息。');
  try {
    const aesKey = await deriveTransferKey(key, fromBase64(salt));
    const plain = await crypto.subtle.decrypt({ name: 'AES-GCM', iv: fromBase64(iv) }, aesKey, fromBase64(ciphertext));
    return new TextDecoder('utf-8', { ignoreBOM: true }).decode(plain);
  } catch {
    // A wrong key and altered data look the same to the cipher.
    throw new Error(decryptFailedMessage);
  }
}
