import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { memo, type FunctionComponent, type MemoExoticComponent } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { initialAppData, type AppData } from '../../../src/pages/main/data/types';
import { FakeIpc } from '../../fake-ipc';
import { snapshot, station } from './fixtures';

// Each drawn component of the page counts its renders: the page's state is split by concern so that a change
// redraws the views that show it, not the page.
const renders = new Map<string, number>();

function counted(module: Record<string, unknown>, name: string) {
  const component = module[name] as FunctionComponent | MemoExoticComponent<FunctionComponent>;
  const count = () => renders.set(name, (renders.get(name) ?? 0) + 1);
  if (typeof component === 'function')
    return {
      ...module,
      [name]: (props: object) => {
        count();
        return component(props);
      },
    };
  const inner = (component as unknown as { type: FunctionComponent }).type;
  return {
    ...module,
    [name]: memo((props: object) => {
      count();
      return inner(props);
    }),
  };
}

vi.mock('../../../src/pages/main/components/AppHeader', async (o) => counted(await o(), 'AppHeader'));
vi.mock('../../../src/pages/main/components/StationCard', async (o) => counted(await o(), 'StationCard'));
vi.mock('../../../src/pages/main/views/Overview', async (o) => counted(await o(), 'Overview'));
vi.mock('../../../src/pages/main/views/SettingsView', async (o) => counted(await o(), 'SettingsView'));
vi.mock('../../../src/pages/main/views/StationFormDialog', async (o) => counted(await o(), 'StationFormDialog'));
vi.mock('../../../src/pages/main/views/StationReviewView', async (o) => counted(await o(), 'StationReviewView'));

const { MainApp } = await import('../../../src/pages/main/MainApp');

let ipc: FakeIpc;
let data: AppData;
beforeEach(() => {
  data = {
    ...initialAppData(),
    stations: [station('a'), station('b'), station('c')],
    snapshots: [snapshot('a'), snapshot('b'), snapshot('c')],
  };
  ipc = new FakeIpc().install();
  // Every answer is a new copy, as the bridge's are.
  const answer = () => JSON.parse(JSON.stringify(data)) as AppData;
  ipc.answers.set('get_app_data', answer);
  ipc.answers.set('get_persistence_notice', () => null);
  ipc.answers.set('get_machine_uuid', () => 'machine-1');
  ipc.answers.set('save_settings', (args) => {
    data = { ...data, settings: (args as { settings: AppData['settings'] }).settings };
    return answer();
  });
  vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

const flush = () => act(async () => {});
const painted = () => act(() => new Promise<void>((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0))));
const click = (label: string) => fireEvent.click(screen.getByLabelText(label));

const cases: { name: string; before: () => void; change: () => void; redrawn: Record<string, number> }[] = [
  {
    name: 'pinning the window from the overview',
    before: () => {},
    change: () => click('取消置顶'),
    redrawn: { AppHeader: 1 },
  },
  {
    name: 'a new snapshot of one station',
    before: () => {},
    change: () => ipc.emit('snapshot-updated', snapshot('b', { currentBalance: 99 })),
    redrawn: { AppHeader: 1, Overview: 1, StationCard: 1 },
  },
  {
    name: 'typing in the station form',
    before: () => fireEvent.click(screen.getByText('添加中转站', { selector: 'button' })),
    change: () => fireEvent.change(screen.getByLabelText('地址 URL'), { target: { value: 'relay' } }),
    redrawn: { StationFormDialog: 1 },
  },
  {
    name: 'a switch in the settings',
    before: () => click('设置'),
    change: () => click('低余额弹窗'),
    redrawn: { AppHeader: 1, SettingsView: 1 },
  },
  {
    name: 'typing a review',
    before: () => {
      fireEvent.click(document.querySelector('[data-station-id="a"]') as HTMLElement);
      fireEvent.click(screen.getByText('去评价'));
    },
    change: () => fireEvent.change(screen.getByRole('textbox'), { target: { value: '稳定' } }),
    redrawn: { StationReviewView: 1 },
  },
];

describe('MainApp redraws', { timeout: 30_000 }, () => {
  it.each(cases)('only what shows $name', async ({ before, change, redrawn }) => {
    render(<MainApp />);
    await flush();
    before();
    await painted();
    await flush();
    renders.clear();
    act(change);
    await flush();
    expect(Object.fromEntries(renders)).toEqual(redrawn);
  });
});
