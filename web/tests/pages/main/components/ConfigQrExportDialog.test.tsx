import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

afterEach(cleanup);

const drawn: { text: string; width: number }[] = [];
const failing = new Set<string>();
vi.mock('qrcode', () => ({
  default: {
    toCanvas: async (canvas: HTMLCanvasElement, text: string, options: { width: number }) => {
      if (failing.has(text)) throw new Error('too long');
      drawn.push({ text, width: options.width });
      canvas.width = options.width;
      canvas.height = options.width;
      canvas.style.width = `${options.width}px`;
    },
  },
}));

const { ConfigQrExportDialog } = await import('../../../../src/pages/main/components/ConfigQrExportDialog');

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
    expect(drawn.every((d) => d.width === 640)).toBe(true);
    const canvas = document.querySelector('canvas')!;
    expect([canvas.width, canvas.style.width, canvas.style.height]).toEqual([640, '320px', '320px']);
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

  it('closes from the close button and from 完成', async () => {
    const onClose = vi.fn();
    render(<ConfigQrExportDialog plan={plan(2)} onClose={onClose} />);
    fireEvent.click(screen.getByLabelText('关闭'));
    fireEvent.click(screen.getByText('完成'));
    expect(onClose).toHaveBeenCalledTimes(2);
  });
});
