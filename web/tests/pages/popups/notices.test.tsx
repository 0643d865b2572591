import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ForceReminderPopup } from '../../../src/pages/force-reminder/ForceReminderPopup';
import {
  alertView,
  formatAlertMoney,
  LowBalanceAlertPopup,
  type LowBalanceAlertPayload,
} from '../../../src/pages/low-balance-alert/LowBalanceAlertPopup';
import { SecurityNoticePopup } from '../../../src/pages/security-notice/SecurityNoticePopup';
import { FakeIpc } from '../../fake-ipc';
import { wholeText } from '../../whole-text';

let ipc: FakeIpc;
let frames: FrameRequestCallback[];

beforeEach(() => {
  ipc = new FakeIpc().install();
  for (const cmd of ['plugin:window|set_min_size', 'plugin:window|set_max_size', 'plugin:window|set_size']) {
    ipc.answers.set(cmd, () => null);
  }
  frames = [];
  vi.stubGlobal('requestAnimationFrame', (callback: FrameRequestCallback) => frames.push(callback));
  vi.stubGlobal('cancelAnimationFrame', () => {});
  vi.spyOn(console, 'error').mockImplementation(() => {});
});

afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
  delete window.__QUORVELLA_IPC__;
});

const settle = () => act(async () => {});
const fitHeights = async () => {
  await act(async () => {
    for (const frame of frames.splice(0)) frame(0);
  });
  return ipc.calls.filter((c) => c.cmd === 'plugin:window|set_size').map((c) => c.args[0]);
};

describe('formatAlertMoney', () => {
  // The currency is a run of its own: an override in it does not reach the amount.
  const cases: [number, string | undefined | null, string, string][] = [
    [3.2, '¥', '¥', '3.20'],
    [12.5, 'USD', 'USD', '12.50'],
    [-1.5, '$', '$', '-1.50'],
    [-0.004, '$', '$', '0.00'],
    [7, '', '', '7.00'],
    [7, undefined, '$', '7.00'],
    [0.005, 'CNY', 'CNY', '0.01'],
    [12.34, '\u202e$', '\u202e$', '12.34'],
    [1, 'US\r\n$', 'US  $', '1.00'],
  ];
  for (const [amount, currency, symbol, figure] of cases) {
    it(`${amount} ${JSON.stringify(currency)} → ${JSON.stringify(symbol)} ${figure}`, () =>
      expect(formatAlertMoney(amount, currency)).toBe(`\u2068${symbol}\u2069${figure}`));
  }
});

describe('alertView', () => {
  const items = (n: number) =>
    Array.from({ length: n }, (_, i) => ({
      stationId: `s${i}`,
      stationName: `站${i}`,
      currentBalance: i,
      threshold: 5,
    }));
  const cases: {
    name: string;
    payload: LowBalanceAlertPayload | null;
    rows: number;
    remainder: number;
    title: string;
  }[] = [
    {
      name: 'five of five',
      payload: { items: items(5), totalCount: 5 },
      rows: 3,
      remainder: 2,
      title: '5 个站点余额不足',
    },
    {
      name: 'two of four',
      payload: { items: items(2), totalCount: 4 },
      rows: 2,
      remainder: 2,
      title: '4 个站点余额不足',
    },
    { name: 'no totalCount', payload: { items: items(4) }, rows: 3, remainder: 1, title: '低余额提醒' },
    { name: 'nothing', payload: { items: [], totalCount: 0 }, rows: 0, remainder: 0, title: '低余额提醒' },
    {
      name: 'a total below the rows shown',
      payload: { items: items(3), totalCount: 1 },
      rows: 3,
      remainder: 0,
      title: '1 个站点余额不足',
    },
    { name: 'no payload', payload: null, rows: 0, remainder: 0, title: '低余额提醒' },
  ];
  for (const c of cases) {
    it(c.name, () => {
      const view = alertView(c.payload);
      expect([view.shown.length, view.remainder, view.title]).toEqual([c.rows, c.remainder, c.title]);
      expect(view.shown).toEqual((c.payload?.items ?? []).slice(0, 3));
    });
  }
});

describe('LowBalanceAlertPopup', () => {
  const payload: LowBalanceAlertPayload = {
    items: [
      { stationId: 'a', stationName: '', currentBalance: -1.5, threshold: 2, currency: '$' },
      { stationId: 'b', stationName: '<b>主站</b>', currentBalance: 3.2, threshold: 5, currency: '¥' },
    ],
    totalCount: 4,
  };

  beforeEach(() => {
    ipc.answers.set('get_low_balance_alert_payload', () => payload);
    ipc.answers.set('hide_low_balance_alert_window', () => null);
    ipc.answers.set('show_main_window', () => null);
  });

  it('lists the stations with their balances and thresholds, as text', async () => {
    render(<LowBalanceAlertPopup />);
    await settle();
    expect(screen.getByText('4 个站点余额不足')).toBeTruthy();
    expect(screen.getByText('未命名站点')).toBeTruthy();
    expect(screen.getByText('<b>主站</b>')).toBeTruthy();
    expect(document.querySelector('b')).toBeNull();
    expect(screen.getByText(wholeText('余额 $-1.50'))).toBeTruthy();
    expect(screen.getByText(wholeText('阈值 ¥5.00'))).toBeTruthy();
    expect(screen.getByText('还有 2 个站点未展开')).toBeTruthy();
    expect(screen.getAllByText('低余额')).toHaveLength(2);
  });

  it('closes by the cross and by 知道了, then shows its empty form', async () => {
    render(<LowBalanceAlertPopup />);
    await settle();
    fireEvent.click(screen.getByRole('button', { name: '关闭提醒' }));
    await settle();
    expect(screen.getByText('低余额提醒')).toBeTruthy();
    expect(screen.getByText('暂无低余额数据')).toBeTruthy();
    act(() => ipc.emit('low-balance-alert-data', payload));
    fireEvent.click(screen.getByRole('button', { name: '知道了' }));
    await settle();
    expect(screen.getByText('暂无低余额数据')).toBeTruthy();
    expect(ipc.calls.filter((c) => c.cmd === 'hide_low_balance_alert_window')).toHaveLength(2);
  });

  it('keeps the alert on screen when the hide is refused', async () => {
    ipc.answers.set('hide_low_balance_alert_window', () => Promise.reject('窗口不存在'));
    render(<LowBalanceAlertPopup />);
    await settle();
    fireEvent.click(screen.getByRole('button', { name: '知道了' }));
    await settle();
    expect(screen.getByText('4 个站点余额不足')).toBeTruthy();
    expect(console.error).toHaveBeenCalledWith('[LowBalanceAlertPopup]', '关闭提醒失败:', '窗口不存在');
  });

  it('hides the alert first and only then brings up the main window', async () => {
    let finishHide!: () => void;
    ipc.answers.set('hide_low_balance_alert_window', () => new Promise<null>((r) => (finishHide = () => r(null))));
    render(<LowBalanceAlertPopup />);
    await settle();
    fireEvent.click(screen.getByRole('button', { name: '打开主界面' }));
    await settle();
    expect(ipc.calls.map((c) => c.cmd)).not.toContain('show_main_window');
    await act(async () => finishHide());
    const order = ipc.calls.map((c) => c.cmd).filter((c) => c.endsWith('_window'));
    expect(order).toEqual(['hide_low_balance_alert_window', 'show_main_window']);
  });

  it('fits its window between 172 and 420 px, 360 px wide', async () => {
    render(<LowBalanceAlertPopup />);
    await settle();
    const card = document.querySelector('.max-w-\\[348px\\]')!;
    Object.defineProperty(card, 'scrollHeight', { configurable: true, value: 900 });
    expect((await fitHeights()).at(-1)).toEqual({ width: 360, height: 420 });
    Object.defineProperty(card, 'scrollHeight', { configurable: true, value: 20 });
    act(() => ipc.emit('low-balance-alert-data', { items: [], totalCount: 0 }));
    expect((await fitHeights()).at(-1)).toEqual({ width: 360, height: 172 });
  });
});

describe('ForceReminderPopup', () => {
  const reminder = { content: '第一行\n第二行  <i>x</i>', mode: 'once', type: 'danger', updatedAt: '2026-01-01' };

  beforeEach(() => {
    ipc.answers.set('get_force_reminder_payload', () => null);
    ipc.answers.set('acknowledge_force_reminder', () => null);
  });

  const content = () => document.querySelector('[data-reminder-content]')!;

  it('shows the reminder as sent, as text, with its theme', async () => {
    render(<ForceReminderPopup />);
    await settle();
    expect(content().textContent).toBe('暂无提醒内容');
    act(() => ipc.emit('force-reminder-data', reminder));
    expect(content().textContent).toBe(reminder.content);
    expect(content().querySelector('i')).toBeNull();
    expect(content().className).toContain('whitespace-pre-wrap');
    expect(content().className).toContain('select-text');
    expect(document.querySelector('svg[data-icon="bell-ring"]')!.getAttribute('class')).toBe('text-rose-600');
    expect(screen.getByText('启动提醒')).toBeTruthy();
    expect(screen.getByText('Reminder')).toBeTruthy();
  });

  const themes = [
    { type: 'warning', colour: 'text-amber-600' },
    { type: 'info', colour: 'text-blue-600' },
    { type: 'error', colour: 'text-blue-600' },
  ];
  for (const t of themes) {
    it(`type ${t.type} gives ${t.colour}`, async () => {
      ipc.answers.set('get_force_reminder_payload', () => ({ ...reminder, type: t.type }));
      render(<ForceReminderPopup />);
      await settle();
      expect(document.querySelector('svg[data-icon="bell-ring"]')!.getAttribute('class')).toBe(t.colour);
    });
  }

  it('clears after a successful acknowledgement and keeps the reminder when it fails', async () => {
    ipc.answers.set('get_force_reminder_payload', () => reminder);
    ipc.answers.set('acknowledge_force_reminder', () => Promise.reject('保存失败'));
    render(<ForceReminderPopup />);
    await settle();
    fireEvent.click(screen.getByRole('button', { name: '知道了' }));
    await settle();
    expect(content().textContent).toBe(reminder.content);
    expect(console.error).toHaveBeenCalledWith('[ForceReminderPopup]', '确认提醒失败:', '保存失败');

    ipc.answers.set('acknowledge_force_reminder', () => null);
    fireEvent.click(screen.getByRole('button', { name: '知道了' }));
    await settle();
    expect(content().textContent).toBe('暂无提醒内容');
  });

  it('puts the focus on 知道了 when shown, and Escape does not dismiss the reminder', async () => {
    ipc.answers.set('get_force_reminder_payload', () => reminder);
    render(<ForceReminderPopup />);
    await settle();
    const button = screen.getByRole('button', { name: '知道了' });
    expect(document.activeElement).toBe(button);
    fireEvent.keyDown(button, { key: 'Escape' });
    await settle();
    expect(ipc.calls.filter((c) => c.cmd === 'acknowledge_force_reminder')).toEqual([]);
    expect(content().textContent).toBe(reminder.content);
  });

  it('bounds the card and lets a long reminder scroll, so the button stays on the card', async () => {
    ipc.answers.set('get_force_reminder_payload', () => ({ ...reminder, content: '很长的提醒\n'.repeat(200) }));
    render(<ForceReminderPopup />);
    await settle();
    const card = content().closest('.animate-pop-in')!;
    expect(card.className).toContain('max-h-[544px]');
    expect(content().parentElement!.className).toContain('overflow-y-auto');
    expect(content().parentElement!.className).toContain('min-h-0');
    expect(card.contains(screen.getByRole('button', { name: '知道了' }))).toBe(true);
  });

  it('fits its window between 228 and 560 px, 420 px wide, again when the reminder changes', async () => {
    render(<ForceReminderPopup />);
    await settle();
    expect((await fitHeights()).at(-1)).toEqual({ width: 420, height: 228 });
    const card = content().closest('.animate-pop-in')!;
    Object.defineProperty(card, 'offsetHeight', { configurable: true, value: 700 });
    act(() => ipc.emit('force-reminder-data', reminder));
    expect((await fitHeights()).at(-1)).toEqual({ width: 420, height: 560 });
  });
});

describe('SecurityNoticePopup', () => {
  it('shows the three lines and acknowledges without changing the page', async () => {
    ipc.answers.set('acknowledge_security_notice', () => null);
    render(<SecurityNoticePopup />);
    expect(screen.getByText('数据安全提示')).toBeTruthy();
    expect(screen.getByText('Security Notice')).toBeTruthy();
    expect(document.querySelectorAll('li')).toHaveLength(3);
    expect(screen.getByText('数据使用当前设备的机器指纹加密，更换硬件设备后将无法解密原有数据。')).toBeTruthy();
    const before = document.body.innerHTML;
    fireEvent.click(screen.getByRole('button', { name: '我已知晓' }));
    await settle();
    expect(ipc.calls.map((c) => c.cmd)).toContain('acknowledge_security_notice');
    expect(document.body.innerHTML).toBe(before);
  });

  it('logs a refused acknowledgement and stays', async () => {
    ipc.answers.set('acknowledge_security_notice', () => Promise.reject('保存失败'));
    render(<SecurityNoticePopup />);
    fireEvent.click(screen.getByRole('button', { name: '我已知晓' }));
    await settle();
    expect(console.error).toHaveBeenCalledWith('[SecurityNoticePopup]', '确认数据安全提示失败:', '保存失败');
    expect(screen.getByRole('button', { name: '我已知晓' })).toBeTruthy();
  });

  it('is never lower than 300 px', async () => {
    render(<SecurityNoticePopup />);
    expect((await fitHeights()).at(-1)).toEqual({ width: 400, height: 300 });
  });
});
