import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  currentWindow,
  getAppVersion,
  invoke,
  listen,
  messageDialog,
  openFileDialog,
  openUrl,
  readTextFile,
  saveFileDialog,
  writeTextFile,
} from '../../src/lib/bridge';
import { FakeIpc } from '../fake-ipc';

let ipc: FakeIpc;

beforeEach(() => {
  ipc = new FakeIpc().install();
});

afterEach(() => {
  delete window.__QUORVELLA_IPC__;
});

describe('commands sent through the bridge', () => {
  const filters = [{ name: '配置文件', extensions: ['json'] }];
  const cases: {
    name: string;
    call: () => Promise<unknown>;
    cmd: string;
    args: unknown[];
    answer: unknown;
  }[] = [
    {
      name: 'program command without arguments',
      call: () => invoke('get_app_data'),
      cmd: 'get_app_data',
      args: [],
      answer: { stations: [] },
    },
    {
      name: 'program command with arguments',
      call: () => invoke('refresh_station', { id: 's1' }),
      cmd: 'refresh_station',
      args: [{ id: 's1' }],
      answer: { stations: [{ id: 's1' }] },
    },
    {
      name: 'program command with raw bytes, passed on as they are',
      call: () => invoke('delete_station', new Uint8Array([1, 2, 255])),
      cmd: 'delete_station',
      args: [new Uint8Array([1, 2, 255])],
      answer: null,
    },
    {
      name: 'start dragging',
      call: () => currentWindow.startDragging(),
      cmd: 'plugin:window|start_dragging',
      args: [],
      answer: null,
    },
    { name: 'minimize', call: () => currentWindow.minimize(), cmd: 'plugin:window|minimize', args: [], answer: null },
    {
      name: 'set size',
      call: () => currentWindow.setSize({ width: 420, height: 261 }),
      cmd: 'plugin:window|set_size',
      args: [{ width: 420, height: 261 }],
      answer: null,
    },
    {
      name: 'set minimum size',
      call: () => currentWindow.setMinSize({ width: 146, height: 86 }),
      cmd: 'plugin:window|set_min_size',
      args: [{ size: { width: 146, height: 86 } }],
      answer: null,
    },
    {
      name: 'clear minimum size',
      call: () => currentWindow.setMinSize(null),
      cmd: 'plugin:window|set_min_size',
      args: [{ size: null }],
      answer: null,
    },
    {
      name: 'set maximum size',
      call: () => currentWindow.setMaxSize({ width: 320, height: 340 }),
      cmd: 'plugin:window|set_max_size',
      args: [{ size: { width: 320, height: 340 } }],
      answer: null,
    },
    { name: 'app version', call: () => getAppVersion(), cmd: 'plugin:app|version', args: [], answer: '0.3.24' },
    {
      name: 'open link',
      call: () => openUrl('https://example.com/a'),
      cmd: 'plugin:opener|open_url',
      args: [{ url: 'https://example.com/a' }],
      answer: null,
    },
    {
      name: 'open dialog',
      call: () => openFileDialog({ title: '导入配置', filters }),
      cmd: 'plugin:dialog|open',
      args: [{ title: '导入配置', filters }],
      answer: '/home/u/a.json',
    },
    {
      name: 'open dialog cancelled',
      call: () => openFileDialog(),
      cmd: 'plugin:dialog|open',
      args: [{}],
      answer: null,
    },
    {
      name: 'save dialog',
      call: () => saveFileDialog({ title: '导出配置', defaultPath: 'quorvella.json', filters }),
      cmd: 'plugin:dialog|save',
      args: [{ title: '导出配置', defaultPath: 'quorvella.json', filters }],
      answer: '/home/u/quorvella.json',
    },
    {
      name: 'message box with options',
      call: () => messageDialog('导入失败：坏文件', { title: '导入失败', kind: 'error', buttons: 'okCancel' }),
      cmd: 'plugin:dialog|message',
      args: [{ message: '导入失败：坏文件', title: '导入失败', kind: 'error', buttons: 'okCancel' }],
      answer: false,
    },
    {
      name: 'message box alone',
      call: () => messageDialog('完成'),
      cmd: 'plugin:dialog|message',
      args: [{ message: '完成' }],
      answer: true,
    },
    {
      name: 'read text file',
      call: () => readTextFile('/home/u/a.json'),
      cmd: 'plugin:fs|read_text_file',
      args: [{ path: '/home/u/a.json' }],
      answer: '{"a":1}',
    },
    {
      name: 'write text file',
      call: () => writeTextFile('/home/u/b.json', '{}'),
      cmd: 'plugin:fs|write_text_file',
      args: [{ path: '/home/u/b.json', contents: '{}' }],
      answer: null,
    },
  ];

  for (const c of cases) {
    it(c.name, async () => {
      ipc.answers.set(c.cmd, () => c.answer);
      await expect(c.call()).resolves.toEqual(c.answer);
      expect(ipc.calls).toEqual([{ cmd: c.cmd, args: c.args }]);
    });
  }
});

describe('refusals reach the page as message text', () => {
  const cases: { name: string; setUp: () => void; message: string }[] = [
    {
      name: 'a rejected string passes unchanged',
      setUp: () => ipc.answers.set('plugin:fs|read_text_file', () => Promise.reject('路径未经对话框选择')),
      message: '路径未经对话框选择',
    },
    {
      name: 'an Error gives its message',
      setUp: () => ipc.answers.set('plugin:fs|read_text_file', () => Promise.reject(new Error('通道已关闭'))),
      message: '通道已关闭',
    },
    {
      name: 'a transport that throws at once',
      setUp: () => {
        ipc.invoke = () => {
          throw new TypeError('Converting circular structure to JSON');
        };
      },
      message: 'Converting circular structure to JSON',
    },
    { name: 'no transport at all', setUp: () => delete window.__QUORVELLA_IPC__, message: '页面与程序的连接不可用' },
  ];

  for (const c of cases) {
    it(c.name, async () => {
      c.setUp();
      await expect(readTextFile('/tmp/x')).rejects.toBe(c.message);
    });
  }

  it('listening without a transport rejects instead of throwing', async () => {
    delete window.__QUORVELLA_IPC__;
    await expect(listen('stations-changed', () => {})).rejects.toBe('页面与程序的连接不可用');
  });
});

describe('events', () => {
  it('delivers the payload of its own event until stopped', async () => {
    const handler = vi.fn();
    const stop = await listen('snapshot-updated', handler);
    ipc.emit('snapshot-updated', { stationId: 's1' });
    ipc.emit('stations-changed', null);
    expect(handler.mock.calls).toEqual([[{ event: 'snapshot-updated', payload: { stationId: 's1' } }]]);

    stop();
    ipc.emit('snapshot-updated', { stationId: 's2' });
    expect(handler).toHaveBeenCalledTimes(1);
    expect(ipc.listenerCount('snapshot-updated')).toBe(0);
  });

  it('stops the transport subscription once and passes on nothing after it', async () => {
    // A transport that keeps delivering after its stop function ran, as a queued event would.
    let deliver: (payload: unknown) => void = () => {};
    const rawStop = vi.fn();
    ipc.listen = (_event, handler) => {
      deliver = handler;
      return rawStop;
    };
    const handler = vi.fn();
    const stop = await listen('settings-updated', handler);
    deliver({ opacity: 0.9 });
    stop();
    stop();
    deliver({ opacity: 0.5 });
    expect(rawStop).toHaveBeenCalledTimes(1);
    expect(handler.mock.calls).toEqual([[{ event: 'settings-updated', payload: { opacity: 0.9 } }]]);
  });

  it('follows the window moves of its own window', async () => {
    const handler = vi.fn();
    const stop = await currentWindow.onMoved(handler);
    ipc.emit('window-moved', { x: 20, y: 100 });
    stop();
    ipc.emit('window-moved', { x: 30, y: 100 });
    expect(handler.mock.calls).toEqual([[{ event: 'window-moved', payload: { x: 20, y: 100 } }]]);
  });
});
