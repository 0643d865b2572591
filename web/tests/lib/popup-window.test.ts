import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { fitPopupWindow, popupWindowHeight, startPopupDrag } from '../../src/lib/popup-window';
import { FakeIpc } from '../fake-ipc';

const bounds = { width: 400, minHeight: 300, maxHeight: 600 };

describe('popupWindowHeight', () => {
  const cases = [
    { name: 'short card keeps the minimum', scrollHeight: 120, offsetHeight: 120, height: 300 },
    { name: 'card plus 16 px of room', scrollHeight: 400, offsetHeight: 380, height: 416 },
    { name: 'offset height when it is the larger', scrollHeight: 380, offsetHeight: 400, height: 416 },
    { name: 'fractions round up', scrollHeight: 0, offsetHeight: 400.2, height: 417 },
    { name: 'exactly at the maximum', scrollHeight: 584, offsetHeight: 0, height: 600 },
    { name: 'tall card stops at the maximum', scrollHeight: 900, offsetHeight: 900, height: 600 },
  ];
  for (const c of cases) {
    it(c.name, () => {
      expect(popupWindowHeight(c, bounds)).toBe(c.height);
    });
  }
});

describe('fitPopupWindow', () => {
  let ipc: FakeIpc;
  let frames: Map<number, FrameRequestCallback>;
  let observers: FakeResizeObserver[];
  let card: HTMLElement;

  class FakeResizeObserver {
    observed: Element[] = [];
    disconnected = false;
    constructor(readonly callback: () => void) {
      observers.push(this);
    }
    observe(element: Element) {
      this.observed.push(element);
    }
    disconnect() {
      this.disconnected = true;
    }
  }

  const runFrames = async () => {
    const pending = [...frames.values()];
    frames.clear();
    for (const frame of pending) frame(0);
    // let the three sizing calls chain through
    for (let i = 0; i < 10; i++) await Promise.resolve();
  };

  const setCardHeight = (height: number) => {
    Object.defineProperty(card, 'scrollHeight', { configurable: true, value: height });
    Object.defineProperty(card, 'offsetHeight', { configurable: true, value: height });
  };

  beforeEach(() => {
    ipc = new FakeIpc().install();
    for (const cmd of ['plugin:window|set_min_size', 'plugin:window|set_max_size', 'plugin:window|set_size']) {
      ipc.answers.set(cmd, () => null);
    }
    frames = new Map();
    observers = [];
    let nextFrame = 1;
    vi.stubGlobal('requestAnimationFrame', (callback: FrameRequestCallback) => {
      frames.set(nextFrame, callback);
      return nextFrame++;
    });
    vi.stubGlobal('cancelAnimationFrame', (id: number) => frames.delete(id));
    vi.stubGlobal('ResizeObserver', FakeResizeObserver);
    card = document.createElement('div');
    setCardHeight(350);
  });

  afterEach(() => {
    vi.unstubAllGlobals();
    vi.restoreAllMocks();
    delete window.__QUORVELLA_IPC__;
  });

  it('fits on the next frame: minimum, maximum, then size', async () => {
    fitPopupWindow(card, bounds, 'SecurityNoticePopup');
    expect(observers[0].observed).toEqual([card]);
    expect(ipc.calls).toEqual([]);

    await runFrames();
    const size = { width: 400, height: 366 };
    expect(ipc.calls).toEqual([
      { cmd: 'plugin:window|set_min_size', args: [{ size }] },
      { cmd: 'plugin:window|set_max_size', args: [{ size }] },
      { cmd: 'plugin:window|set_size', args: [size] },
    ]);
  });

  it('refits once per frame when the card changes size', async () => {
    fitPopupWindow(card, bounds, 'SecurityNoticePopup');
    await runFrames();
    ipc.calls = [];

    setCardHeight(500);
    observers[0].callback();
    observers[0].callback();
    expect(frames.size).toBe(1);
    await runFrames();
    expect(ipc.calls.map((c) => c.args[0])).toEqual([
      { size: { width: 400, height: 516 } },
      { size: { width: 400, height: 516 } },
      { width: 400, height: 516 },
    ]);
  });

  it('stops observing and drops the pending fit when stopped', async () => {
    const stop = fitPopupWindow(card, bounds, 'SecurityNoticePopup');
    stop();
    expect(observers[0].disconnected).toBe(true);
    expect(frames.size).toBe(0);
    await runFrames();
    expect(ipc.calls).toEqual([]);
  });

  it('writes a refused resize to the console under the component name', async () => {
    const log = vi.spyOn(console, 'error').mockImplementation(() => {});
    ipc.answers.set('plugin:window|set_min_size', () => Promise.reject('未授权的命令'));
    fitPopupWindow(card, bounds, 'ForceReminderPopup');
    await runFrames();
    expect(log).toHaveBeenCalledWith('[ForceReminderPopup]', '调整窗口大小失败:', '未授权的命令');
  });
});

describe('startPopupDrag', () => {
  let ipc: FakeIpc;
  const strip = document.createElement('div');
  const button = document.createElement('button');
  const iconInButton = document.createElement('span');
  button.append(iconInButton);
  strip.append(button);

  beforeEach(() => {
    ipc = new FakeIpc().install();
  });

  afterEach(() => {
    delete window.__QUORVELLA_IPC__;
  });

  const cases = [
    { name: 'primary button on the strip drags', button: 0, target: strip, drags: true },
    { name: 'secondary button does not', button: 2, target: strip, drags: false },
    { name: 'a press on a button does not', button: 0, target: button, drags: false },
    { name: 'a press inside a button does not', button: 0, target: iconInButton, drags: false },
  ];
  for (const c of cases) {
    it(c.name, () => {
      ipc.answers.set('plugin:window|start_dragging', () => null);
      startPopupDrag({ button: c.button, target: c.target });
      expect(ipc.calls.length).toBe(c.drags ? 1 : 0);
    });
  }

  it('ignores a refused drag', async () => {
    // FakeIpc refuses commands it has no answer for; an unhandled rejection would fail the run.
    startPopupDrag({ button: 0, target: strip });
    await Promise.resolve();
    expect(ipc.calls.map((c) => c.cmd)).toEqual(['plugin:window|start_dragging']);
  });
});
