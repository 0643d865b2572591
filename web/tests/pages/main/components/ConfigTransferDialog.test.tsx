import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { ConfigTransferDialog } from '../../../../src/pages/main/components/ConfigTransferDialog';
import type { ConfigTransferDialogState } from '../../../../src/pages/main/transfer/useConfigTransfer';

afterEach(cleanup);

const keyDialog: ConfigTransferDialogState = {
  mode: 'key',
  title: '设置导出 key',
  message: '请输入用于导出配置的 6 位英文数字混合密钥。',
  confirmLabel: '下一步',
  cancelLabel: '取消',
  keyValue: 'AB1',
  placeholder: '请输入 6 位密钥',
  hint: '仅支持 6 位英文数字混合密钥，输入后会自动转成大写。',
};

function renderDialog(dialog: ConfigTransferDialogState) {
  const handlers = { onChange: vi.fn(), onConfirm: vi.fn(), onCancel: vi.fn() };
  const view = render(<ConfigTransferDialog dialog={dialog} {...handlers} />);
  return { ...view, ...handlers };
}

describe('ConfigTransferDialog in key mode', () => {
  it('shows the typed characters in six boxes and marks the next one', () => {
    renderDialog(keyDialog);
    const boxes = [...document.querySelectorAll('[data-key-box]')];
    expect(boxes.map((b) => b.textContent)).toEqual(['A', 'B', '1', '', '', '']);
    expect(boxes.map((b) => b.className.includes('ring-2'))).toEqual([false, false, false, true, false, false]);
  });

  it('keeps the last box marked once six are typed', () => {
    renderDialog({ ...keyDialog, keyValue: 'AB12CD' });
    const boxes = [...document.querySelectorAll('[data-key-box]')];
    expect(boxes.map((b) => b.className.includes('ring-2'))).toEqual([false, false, false, false, false, true]);
  });

  it('focuses the hidden field, reports each change and confirms on Enter', () => {
    const { onChange, onConfirm } = renderDialog(keyDialog);
    const field = screen.getByLabelText('请输入 6 位密钥') as HTMLInputElement;
    expect(document.activeElement).toBe(field);
    expect(['maxlength', 'autocapitalize', 'autocorrect', 'spellcheck'].map((a) => field.getAttribute(a))).toEqual([
      '6',
      'characters',
      'off',
      'false',
    ]);
    fireEvent.change(field, { target: { value: 'ab12' } });
    expect(onChange).toHaveBeenCalledWith('ab12');
    fireEvent.keyDown(field, { key: 'Enter' });
    expect(onConfirm).toHaveBeenCalledTimes(1);
  });

  it('shows the hint and the error', () => {
    renderDialog({ ...keyDialog, error: '请输入 6 位英文数字密钥。' });
    expect(screen.getByText(keyDialog.hint!)).toBeTruthy();
    expect(screen.getByRole('alert').textContent).toBe('请输入 6 位英文数字密钥。');
  });
});

describe('ConfigTransferDialog in confirm mode', () => {
  it('shows only the message and the two buttons', () => {
    const { onConfirm, onCancel } = renderDialog({
      mode: 'confirm',
      title: '确认操作',
      message: '第一行\n\n第二行',
      confirmLabel: '继续导入',
      cancelLabel: '取消',
      keyValue: '',
    });
    expect(screen.queryByRole('textbox')).toBeNull();
    expect(screen.getByText(/第一行/).className).toContain('whitespace-pre-line');
    fireEvent.keyDown(screen.getByRole('dialog'), { key: 'Enter' });
    expect(onConfirm).not.toHaveBeenCalled();
    fireEvent.click(screen.getByText('继续导入'));
    fireEvent.click(screen.getByText('取消'));
    expect([onConfirm.mock.calls.length, onCancel.mock.calls.length]).toEqual([1, 1]);
  });
});

describe('ConfigTransferDialog and the keyboard', () => {
  const confirm: ConfigTransferDialogState = {
    mode: 'confirm',
    title: '确认操作',
    message: '导出配置前需要输入 6 位英文数字混合密钥对内容加密。',
    confirmLabel: '继续导出',
    cancelLabel: '取消',
    keyValue: '',
  };
  // Its first stop: the key field, else the cancel button.
  it.each([
    ['a confirmation', confirm, '继续导出', '取消'],
    ['a key prompt', keyDialog, 'INPUT', 'INPUT'],
  ])('names %s by its title, starts on its default, holds Tab and cancels on Escape', (_, dialog, start, first) => {
    const { onCancel, onConfirm } = renderDialog(dialog);
    expect(screen.getByRole('dialog', { name: dialog.title })).toBeTruthy();
    const active = () => {
      const element = document.activeElement as HTMLElement;
      return element.tagName === 'INPUT' ? 'INPUT' : element.textContent;
    };
    expect(active()).toBe(start);
    screen.getByText(dialog.confirmLabel).focus();
    fireEvent.keyDown(document.activeElement as HTMLElement, { key: 'Tab' });
    expect(active()).toBe(first);
    fireEvent.keyDown(document.activeElement as HTMLElement, { key: 'Escape' });
    expect([onCancel.mock.calls.length, onConfirm.mock.calls.length]).toEqual([1, 0]);
  });
});
