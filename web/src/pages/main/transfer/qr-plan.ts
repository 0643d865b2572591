// The QR transfer: the export file text cut into frames of at most 800 UTF-16 code units, each frame
// "QV1|session|index|total|dataLen|digest|chunk". A reader takes everything after the sixth "|" as the chunk.
import { browserSources, type TransferSources } from './transfer-sources';

const magic = 'QV1';
const chunkLength = 800;
const sessionAlphabet = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ234567';
const sessionLength = 8;

export interface QrExportPlan {
  sessionId: string;
  total: number;
  dataLen: number;
  digest: string;
  frames: string[];
}

/** The first 16 bytes of the SHA-256 of the text's UTF-8 bytes, as 32 lower-case hexadecimal digits. */
export async function digestTransferText(text: string): Promise<string> {
  const hash = new Uint8Array(await crypto.subtle.digest('SHA-256', new TextEncoder().encode(text)));
  return Array.from(hash.subarray(0, 16), (b) => b.toString(16).padStart(2, '0')).join('');
}

export async function buildQrExportPlan(
  text: string,
  sources: TransferSources = browserSources,
): Promise<QrExportPlan> {
  const sessionId = Array.from(sources.randomBytes(sessionLength), (b) => sessionAlphabet[b % 32]).join('');
  const digest = await digestTransferText(text);
  const dataLen = text.length;
  const total = Math.max(1, Math.ceil(dataLen / chunkLength));
  const frames: string[] = [];
  for (let index = 0; index < total; index++) {
    const chunk = text.slice(index * chunkLength, (index + 1) * chunkLength);
    frames.push([magic, sessionId, index, total, dataLen, digest, chunk].join('|'));
  }
  return { sessionId, total, dataLen, digest, frames };
}
