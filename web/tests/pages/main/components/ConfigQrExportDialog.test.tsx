import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

afterEach(cleanup);

// Every frame is a version 23 code, 109 modules a side, as the full frames of a real export are.
const modules = 109;
const drawn: { text: string; scale: number }[] = [];
const failing = new Set<string>();
vi.mock('qrcode', () => ({
  default: {
    create: (text: string) => {
      if (failing.has(text)) throw new Error('too long');
      return { modules: { size: modules } };
    },
    toCanvas: async (canvas: HTMLCanvasElement, text: string, options: { scale: number; margin: number }) => {
      drawn.push({ text, scale: options.scale });
      canvas.width = (modules + 2 * options.margin) * options.scale;
      canvas.height = canvas.width;
      canvas.style.width = `${canvas.width}px`;
    },
  },
}));

const { ConfigQrExportDialog } = await import('../../../../src/pages/main/components/ConfigQrExportDialog');
const { qrModulePixels } = await import('../../../../src/pages/main/transfer/qr-render');

function plan(total: number, sessionId = 'ABCDEFGH') {
  const frames = Array.from({ length: total }, (_, i) => `QV1|${sessionId}|${i}|${total}|9|d|${i}`);
  return { sessionId, total, dataLen: 9, digest: 'd', frames };
}

beforeEach(() => {
  drawn.length = 0;
  failing.clear();
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

const progress = () => screen.getByTestId('qr-progress').textContent;
const step = async (ms: number) => act(async () => void vi.advanceTimersByTime(ms));

describe('qrModulePixels', () => {
  it.each([
    ['two pixels fit exactly', 113, 226, 1, 2],
    ['one pixel short of two', 113, 225, 1, 1],
    ['a box far too small still draws', 113, 50, 1, 1],
    ['a high-density screen', 113, 231, 2, 4],
    ['a fractional ratio', 113, 231, 1.25, 2],
    ['a short frame in a wide box', 37, 320, 1, 8],
  ])('%s', (_, modules, box, ratio, pixels) => {
    expect(qrModulePixels(modules, box, ratio)).toBe(pixels);
  });
});

describe('ConfigQrExportDialog', () => {
  it('advances a frame every 220 ms, wraps round, and draws each at the device pixel ratio', async () => {
    vi.spyOn(window, 'devicePixelRatio', 'get').mockReturnValue(2);
    render(<ConfigQrExportDialog plan={plan(3)} onClose={() => {}} />);
    await step(0);
    expect(progress()).toBe('第 1 / 3 帧 · 33%');
    await step(219);
    expect(progress()).toBe('第 1 / 3 帧 · 33%');
    await step(1);
    expect(progress()).toBe('第 2 / 3 帧 · 67%');
    await step(220);
    expect(progress()).toBe('第 3 / 3 帧 · 100%');
    await step(220);
    expect(progress()).toBe('第 1 / 3 帧 · 33%');
    expect(drawn.map((d) => d.text)).toEqual([0, 1, 2, 0].map((i) => plan(3).frames[i]));
    // Before any layout the box is 320 px: 640 device pixels hold 5 pixels a module of the 113 (quiet zone too).
    expect(drawn.every((d) => d.scale === 5)).toBe(true);
    const canvas = document.querySelector('canvas')!;
    expect([canvas.width, canvas.style.width, canvas.style.height]).toEqual([565, '282.5px', '282.5px']);
    expect(screen.getByText('会话 ABCDEFGH')).toBeTruthy();
  });

  it('shows a single frame without a timer at 100 %', async () => {
    render(<ConfigQrExportDialog plan={plan(1)} onClose={() => {}} />);
    await step(1000);
    expect(progress()).toBe('第 1 / 1 帧 · 100%');
    expect(drawn).toHaveLength(1);
  });

  it('freezes on pause, restarts at frame 1 without unpausing, and runs on when continued', async () => {
    render(<ConfigQrExportDialog plan={plan(4)} onClose={() => {}} />);
    await step(440);
    fireEvent.click(screen.getByText('暂停'));
    await step(1000);
    expect(progress()).toBe('第 3 / 4 帧 · 75%');
    fireEvent.click(screen.getByText('重新开始'));
    await step(1000);
    expect(progress()).toBe('第 1 / 4 帧 · 25%');
    fireEvent.click(screen.getByText('继续'));
    await step(220);
    expect(progress()).toBe('第 2 / 4 帧 · 50%');
  });

  it('starts a new plan from its first frame, running', async () => {
    const { rerender } = render(<ConfigQrExportDialog plan={plan(3)} onClose={() => {}} />);
    await step(220);
    fireEvent.click(screen.getByText('暂停'));
    rerender(<ConfigQrExportDialog plan={plan(5, 'ZZZZZZZZ')} onClose={() => {}} />);
    await step(0);
    expect(progress()).toBe('第 1 / 5 帧 · 20%');
    await step(220);
    expect(progress()).toBe('第 2 / 5 帧 · 40%');
  });

  it('logs a frame it cannot draw and goes on with the next', async () => {
    const logged = vi.spyOn(console, 'error').mockImplementation(() => {});
    const p = plan(2);
    failing.add(p.frames[0]);
    render(<ConfigQrExportDialog plan={p} onClose={() => {}} />);
    await step(220);
    expect(logged).toHaveBeenCalledWith('[ConfigQrExportDialog] QR render failed', expect.any(Error));
    expect(drawn.map((d) => d.text)).toEqual([p.frames[1]]);
  });

  it('fits the code into its box as the window narrows, a whole number of pixels a module', async () => {
    let width = 306; // the box at a 390 px wide window
    const observers: (() => void)[] = [];
    vi.stubGlobal(
      'ResizeObserver',
      class {
        constructor(private readonly callback: () => void) {
          observers.push(() => this.callback());
        }
        observe() {}
        disconnect() {}
      },
    );
    vi.spyOn(HTMLElement.prototype, 'clientWidth', 'get').mockImplementation(function (this: HTMLElement) {
      return this.dataset.qrBox === undefined ? 0 : width;
    });
    render(<ConfigQrExportDialog plan={plan(1)} onClose={() => {}} />);
    await step(0);
    const canvas = document.querySelector('canvas')!;
    expect([drawn.at(-1)!.scale, canvas.style.width]).toEqual([2, '226px']);
    width = 256; // the box at the window's 340 px minimum
    await act(async () => observers.forEach((o) => o()));
    expect([drawn.at(-1)!.scale, canvas.style.width]).toEqual([2, '226px']);
    width = 400;
    await act(async () => observers.forEach((o) => o()));
    expect([drawn.at(-1)!.scale, canvas.style.width]).toEqual([3, '339px']);
    vi.unstubAllGlobals();
  });

  it('starts on 完成 and closes from the close button, from 完成 and on Escape', async () => {
    const onClose = vi.fn();
    render(<ConfigQrExportDialog plan={plan(2)} onClose={onClose} />);
    expect(screen.getByRole('dialog', { name: '扫码导入到手机' })).toBeTruthy();
    expect(document.activeElement).toBe(screen.getByText('完成'));
    fireEvent.click(screen.getByLabelText('关闭'));
    fireEvent.click(screen.getByText('完成'));
    fireEvent.keyDown(document.activeElement as HTMLElement, { key: 'Escape' });
    expect(onClose).toHaveBeenCalledTimes(3);
  });
});
