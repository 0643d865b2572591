import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { initialAppData, snapshotMap, type AppData } from '../../../../src/pages/main/data/types';
import { quietMs, useDetailPreparation } from '../../../../src/pages/main/hooks/useDetailPreparation';
import { snapshot, station } from '../fixtures';

let idle: (() => void)[];
let laidOut: string[];

beforeEach(() => {
  vi.useFakeTimers();
  idle = [];
  vi.stubGlobal('requestIdleCallback', (run: () => void) => idle.push(run));
  vi.stubGlobal('cancelIdleCallback', (id: number) => void (idle[id - 1] = () => {}));
  laidOut = [];
  // The hidden detail's host, laid out by a measure of its own; the figures inside it measure their own boxes.
  vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect').mockImplementation(function (this: HTMLElement) {
    if (this.parentElement === document.body) laidOut.push(this.textContent ?? '');
    return new DOMRect();
  });
});
afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

const data = (): AppData => ({
  ...initialAppData(),
  stations: [station('a', { name: 'Alpha' })],
  snapshots: [snapshot('a')],
  balanceHistory: [
    { stationId: 'a', currency: 'USD', balance: 1, fetchedAt: 1 },
    { stationId: 'a', currency: 'USD', balance: 2, fetchedAt: 2 },
  ],
});

function setup(detailOpen = false) {
  return renderHook(({ value, open }) => useDetailPreparation(value, snapshotMap(value.snapshots), open), {
    initialProps: { value: data(), open: detailOpen },
  });
}

const runIdle = () => act(() => idle.splice(0).forEach((run) => run()));

describe('useDetailPreparation', () => {
  it('draws a hidden detail once the data has stayed the same and the page is idle, then takes it down', () => {
    const hook = setup();
    act(() => void vi.advanceTimersByTime(quietMs - 1));
    hook.rerender({ value: data(), open: false });
    act(() => void vi.advanceTimersByTime(quietMs - 1));
    expect(idle).toHaveLength(0);
    act(() => void vi.advanceTimersByTime(1));
    runIdle(); // the history's grouping
    expect(laidOut).toEqual([]);
    runIdle(); // the hidden detail, a task of its own
    expect(laidOut).toHaveLength(1);
    expect(laidOut[0]).toContain('余额趋势');
    expect(laidOut[0]).toContain('$10.00');
    expect(document.body.textContent).not.toContain('余额趋势');

    hook.rerender({ value: data(), open: false });
    act(() => void vi.advanceTimersByTime(quietMs));
    runIdle();
    runIdle();
    expect(laidOut).toHaveLength(1);
  });

  it('does nothing while a detail is open or before there are stations', () => {
    const hook = setup(true);
    act(() => void vi.advanceTimersByTime(quietMs * 2));
    expect(idle).toHaveLength(0);
    hook.rerender({ value: initialAppData(), open: false });
    act(() => void vi.advanceTimersByTime(quietMs * 2));
    expect(idle).toHaveLength(0);
  });
});
