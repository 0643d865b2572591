import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { stationOrigin } from '../../../../src/pages/main/data/origin';
import {
  buildStationReview,
  findLocalReview,
  getRatingLabel,
  reviewRefusal,
  submitStationReview,
  type StationReview,
} from '../../../../src/pages/main/data/station-review';
import type { LocalStationReviewRecord, Station, StationType } from '../../../../src/pages/main/data/types';
import { FakeIpc } from '../../../fake-ipc';
import { station as fixtureStation } from '../fixtures';

const station = (fields: Partial<Station> = {}) =>
  fixtureStation('s1', { name: '主站', baseUrl: 'https://relay.example', ...fields });

function record(overrides: Partial<LocalStationReviewRecord> = {}): LocalStationReviewRecord {
  return {
    stationId: 'other',
    stationName: '',
    baseUrl: 'https://elsewhere.example',
    stationType: 'newapi',
    rating: 4,
    content: '不错不错',
    submittedAt: 1767225600,
    ...overrides,
  };
}

describe('getRatingLabel', () => {
  it.each([
    [1, '拉完了'],
    [2, 'NPC'],
    [3, '人上人'],
    [4, '顶级'],
    [5, '夯爆了'],
    [0, '0 星'],
    [6, '6 星'],
  ])('names %d %j', (rating, name) => expect(getRatingLabel(rating)).toBe(name));
});

describe('stationOrigin', () => {
  // The program's station_origin reads the same table in its own tests.
  const root = join(dirname(fileURLToPath(import.meta.url)), '../../../../..');
  const table = JSON.parse(readFileSync(join(root, 'tests/shared/review-origins.json'), 'utf8')) as {
    cases: { input: string; origin: string }[];
  };
  it.each(table.cases)('$input → $origin', ({ input, origin }) => expect(stationOrigin(input)).toBe(origin));
});

describe('findLocalReview', () => {
  const cases: {
    name: string;
    station: Partial<Station>;
    reviews: LocalStationReviewRecord[];
    found: number | null;
  }[] = [
    { name: 'none stored', station: {}, reviews: [], found: null },
    { name: 'another station', station: {}, reviews: [record()], found: null },
    { name: 'the same id', station: {}, reviews: [record(), record({ stationId: 's1' })], found: 1 },
    {
      name: 'the same origin under another id',
      station: { baseUrl: 'https://Relay.example/console?x=1' },
      reviews: [record({ baseUrl: 'https://relay.example' })],
      found: 0,
    },
    {
      name: 'the same host on another port',
      station: { baseUrl: 'https://relay.example:8443' },
      reviews: [record({ baseUrl: 'https://relay.example' })],
      found: null,
    },
    {
      name: 'an address typed without a scheme',
      station: { baseUrl: 'relay.example/' },
      reviews: [record({ baseUrl: 'https://relay.example' })],
      found: 0,
    },
    { name: 'the id with blanks around it', station: { id: ' s1 ' }, reviews: [record({ stationId: 's1' })], found: 0 },
    { name: 'two blank addresses', station: { baseUrl: ' ' }, reviews: [record({ baseUrl: '' })], found: null },
  ];
  it.each(cases)('finds $name', ({ station: overrides, reviews, found }) => {
    expect(findLocalReview(station(overrides), reviews)).toBe(found === null ? null : reviews[found]);
  });

  it('finds nothing without a station', () => expect(findLocalReview(null, [record()])).toBeNull());
});

describe('buildStationReview and reviewRefusal', () => {
  it('trims the fields and falls back to the address and to newapi', () => {
    expect(
      // A blank kind the program has no name for, as a hand-edited store may hold it.
      buildStationReview(station({ name: '  ', baseUrl: ' https://relay.example ', stationType: ' ' as StationType }), {
        rating: 3,
        content: '\u3000稳定，响应快 ',
      }),
    ).toEqual({
      stationName: 'https://relay.example',
      baseUrl: 'https://relay.example',
      stationType: 'newapi',
      rating: 3,
      content: '稳定，响应快',
    });
  });

  const review = (content: string, baseUrl = 'https://relay.example'): StationReview => ({
    stationName: 'a',
    baseUrl,
    stationType: 'newapi',
    rating: 5,
    content,
  });
  it.each([
    ['no address', review('稳定快速', ''), '当前中转站缺少地址，无法提交评价。'],
    ['empty content', review(''), '评价内容至少需要 4 个字符。'],
    ['three characters', review('稳定快'), '评价内容至少需要 4 个字符。'],
    ['two emoji of two code units each', review('😀😀'), '评价内容至少需要 4 个字符。'],
    ['four characters', review('稳定快速'), null],
    ['four emoji', review('😀😀😀😀'), null],
    ['120 characters', review('好'.repeat(120)), null],
    ['120 emoji', review('😀'.repeat(120)), null],
    ['121 characters', review('好'.repeat(121)), '评价内容请控制在 120 个字符以内。'],
  ])('judges %s', (_, r, refusal) => expect(reviewRefusal(r)).toBe(refusal));
});

describe('submitStationReview', () => {
  let ipc: FakeIpc;
  let fetchMock: ReturnType<typeof vi.fn>;
  const review = buildStationReview(station(), { rating: 4, content: '稳定，响应快' });

  beforeEach(() => {
    ipc = new FakeIpc().install();
    Object.assign(ipc, { serviceOrigin: 'http://127.0.0.1:47810' });
    ipc.answers.set('plugin:app|version', () => ' v0.3.24 ');
    ipc.answers.set('get_machine_uuid', () => '  machine-1\n');
    fetchMock = vi.fn(async () => Response.json({ data: { ok: true } }));
    vi.stubGlobal('fetch', fetchMock);
  });
  afterEach(() => {
    delete window.__QUORVELLA_IPC__;
    vi.unstubAllGlobals();
    vi.useRealTimers();
    vi.restoreAllMocks();
  });

  it('posts the review with the client identity, keys in order', async () => {
    expect(await submitStationReview(review)).toEqual({ ok: true });
    const [url, init] = fetchMock.mock.calls[0] as [string, RequestInit];
    expect(url).toBe('http://127.0.0.1:47810/public/review-submit');
    expect(init.method).toBe('POST');
    expect(init.headers).toEqual({ 'content-type': 'application/json', accept: 'application/json' });
    expect(init.credentials).toBeUndefined();
    expect(init.body).toBe(
      '{"stationName":"主站","baseUrl":"https://relay.example","stationType":"newapi","rating":4,' +
        `"content":"稳定，响应快","clientVersion":"0.3.24","source":"${JSON.parse(init.body as string).source}","machineUuid":"machine-1"}`,
    );
  });

  it('sends the fallbacks when the version and the machine identifier fail', async () => {
    ipc.answers.set('plugin:app|version', () => Promise.reject('no version'));
    ipc.answers.set('get_machine_uuid', () => Promise.reject('no id'));
    await submitStationReview(review);
    const body = JSON.parse((fetchMock.mock.calls[0][1] as RequestInit).body as string);
    expect([body.clientVersion, body.machineUuid]).toEqual(['0.0.0', '']);
  });

  it.each([
    ['vV1.2.0', 'V1.2.0'],
    ['V2.0.0', '2.0.0'],
  ])('drops one leading v of %j', async (version, sent) => {
    ipc.answers.set('plugin:app|version', () => version);
    await submitStationReview(review);
    expect(JSON.parse((fetchMock.mock.calls[0][1] as RequestInit).body as string).clientVersion).toBe(sent);
  });

  const failures: [string, () => Promise<Response>, string][] = [
    [
      'a 500 with an error text',
      async () => Response.json({ error: '  评价过于频繁 ' }, { status: 500 }),
      '评价过于频繁',
    ],
    ['a 400 with an error that is no text', async () => Response.json({ error: 42 }, { status: 400 }), '42'],
    [
      'a 502 without JSON',
      async () => new Response('<html>bad gateway</html>', { status: 502 }),
      '提交评价失败：HTTP 502',
    ],
    ['a 500 with an empty error', async () => Response.json({ error: '' }, { status: 500 }), '提交评价失败：HTTP 500'],
    // The engine words these two in English; the page shows Chinese.
    ['a 200 that is not JSON', async () => new Response('ok'), '评价服务返回的内容无法读取，请稍后重试。'],
    [
      'a network failure',
      async () => Promise.reject(new TypeError('Failed to fetch')),
      '无法连接评价服务，请稍后重试。',
    ],
    ['a failure without a message', async () => Promise.reject(new Error('   ')), '无法连接评价服务，请稍后重试。'],
    ['a thrown text', async () => Promise.reject('boom'), '无法连接评价服务，请稍后重试。'],
  ];
  it.each(failures)('fails with one message on %s', async (_, reply, message) => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    fetchMock.mockImplementation(reply);
    await expect(submitStationReview(review)).rejects.toThrow(message);
  });

  it('gives up after 8 s with the time-out message', async () => {
    vi.useFakeTimers();
    fetchMock.mockImplementation(
      (_url: string, init: RequestInit) =>
        new Promise((_, reject) => init.signal?.addEventListener('abort', () => reject(new Error('aborted')))),
    );
    const outcome = submitStationReview(review).catch((error: Error) => error.message);
    await vi.advanceTimersByTimeAsync(7999);
    expect(fetchMock).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(await outcome).toBe('连接评价服务超时，请稍后重试。');
  });
});
