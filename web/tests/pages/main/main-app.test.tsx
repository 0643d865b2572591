import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { MainApp } from '../../../src/pages/main/MainApp';
import { initialAppData, type AppData } from '../../../src/pages/main/data/types';
import { startsWindowDrag } from '../../../src/pages/main/components/AppHeader';
import { FakeIpc } from '../../fake-ipc';
import { snapshot, station } from './fixtures';
import { wholeText } from '../../whole-text';

let ipc: FakeIpc;
let data: AppData;
beforeEach(() => {
  data = {
    ...initialAppData(),
    stations: [station('a', { name: 'Alpha' }), station('b', { name: '' })],
    snapshots: [snapshot('a', { currentBalance: 12.5 })],
  };
  ipc = new FakeIpc().install();
  ipc.answers.set('get_app_data', () => data);
  ipc.answers.set('get_persistence_notice', () => null);
  vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

const title = () => document.querySelector('h1')?.textContent;
const flush = () => act(async () => {});
// The shown view's container: the last one, after the view just left while that one is still there.
const content = () => document.querySelector('main > div > div > div:last-child') as HTMLElement;
const painted = () => act(() => new Promise<void>((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0))));

describe('MainApp', { timeout: 30_000 }, () => {
  it('switches between the overview, a station, the settings and back, with the header title', async () => {
    render(<MainApp />);
    await flush();
    expect(title()).toBe('Quorvella');
    expect(content().className).toContain('animate-page-in-left');
    fireEvent.click(document.querySelector('[data-station-id="a"]') as HTMLElement);
    expect(title()).toBe('Alpha');
    expect(content().className).toContain('animate-page-in-right');
    expect(within(content()).getAllByText(wholeText('$12.50'), { selector: 'div' })[0]).toBeTruthy();

    fireEvent.click(screen.getByLabelText('设置'));
    expect(title()).toBe('偏好设置');
    fireEvent.click(screen.getByLabelText('返回'));
    expect(title()).toBe('Quorvella');

    fireEvent.click(document.querySelector('[data-station-id="b"]') as HTMLElement);
    expect(title()).toBe('');
    // The station goes away with a reload: the overview comes back under the page's own title.
    data = { ...data, stations: [data.stations[0]] };
    act(() => ipc.emit('settings-updated', data.settings));
    await flush();
    expect(title()).toBe('Quorvella');
  });

  it('keeps the view just left, hidden, until the next one is painted, and creates a view anew each time', async () => {
    render(<MainApp />);
    await flush();
    const firstCard = document.querySelector('[data-station-id="a"]') as HTMLElement;
    fireEvent.click(firstCard);
    const left = firstCard.closest('[aria-hidden]') as HTMLElement;
    expect(left.className).toContain('[content-visibility:hidden]');
    expect(left.nextElementSibling).toBe(content());
    // Back before that paint: the overview is drawn anew, not taken back from the one being left.
    fireEvent.click(screen.getByText('总览'));
    expect(content().querySelector('[data-station-id="a"]')).not.toBe(firstCard);
    await painted();
    expect(document.querySelectorAll('main > div > div > div')).toHaveLength(1);
    expect(firstCard.isConnected).toBe(false);
  });

  it('deletes the shown station and returns to the overview; pins through the settings', async () => {
    ipc.answers.set('delete_station', () => ({ ...data, stations: [data.stations[1]] }));
    ipc.answers.set('save_settings', (args) => ({
      ...data,
      settings: (args as { settings: AppData['settings'] }).settings,
    }));
    render(<MainApp />);
    await flush();
    fireEvent.click(document.querySelector('[data-station-id="a"]') as HTMLElement);
    fireEvent.click(screen.getByLabelText('删除'));
    await flush();
    expect(title()).toBe('Quorvella');
    expect(document.querySelector('[data-station-id="a"]')).toBeNull();

    fireEvent.click(screen.getByLabelText('取消置顶'));
    await flush();
    expect(ipc.calls.find((c) => c.cmd === 'save_settings')?.args[0]).toMatchObject({
      settings: { alwaysOnTop: false },
    });
    expect(screen.getByLabelText('窗口置顶')).toBeTruthy();
  });

  it("shows a sent review's own rating in its stars and label, not the emptied draft's", async () => {
    data.localStationReviews = [
      {
        stationId: 'a',
        stationName: 'Alpha',
        baseUrl: 'https://a.example',
        stationType: 'newapi',
        rating: 3,
        content: '稳定好用',
        submittedAt: 1_700_000_000,
      },
    ];
    render(<MainApp />);
    await flush();
    fireEvent.click(document.querySelector('[data-station-id="a"]') as HTMLElement);
    fireEvent.click(screen.getByLabelText('评价站点'));
    const stars = [...document.querySelectorAll('button[aria-label$="星）"]')];
    expect(stars.map((b) => b.querySelector('svg')?.classList.contains('fill-current'))).toEqual([
      true,
      true,
      true,
      false,
      false,
    ]);
    expect(stars.every((b) => (b as HTMLButtonElement).disabled)).toBe(true);
    expect(stars.at(-1)?.nextElementSibling?.textContent).toBe('人上人');
  });

  it('replays the entrance when the hidden window is shown again', async () => {
    render(<MainApp />);
    await flush();
    const card = document.querySelector('main > div') as HTMLElement;
    const removed = vi.spyOn(card.classList, 'remove');
    act(() => ipc.emit('main-window-shown', null));
    expect(removed).toHaveBeenCalledWith('animate-main-entrance');
    expect(card.classList.contains('animate-main-entrance')).toBe(true);
  });

  it('opens the form from the add tile, detects on leaving the address and closes with the cross', async () => {
    ipc.answers.set('detect_station_type', () => ({ stationType: 'newapi' }));
    render(<MainApp />);
    await flush();
    fireEvent.click(screen.getByText('添加中转站', { selector: 'button' }));
    expect(screen.getByText('添加中转站', { selector: 'h2' })).toBeTruthy();
    const address = screen.getByLabelText('地址 URL') as HTMLInputElement;
    fireEvent.change(address, { target: { value: 'Relay.Example/console' } });
    expect(screen.getByText('输入地址后会自动识别站点类型；识别成功后才会显示登录/凭证填写项。')).toBeTruthy();
    fireEvent.blur(address);
    await flush();
    expect(address.value).toBe('https://relay.example');
    expect(ipc.calls.at(-1)).toEqual({ cmd: 'detect_station_type', args: [{ baseUrl: 'https://relay.example' }] });
    const badge = () => (screen.getByText('识别结果').nextElementSibling as HTMLElement).textContent;
    expect(badge()).toBe('NewAPI');
    expect(screen.getByLabelText('登录账号')).toBeTruthy();
    fireEvent.change(address, { target: { value: 'https://relay.example/' } });
    expect(screen.queryByLabelText('登录账号')).toBeNull();
    expect(badge()).toBe('--');

    fireEvent.click(screen.getByText('服务商'));
    expect(screen.queryByLabelText('地址 URL')).toBeNull();
    expect(screen.getByLabelText('手机号/邮箱')).toBeTruthy();
    expect(screen.getByText('API Key / Token')).toBeTruthy();
    fireEvent.click(screen.getAllByLabelText('关闭')[1]);
    expect(screen.queryByText('添加中转站', { selector: 'h2' })).toBeNull();
  });

  it('holds the focus in the form while it is open and gives it back to the add tile on each way of closing', async () => {
    render(<MainApp />);
    await flush();
    const tile = screen.getByText('添加中转站', { selector: 'button' });
    const open = () => {
      tile.focus();
      fireEvent.click(tile);
      return screen.getByRole('dialog', { name: '添加中转站' });
    };
    const backdrop = (dialog: HTMLElement) => dialog.parentElement as HTMLElement;
    const ways: [string, (dialog: HTMLElement) => void][] = [
      ['Escape', () => fireEvent.keyDown(document.activeElement as HTMLElement, { key: 'Escape' })],
      ['the cross', (dialog) => fireEvent.click(within(dialog).getByLabelText('关闭'))],
      [
        'a click on the backdrop',
        (dialog) => {
          fireEvent.pointerDown(backdrop(dialog));
          fireEvent.click(backdrop(dialog));
        },
      ],
    ];
    for (const [way, close] of ways) {
      const dialog = open();
      expect(dialog.getAttribute('aria-modal')).toBe('true');
      expect(document.activeElement).toBe(screen.getByLabelText('地址 URL'));
      close(dialog);
      expect([way, screen.queryByRole('dialog')]).toEqual([way, null]);
      expect([way, document.activeElement]).toEqual([way, tile]);
    }
    // A press that began in the card and ended on the backdrop (a selection dragged out of a field) keeps it open.
    const dialog = open();
    fireEvent.pointerDown(screen.getByLabelText('地址 URL'));
    fireEvent.click(backdrop(dialog));
    expect(screen.getByRole('dialog')).toBe(dialog);
  });

  it('keeps an address of another scheme as typed, refused with the text of its check, until it is typed again', async () => {
    render(<MainApp />);
    await flush();
    fireEvent.click(screen.getByText('添加中转站', { selector: 'button' }));
    const address = screen.getByLabelText('地址 URL') as HTMLInputElement;
    fireEvent.change(address, { target: { value: 'ftp://files.example' } });
    fireEvent.blur(address);
    await flush();
    expect(address.value).toBe('ftp://files.example');
    const refusal = screen.getByRole('alert');
    expect(refusal.textContent).toBe('请输入合法的站点地址，仅支持 http 或 https 域名。');
    expect(address.getAttribute('aria-describedby')).toBe(refusal.id);
    expect(screen.queryByText('输入地址后会自动识别站点类型；识别成功后才会显示登录/凭证填写项。')).toBeNull();
    expect(ipc.calls.some((c) => c.cmd === 'detect_station_type')).toBe(false);
    fireEvent.change(address, { target: { value: 'ftp://files.example/' } });
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('takes the focus into the review view, goes back to the detail on Escape and to the review button', async () => {
    render(<MainApp />);
    await flush();
    fireEvent.click(document.querySelector('[data-station-id="a"]') as HTMLElement);
    await painted();
    const opener = screen.getByLabelText('评价站点');
    opener.focus();
    fireEvent.click(opener);
    await painted();
    expect(screen.getByRole('dialog', { name: '提交当前中转站评价' }).getAttribute('aria-modal')).toBe('true');
    expect(document.activeElement?.tagName).toBe('TEXTAREA');
    fireEvent.keyDown(document.activeElement as HTMLElement, { key: 'Escape' });
    expect(title()).toBe('Alpha');
    await painted();
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(document.activeElement).toBe(screen.getByLabelText('评价站点'));
  });

  it.each([
    [0, 'DIV', true],
    [1, 'DIV', false],
    [0, 'BUTTON', false],
    [0, 'INPUT', false],
    [0, 'TEXTAREA', false],
    [0, 'LABEL', false],
    [0, 'SPAN-IN-BUTTON', false],
  ])('a header press with button %d on %s moves the window: %s', (button, tag, moves) => {
    const target =
      tag === 'SPAN-IN-BUTTON'
        ? document.createElement('button').appendChild(document.createElement('span'))
        : document.createElement(tag);
    expect(startsWindowDrag(button, target)).toBe(moves);
  });
});
