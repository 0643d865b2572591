import { describe, expect, it } from 'vitest';
import { initialAppData, type AppData } from '../../../../src/pages/main/data/types';
import { jsonEqual, keepUnchanged } from '../../../../src/pages/main/data/unchanged-parts';
import { snapshot, station } from '../fixtures';

describe('jsonEqual', () => {
  it.each([
    [{ a: 1, b: [1, { c: 'x' }] }, { b: [1, { c: 'x' }], a: 1 }, true],
    [{ a: 1 }, { a: 1, b: 2 }, false],
    [{ a: 1, b: 2 }, { a: 1, c: 2 }, false],
    [[1, 2], [2, 1], false],
    [[1], { 0: 1 }, false],
    [{ a: null }, { a: {} }, false],
    [{ a: [1, 2] }, { a: [1, 2, 3] }, false],
    [0, -0, false],
    ['1', 1, false],
  ])('%j and %j: %s', (a, b, equal) => expect(jsonEqual(a, b)).toBe(equal));
});

describe('keepUnchanged', () => {
  const page = (): AppData => ({
    ...initialAppData(),
    stations: [station('a'), station('b')],
    snapshots: [snapshot('a'), snapshot('b')],
  });
  const copy = (data: AppData): AppData => JSON.parse(JSON.stringify(data)) as AppData;

  it('keeps every equal part as the page has it and takes the history as it comes', () => {
    const previous = page();
    const answer = copy(previous);
    const kept = keepUnchanged(previous, answer);
    expect(kept.stations).toBe(previous.stations);
    expect(kept.snapshots).toBe(previous.snapshots);
    expect(kept.localStationReviews).toBe(previous.localStationReviews);
    expect(kept.settings).toBe(previous.settings);
    expect(kept.balanceHistory).toBe(answer.balanceHistory);
  });

  it('takes what changed, down to the one station, and loses nothing of the answer', () => {
    const previous = page();
    const answer = copy(previous);
    answer.stations[1].name = '改名';
    answer.stations.push(station('c'));
    answer.snapshots[0].currentBalance = 3;
    answer.settings.alwaysOnTop = false;
    const kept = keepUnchanged(previous, answer);
    expect(kept).toEqual(answer);
    expect(kept.stations[0]).toBe(previous.stations[0]);
    expect(kept.stations[1]).toBe(answer.stations[1]);
    expect(kept.snapshots[0]).toBe(answer.snapshots[0]);
    expect(kept.snapshots[1]).toBe(previous.snapshots[1]);
    expect(kept.settings).toBe(answer.settings);
  });

  it('takes a shorter list as the answer has it', () => {
    const previous = page();
    const answer = { ...copy(previous), stations: [copy(previous).stations[0]] };
    const kept = keepUnchanged(previous, answer);
    expect(kept.stations).toEqual([previous.stations[0]]);
    expect(kept.stations).not.toBe(previous.stations);
  });
});
