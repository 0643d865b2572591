// The six-character transfer key that encrypts a configuration export. It lives only while one export or import
// runs: nothing here stores, logs or sends it.

const keyLength = 6;

/** The key as it is used (trimmed, upper-cased); throws an Error with the user's message when it is not one. */
export function normalizeTransferKey(text: string): string {
  const key = text.trim().toUpperCase();
  if (!/^[A-Z0-9]{6}$/.test(key)) throw new Error('请输入 6 位英文数字密钥。');
  if (!/[A-Z]/.test(key) || !/[0-9]/.test(key)) throw new Error('密钥需同时包含英文和数字。');
  return key;
}

/** What the key field keeps of a typed text: upper-cased, only A-Z and 0-9, at most six characters. */
export function filterTransferKeyInput(text: string): string {
  return text
    .toUpperCase()
    .replace(/[^A-Z0-9]/g, '')
    .slice(0, keyLength);
}
