import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { LocalStationReviewRecord, Station } from '../../../../src/pages/main/data/types';
import { useStationReviews } from '../../../../src/pages/main/hooks/useStationReviews';
import { FakeIpc } from '../../../fake-ipc';
import { station as fixtureStation } from '../fixtures';

const station = (fields: Partial<Station> = {}) =>
  fixtureStation('s1', { name: '主站', baseUrl: 'https://relay.example', ...fields });

let ipc: FakeIpc;
let posted: string[];
const savedData = { stations: [], localStationReviews: [{ stationId: 's1' }] };

beforeEach(() => {
  ipc = new FakeIpc().install();
  Object.assign(ipc, { serviceOrigin: 'http://127.0.0.1:47810' });
  ipc.answers.set('plugin:app|version', () => '0.3.24');
  ipc.answers.set('get_machine_uuid', () => 'machine-1');
  ipc.answers.set('save_station_review_record', () => savedData);
  posted = [];
  vi.stubGlobal(
    'fetch',
    vi.fn(async (_url: string, init: RequestInit) => {
      posted.push(init.body as string);
      return Response.json({ data: null });
    }),
  );
});
afterEach(() => {
  delete window.__QUORVELLA_IPC__;
  vi.unstubAllGlobals();
});

interface Props {
  station: Station | null;
  reviews: LocalStationReviewRecord[];
}

function setup(initial: Props = { station: station(), reviews: [] }) {
  const onLocalReviewSaved = vi.fn();
  const hook = renderHook(
    ({ station, reviews }: Props) => useStationReviews({ station, localStationReviews: reviews, onLocalReviewSaved }),
    { initialProps: initial },
  );
  return { ...hook, onLocalReviewSaved };
}

const saveCalls = () => ipc.calls.filter((c) => c.cmd === 'save_station_review_record');

describe('useStationReviews', () => {
  it('posts to the service, then records the review and empties the draft', async () => {
    const { result, onLocalReviewSaved } = setup();
    act(() => result.current.setDraft({ rating: 3, content: ' 稳定，响应快 ' }));
    let outcome: boolean | undefined;
    await act(async () => void (outcome = await result.current.submitReview()));
    expect(outcome).toBe(true);
    expect(JSON.parse(posted[0])).toMatchObject({ stationName: '主站', rating: 3, content: '稳定，响应快' });
    expect(saveCalls()[0].args[0]).toEqual({
      input: {
        stationId: 's1',
        stationName: '主站',
        baseUrl: 'https://relay.example',
        stationType: 'newapi',
        rating: 3,
        content: '稳定，响应快',
      },
    });
    expect(onLocalReviewSaved).toHaveBeenCalledWith(savedData);
    expect(result.current.draft).toEqual({ rating: 5, content: '' });
    expect(result.current.submitting).toBe(false);
  });

  const refusals: { name: string; props: Props; content: string; error: string }[] = [
    {
      name: 'no station',
      props: { station: null, reviews: [] },
      content: '稳定快速',
      error: '未找到当前中转站，无法提交评价。',
    },
    {
      name: 'a review stored for the same origin',
      props: {
        station: station({ id: 's2', baseUrl: 'https://relay.example/path' }),
        reviews: [
          {
            stationId: 's9',
            stationName: '',
            baseUrl: 'https://relay.example',
            stationType: '',
            rating: 5,
            content: '很好很好',
            submittedAt: 1,
          },
        ],
      },
      content: '稳定快速',
      error: '当前设备已经提交过该中转站评价，不能重复提交。',
    },
    {
      name: 'a station without an address',
      props: { station: station({ baseUrl: '  ' }), reviews: [] },
      content: '稳定快速',
      error: '当前中转站缺少地址，无法提交评价。',
    },
    {
      name: 'three characters after trimming',
      props: { station: station(), reviews: [] },
      content: '  稳定快  ',
      error: '评价内容至少需要 4 个字符。',
    },
    {
      name: 'two emoji the program would count as two',
      props: { station: station(), reviews: [] },
      content: '😀😀',
      error: '评价内容至少需要 4 个字符。',
    },
    {
      name: '121 characters',
      props: { station: station(), reviews: [] },
      content: '好'.repeat(121),
      error: '评价内容请控制在 120 个字符以内。',
    },
  ];
  it.each(refusals)('refuses $name without any request', async ({ props, content, error }) => {
    const { result } = setup(props);
    act(() => result.current.setDraft((old) => ({ ...old, content })));
    let outcome: boolean | undefined;
    await act(async () => void (outcome = await result.current.submitReview()));
    expect(outcome).toBe(false);
    expect(result.current.submitError).toBe(error);
    expect(posted).toEqual([]);
    expect(saveCalls()).toEqual([]);
  });

  it.each([
    [
      'the service',
      () => vi.stubGlobal('fetch', async () => Response.json({ error: '服务维护中' }, { status: 503 })),
      '服务维护中',
      0,
    ],
    [
      'the program',
      () =>
        ipc.answers.set('save_station_review_record', () =>
          Promise.reject('当前设备已经提交过该中转站评价，不能重复提交。'),
        ),
      '当前设备已经提交过该中转站评价，不能重复提交。',
      1,
    ],
  ])('keeps the draft when %s refuses', async (_, refuse, error, saves) => {
    refuse();
    const { result, onLocalReviewSaved } = setup();
    act(() => result.current.setDraft({ rating: 2, content: '时好时坏' }));
    await act(async () => void (await result.current.submitReview()));
    expect(result.current.submitError).toBe(error);
    expect(result.current.draft).toEqual({ rating: 2, content: '时好时坏' });
    expect(saveCalls()).toHaveLength(saves);
    expect(onLocalReviewSaved).not.toHaveBeenCalled();
    expect(result.current.submitting).toBe(false);
  });

  it('empties the draft and the error for another station, and keeps them for the same one', async () => {
    const { result, rerender } = setup();
    act(() => result.current.setDraft({ rating: 1, content: '稳' }));
    await act(async () => void (await result.current.submitReview()));
    expect(result.current.submitError).toBe('评价内容至少需要 4 个字符。');
    rerender({ station: station({ name: '改名' }), reviews: [] });
    expect(result.current.draft).toEqual({ rating: 1, content: '稳' });
    act(() => result.current.setDraft((old) => ({ ...old, content: '稳定' })));
    expect(result.current.submitError).toBe('评价内容至少需要 4 个字符。');
    rerender({ station: station({ id: 's2' }), reviews: [] });
    expect(result.current.draft).toEqual({ rating: 5, content: '' });
    expect(result.current.submitError).toBe('');
  });

  it('follows the page data for the stored review', () => {
    const stored: LocalStationReviewRecord = {
      stationId: 's1',
      stationName: '主站',
      baseUrl: 'https://relay.example',
      stationType: 'newapi',
      rating: 5,
      content: '夯爆了夯爆了',
      submittedAt: 1767225600,
    };
    const { result, rerender } = setup();
    expect(result.current.hasSubmitted).toBe(false);
    rerender({ station: station(), reviews: [stored] });
    expect(result.current.localReview).toBe(stored);
    expect(result.current.hasSubmitted).toBe(true);
  });
});
