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

  const cardStop = (id: string) =>
    document.querySelector(`[data-station-id="${id}"] [data-card-focus]`) as HTMLElement | null;

  it('puts the focus on the heading of an opened station, and back on its card, by 总览 and by Escape', async () => {
    render(<MainApp />);
    await flush();
    const ways: [string, () => void][] = [
      ['总览', () => fireEvent.click(screen.getByText('总览'))],
      ['Escape', () => fireEvent.keyDown(document.activeElement as HTMLElement, { key: 'Escape' })],
    ];
    for (const [way, back] of ways) {
      const stop = cardStop('b') as HTMLElement;
      stop.focus();
      fireEvent.click(stop);
      await painted();
      expect([way, document.activeElement]).toEqual([way, document.querySelector('h1')]);
      back();
      await painted();
      expect([way, title(), document.activeElement]).toEqual([way, 'Quorvella', cardStop('b')]);
    }
  });

  it('leaves the detail on Escape only when no dialog above it takes the key', async () => {
    render(<MainApp />);
    await flush();
    fireEvent.click(document.querySelector('[data-station-id="a"]') as HTMLElement);
    await painted();
    fireEvent.click(screen.getByLabelText('编辑'));
    expect(screen.getByRole('dialog', { name: '编辑中转站' })).toBeTruthy();
    fireEvent.keyDown(document.activeElement as HTMLElement, { key: 'Escape' });
    await painted();
    expect([screen.queryByRole('dialog'), title()]).toEqual([null, 'Alpha']);
    fireEvent.keyDown(document.activeElement as HTMLElement, { key: 'Escape' });
    await painted();
    expect(title()).toBe('Quorvella');
  });

  it('goes back from the settings on Escape, with the focus on their button', async () => {
    render(<MainApp />);
    await flush();
    fireEvent.click(screen.getByLabelText('设置'));
    await painted();
    expect(title()).toBe('偏好设置');
    (screen.getByText('导出配置', { selector: 'button' }) as HTMLElement).focus();
    fireEvent.keyDown(document.activeElement as HTMLElement, { key: 'Escape' });
    await painted();
    expect(title()).toBe('Quorvella');
    expect(document.activeElement).toBe(screen.getByLabelText('设置'));
  });

  // After a delete the card that took the station's place has the focus: the next one, the last one when the
  // deleted station was last, and the add tile when none is left.
  it('puts the focus after a delete on the card in its place, or on the add tile', async () => {
    data = { ...data, stations: [station('a'), station('b'), station('c')] };
    ipc.answers.set('delete_station', (args) => {
      const id = (args as { id: string }).id;
      data = { ...data, stations: data.stations.filter((s) => s.id !== id) };
      return data;
    });
    render(<MainApp />);
    await flush();
    const deletes: [string, () => HTMLElement | null][] = [
      ['b', () => cardStop('c')],
      ['c', () => cardStop('a')],
      ['a', () => screen.getByText('添加中转站', { selector: 'button' })],
    ];
    for (const [id, next] of deletes) {
      fireEvent.click(document.querySelector(`[data-station-id="${id}"]`) as HTMLElement);
      await painted();
      fireEvent.click(screen.getByLabelText('删除'));
      await flush();
      await painted();
      expect([id, document.activeElement]).toEqual([id, next()]);
    }
  });

  it('shows the typed station again after each way of closing the add form, until it is saved', async () => {
    ipc.answers.set('detect_station_type', () => ({ stationType: 'newapi' }));
    ipc.answers.set('add_station', () => data);
    ipc.answers.set('refresh_station', () => data);
    render(<MainApp />);
    await flush();
    const tile = screen.getByText('添加中转站', { selector: 'button' });
    fireEvent.click(tile);
    const address = screen.getByLabelText('地址 URL') as HTMLInputElement;
    fireEvent.change(address, { target: { value: 'relay.example' } });
    fireEvent.blur(address);
    await flush();
    fireEvent.change(screen.getByLabelText('登录账号'), { target: { value: 'me' } });
    const backdrop = () => screen.getByRole('dialog').parentElement as HTMLElement;
    const ways: [string, () => void][] = [
      ['Escape', () => fireEvent.keyDown(document.activeElement as HTMLElement, { key: 'Escape' })],
      ['the cross', () => fireEvent.click(within(screen.getByRole('dialog')).getByLabelText('关闭'))],
      [
        'a click on the backdrop',
        () => {
          fireEvent.pointerDown(backdrop());
          fireEvent.click(backdrop());
        },
      ],
    ];
    for (const [way, close] of ways) {
      close();
      expect([way, screen.queryByRole('dialog')]).toEqual([way, null]);
      fireEvent.click(tile);
      const shown = [
        (screen.getByLabelText('地址 URL') as HTMLInputElement).value,
        (screen.getByText('识别结果').nextElementSibling as HTMLElement).textContent,
        (screen.getByLabelText('登录账号') as HTMLInputElement).value,
      ];
      expect([way, shown]).toEqual([way, ['https://relay.example', 'NewAPI', 'me']]);
    }
    // An edit in between leaves it as it was.
    fireEvent.click(within(screen.getByRole('dialog')).getByLabelText('关闭'));
    fireEvent.click(document.querySelector('[data-station-id="a"]') as HTMLElement);
    await painted();
    fireEvent.click(screen.getByLabelText('编辑'));
    fireEvent.click(within(screen.getByRole('dialog')).getByLabelText('关闭'));
    fireEvent.click(screen.getByText('总览'));
    await painted();
    fireEvent.click(screen.getByText('添加中转站', { selector: 'button' }));
    expect((screen.getByLabelText('登录账号') as HTMLInputElement).value).toBe('me');

    fireEvent.change(screen.getByLabelText('登录密码'), { target: { value: 'pw' } });
    fireEvent.click(screen.getByText('登录并开始监控'));
    await flush();
    expect(screen.queryByRole('dialog')).toBeNull();
    fireEvent.click(screen.getByText('添加中转站', { selector: 'button' }));
    expect((screen.getByLabelText('地址 URL') as HTMLInputElement).value).toBe('');
  });

  it('saves on Enter in each field once the save button can be pressed, and not before', async () => {
    ipc.answers.set('detect_station_type', () => ({ stationType: 'newapi' }));
    ipc.answers.set('add_station', () => Promise.reject('登录失败'));
    render(<MainApp />);
    await flush();
    fireEvent.click(screen.getByText('添加中转站', { selector: 'button' }));
    const address = screen.getByLabelText('地址 URL') as HTMLInputElement;
    fireEvent.change(address, { target: { value: 'relay.example' } });
    const adds = () => ipc.calls.filter((c) => c.cmd === 'add_station').length;
    fireEvent.keyDown(address, { key: 'Enter' });
    fireEvent.blur(address);
    await flush();
    fireEvent.change(screen.getByLabelText('登录账号'), { target: { value: 'me' } });
    fireEvent.keyDown(screen.getByLabelText('登录账号'), { key: 'Enter' });
    await flush();
    expect(adds()).toBe(0);
    fireEvent.change(screen.getByLabelText('登录密码'), { target: { value: 'pw' } });
    const fields = ['地址 URL', '登录账号', '登录密码', '低余额阈值', '变动阈值'];
    for (const [i, label] of fields.entries()) {
      fireEvent.keyDown(screen.getByLabelText(label), { key: 'Enter' });
      await flush();
      expect([label, adds()]).toEqual([label, i + 1]);
    }
    // The refusal keeps the form and what was typed.
    expect(screen.getByText('登录失败')).toBeTruthy();
    fireEvent.click(screen.getByText('手动凭证'));
    fireEvent.change(screen.getByLabelText('new-api-user'), { target: { value: '7' } });
    fireEvent.change(screen.getByLabelText('Cookie'), { target: { value: 'session=x' } });
    fireEvent.keyDown(screen.getByLabelText('Cookie'), { key: 'Enter', shiftKey: true });
    await flush();
    expect(adds()).toBe(fields.length);
    fireEvent.keyDown(screen.getByLabelText('Cookie'), { key: 'Enter' });
    await flush();
    expect(adds()).toBe(fields.length + 1);
  });

  it('moves the focus from the field after the address to the sign-in fields the detection shows', async () => {
    ipc.answers.set('detect_station_type', () => ({ stationType: 'sub2api' }));
    render(<MainApp />);
    await flush();
    fireEvent.click(screen.getByText('添加中转站', { selector: 'button' }));
    const address = screen.getByLabelText('地址 URL') as HTMLInputElement;
    fireEvent.change(address, { target: { value: 'relay.example' } });
    // Tab: the focus is on the next field when the address is left.
    const next = screen.getByLabelText('低余额阈值');
    next.focus();
    fireEvent.blur(address, { relatedTarget: next });
    await flush();
    expect(document.activeElement).toBe(screen.getByLabelText('登录邮箱'));
    // Shift+Tab out of the address: the focus stays before it.
    fireEvent.change(address, { target: { value: 'relay.example/' } });
    const before = screen.getByText('服务商');
    before.focus();
    fireEvent.blur(address, { relatedTarget: before });
    await flush();
    expect(document.activeElement).toBe(before);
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
