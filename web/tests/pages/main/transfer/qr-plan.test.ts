import { createHash } from 'node:crypto';
import jsQR from 'jsqr';
import QRCode from 'qrcode';
import { describe, expect, it } from 'vitest';
import { buildConfigExportDocument } from '../../../../src/pages/main/transfer/export-document';
import { buildQrExportPlan, digestTransferText } from '../../../../src/pages/main/transfer/qr-plan';
import { qrCodeOptions } from '../../../../src/pages/main/transfer/qr-render';
import { encryptConfigExport } from '../../../../src/pages/main/transfer/transfer-crypto';
import type { TransferSources } from '../../../../src/pages/main/transfer/transfer-sources';

const sessionBytes: TransferSources = {
  randomBytes: (length) => Uint8Array.from({ length }, (_, i) => i * 37 + 250),
  now: () => new Date(0),
};

// The receiving side's reading of one frame: six header fields, then everything else is the chunk.
function readFrame(frame: string) {
  const parts = frame.split('|');
  return {
    magic: parts[0],
    sessionId: parts[1],
    index: Number(parts[2]),
    total: Number(parts[3]),
    dataLen: Number(parts[4]),
    digest: parts[5],
    chunk: parts.slice(6).join('|'),
  };
}

function reassemble(frames: string[]): string {
  const read = frames.map(readFrame);
  const { total, dataLen, digest, sessionId } = read[0];
  const chunks = new Map<number, string>();
  for (const f of read) {
    expect(f.sessionId).toBe(sessionId);
    chunks.set(f.index, f.chunk);
  }
  expect(chunks.size).toBe(total);
  const text = Array.from({ length: total }, (_, i) => chunks.get(i)).join('');
  expect(text.length).toBe(dataLen);
  expect(createHash('sha256').update(text, 'utf8').digest('hex').slice(0, 32)).toBe(digest);
  return text;
}

// Decodes the generator's module matrix, drawn at a whole number of pixels per module with the dialog's margin.
function decodeQr(text: string): string | undefined {
  const { modules } = QRCode.create(text, { errorCorrectionLevel: qrCodeOptions.errorCorrectionLevel });
  const scale = 3;
  const side = (modules.size + 2 * qrCodeOptions.margin) * scale;
  const pixels = new Uint8ClampedArray(side * side * 4).fill(255);
  for (let row = 0; row < modules.size; row++)
    for (let col = 0; col < modules.size; col++) {
      if (!modules.get(row, col)) continue;
      for (let y = 0; y < scale; y++)
        for (let x = 0; x < scale; x++) {
          const at = (((row + qrCodeOptions.margin) * scale + y) * side + (col + qrCodeOptions.margin) * scale + x) * 4;
          pixels.fill(0, at, at + 3);
        }
    }
  return jsQR(pixels, side, side)?.data;
}

describe('digestTransferText', () => {
  it.each(['', 'abc', '中转站 配置\n', 'x'.repeat(5000)])('is the first half of SHA-256 of %j', async (text) => {
    expect(await digestTransferText(text)).toBe(createHash('sha256').update(text, 'utf8').digest('hex').slice(0, 32));
  });
});

describe('buildQrExportPlan', () => {
  const sizes: [string, string, number, number[]][] = [
    ['an empty text', '', 1, [0]],
    ['one code unit', 'a', 1, [1]],
    ['exactly 800 code units', 'a'.repeat(800), 1, [800]],
    ['801 code units', 'a'.repeat(801), 2, [800, 1]],
    ['1600 code units', 'b'.repeat(1600), 2, [800, 800]],
    ['2401 code units', 'c'.repeat(2401), 4, [800, 800, 800, 1]],
  ];
  it.each(sizes)('cuts %s into frames', async (_, text, total, chunkLengths) => {
    const plan = await buildQrExportPlan(text, sessionBytes);
    expect(plan.total).toBe(total);
    expect(plan.frames).toHaveLength(total);
    expect(plan.dataLen).toBe(text.length);
    expect(plan.frames.map((f) => readFrame(f).chunk.length)).toEqual(chunkLengths);
    expect(reassemble(plan.frames)).toBe(text);
  });

  it('writes the header of every frame', async () => {
    const plan = await buildQrExportPlan('a'.repeat(801), sessionBytes);
    // Bytes 250, 31, 68, 105, 142, 179, 216, 253 modulo 32 pick the session characters.
    expect(plan.sessionId).toBe('27EJOTY5');
    expect(plan.frames[1]).toBe(`QV1|${plan.sessionId}|1|2|801|${plan.digest}|a`);
    expect(plan.digest).toMatch(/^[0-9a-f]{32}$/);
  });

  it('carries a chunk holding "|" unchanged', async () => {
    const text = `${'x'.repeat(798)}|y|z||`;
    const plan = await buildQrExportPlan(text, sessionBytes);
    expect(plan.frames[0].split('|').length).toBeGreaterThan(7);
    expect(readFrame(plan.frames[0]).chunk).toBe(`${'x'.repeat(798)}|y`);
    expect(readFrame(plan.frames[1]).chunk).toBe('|z||');
    expect(reassemble(plan.frames)).toBe(text);
  });

  it('gives the exact text back from frames read out of order', async () => {
    const text = Array.from({ length: 3000 }, (_, i) => String.fromCharCode(0x4e00 + (i % 500))).join('');
    const plan = await buildQrExportPlan(text, sessionBytes);
    const shuffled = [plan.frames[3], plan.frames[0], plan.frames[2], plan.frames[1], plan.frames[0]];
    expect(reassemble(shuffled)).toBe(text);
  });

  it('puts every frame of a 40-station export into a QR code that decodes back', async () => {
    const stations = Array.from({ length: 40 }, (_, i) => ({
      id: `0d6f3a52-7c1e-4b8a-9f2d-${String(i).padStart(12, '0')}`,
      name: `中转站 ${i + 1}`,
      baseUrl: `https://relay-${i}.example.com`,
      cookie: `session=${'Zm9vYmFy'.repeat(12)}`,
      newApiUser: String(1000 + i),
      authMode: i % 2 ? 'login' : 'manual',
      loginUsername: `user${i}@example.com`,
      loginPassword: `p@ss|word${i}`,
      stationType: ['newapi', 'sub2api', 'deepseek'][i % 3],
      enabled: true,
      refreshIntervalSec: 300,
      lowBalanceThreshold: 5,
      changeThreshold: 1,
      createdAt: 1767225600 + i,
      updatedAt: 1767225600 + i,
    }));
    const settings = { globalRefreshIntervalSec: 180, alwaysOnTop: true, opacity: 0.82, defaultTime: 'hour' };
    const reviews = [{ stationId: stations[0].id, stationName: '中转站 1', rating: 5, content: '稳定，响应快' }];
    const text = await encryptConfigExport(
      JSON.stringify(buildConfigExportDocument(settings, stations, reviews)),
      'AB12CD',
    );
    const plan = await buildQrExportPlan(text);
    expect(plan.total).toBeGreaterThan(10);
    for (const frame of plan.frames) expect(decodeQr(frame)).toBe(frame);
    expect(reassemble(plan.frames)).toBe(text);
  }, 60_000);
});
