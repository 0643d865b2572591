import { createHash } from 'node:crypto';
import { act, cleanup, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { MachineTagCard, machineTag } from '../../../../src/pages/main/components/MachineTagCard';
import { FakeIpc } from '../../../fake-ipc';

afterEach(cleanup);

let ipc: FakeIpc;
beforeEach(() => {
  ipc = new FakeIpc().install();
});
afterEach(() => {
  delete window.__QUORVELLA_IPC__;
});

const tagOf = (id: string) => createHash('sha256').update(id, 'utf8').digest('hex').slice(0, 8).toUpperCase();

describe('machineTag', () => {
  it.each([
    ['machine-1', tagOf('machine-1')],
    ['  4c4c4544-0042-3510-8051-b4c04f4e4d32\n', tagOf('4c4c4544-0042-3510-8051-b4c04f4e4d32')],
    ['机器', tagOf('机器')],
    [' \t\n', ''],
    ['', ''],
  ])('of %j is %j', async (id, tag) => expect(await machineTag(id)).toBe(tag));
});

describe('MachineTagCard', () => {
  const shown = () => screen.getByTestId('machine-tag').textContent;

  it('shows the tag, never the identifier, once the command answers', async () => {
    let answer: (id: string) => void = () => {};
    ipc.answers.set('get_machine_uuid', () => new Promise<string>((resolve) => (answer = resolve)));
    const { container } = render(<MachineTagCard />);
    expect(shown()).toBe('计算中…');
    await act(async () => answer('secret-machine-id'));
    await waitFor(() => expect(shown()).toBe(tagOf('secret-machine-id')));
    expect(container.textContent).not.toContain('secret-machine-id');
    expect(ipc.calls.map((c) => c.cmd)).toEqual(['get_machine_uuid']);
  });

  it.each([
    ['a blank identifier', () => '   '],
    ['a refusal', () => Promise.reject('读取机器码失败: denied')],
  ])('shows 读取失败 for %s', async (_, answer) => {
    ipc.answers.set('get_machine_uuid', answer);
    render(<MachineTagCard />);
    await waitFor(() => expect(shown()).toBe('读取失败'));
  });

  it('works the tag out afresh each time it is shown', async () => {
    ipc.answers.set('get_machine_uuid', () => 'm');
    const first = render(<MachineTagCard />);
    await act(async () => {});
    first.unmount();
    render(<MachineTagCard />);
    await act(async () => {});
    expect(ipc.calls.map((c) => c.cmd)).toEqual(['get_machine_uuid', 'get_machine_uuid']);
  });
});
