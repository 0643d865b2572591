import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useEffect, useState, type ReactNode } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { defaultButton, useModalDialog } from '../../../../src/pages/main/hooks/useModalDialog';

afterEach(cleanup);

function Dialog({ title, onEscape, children }: { title: string; onEscape: () => void; children: ReactNode }) {
  const dialogProps = useModalDialog<HTMLDivElement>(title, onEscape);
  return (
    <div {...dialogProps}>
      <h2>{title}</h2>
      {children}
    </div>
  );
}

// A page with the button that opens the dialog, and a button after it that the focus must not reach.
function Page({ content, onEscape = () => {} }: { content: ReactNode; onEscape?: () => void }) {
  const [open, setOpen] = useState(false);
  return (
    <>
      <button type="button" onClick={() => setOpen(true)}>
        打开
      </button>
      {open && (
        <Dialog title="对话框" onEscape={onEscape}>
          {content}
          <button type="button" onClick={() => setOpen(false)}>
            关闭
          </button>
        </Dialog>
      )}
      <button type="button">外面</button>
    </>
  );
}

function openWith(content: ReactNode, onEscape?: () => void) {
  render(<Page content={content} onEscape={onEscape} />);
  const opener = screen.getByText('打开');
  opener.focus();
  fireEvent.click(opener);
  return { opener, dialog: screen.getByRole('dialog') };
}

// A button by its text, any other element by its tag.
const focused = () => {
  const element = document.activeElement;
  return element?.tagName === 'BUTTON' ? element.textContent : element?.tagName;
};
const tab = (shiftKey = false) => fireEvent.keyDown(document.activeElement ?? document.body, { key: 'Tab', shiftKey });

describe('useModalDialog', () => {
  it('names the dialog by its title and marks it modal', () => {
    const { dialog } = openWith(null);
    expect(screen.getByRole('dialog', { name: '对话框' })).toBe(dialog);
    expect(dialog.getAttribute('aria-modal')).toBe('true');
  });

  it.each([
    [
      'its first field',
      <>
        <button type="button">前</button>
        <input aria-label="字段" disabled />
        <textarea defaultValue="字段二" />
      </>,
      'TEXTAREA',
    ],
    [
      'its default button without a field',
      <>
        <button type="button">取消</button>
        <button type="button" {...defaultButton}>
          确定
        </button>
      </>,
      '确定',
    ],
    [
      'its first button when the default one is disabled',
      <>
        <button type="button">取消</button>
        <button type="button" disabled {...defaultButton}>
          确定
        </button>
      </>,
      '取消',
    ],
  ])('moves the focus in on opening: %s', (_, content, expected) => {
    openWith(content);
    expect(focused()).toBe(expected);
  });

  it.each([
    ['Tab on the last stop goes to the first', '关闭', false, '甲', true],
    ['Shift+Tab on the first stop goes to the last', '甲', true, '关闭', true],
    ['Tab inside is left to the engine', '甲', false, '甲', false],
    ['Tab from outside comes back to the first', '外面', false, '甲', true],
    ['Shift+Tab from outside comes back to the last', '外面', true, '关闭', true],
  ])('%s', (_, from, shiftKey, to, handled) => {
    openWith(
      <>
        <button type="button">甲</button>
        <button type="button" disabled>
          停用
        </button>
        <button type="button">乙</button>
      </>,
    );
    screen.getByText(from).focus();
    const event = new KeyboardEvent('keydown', { key: 'Tab', shiftKey, bubbles: true, cancelable: true });
    act(() => void document.activeElement?.dispatchEvent(event));
    expect(focused()).toBe(to);
    expect(event.defaultPrevented).toBe(handled);
  });

  it('keeps the focus on the dialog itself when it has no stop', () => {
    function Bare() {
      const dialogProps = useModalDialog<HTMLDivElement>('空', () => {});
      return <div {...dialogProps}>只有文字</div>;
    }
    render(<Bare />);
    const dialog = screen.getByRole('dialog');
    expect(document.activeElement).toBe(dialog);
    tab();
    expect(document.activeElement).toBe(dialog);
  });

  it('does what its cancel does on Escape, not while a text is being composed', () => {
    const onEscape = vi.fn();
    openWith(<input aria-label="字段" />, onEscape);
    fireEvent.keyDown(document.activeElement as HTMLElement, { key: 'Escape', isComposing: true });
    expect(onEscape).not.toHaveBeenCalled();
    fireEvent.keyDown(document.activeElement as HTMLElement, { key: 'Escape' });
    expect(onEscape).toHaveBeenCalledTimes(1);
  });

  it('leaves the keyboard to the newest of two open dialogs', () => {
    const first = vi.fn();
    const second = vi.fn();
    render(
      <>
        <Dialog title="一" onEscape={first}>
          <button type="button">一号</button>
        </Dialog>
        <Dialog title="二" onEscape={second}>
          <button type="button">二号</button>
        </Dialog>
      </>,
    );
    expect(focused()).toBe('二号');
    fireEvent.keyDown(document.activeElement as HTMLElement, { key: 'Escape' });
    expect([first.mock.calls.length, second.mock.calls.length]).toEqual([0, 1]);
    tab();
    expect(focused()).toBe('二号');
  });

  it('gives the focus back to its opener on closing', () => {
    const { opener } = openWith(<input aria-label="字段" />);
    expect(focused()).toBe('INPUT');
    fireEvent.click(screen.getByText('关闭'));
    expect(document.activeElement).toBe(opener);
  });

  // A flow of prompts whose opener is disabled while it runs, as a transfer's button is.
  it('sends the next dialog of a flow back to the opener that was disabled when the last one closed', () => {
    function Flow() {
      const [step, setStep] = useState(0);
      return (
        <>
          <button type="button" disabled={step > 0 && step < 3} onClick={() => setStep(1)}>
            开始
          </button>
          {step === 1 && (
            <Dialog title="第一步" onEscape={() => {}}>
              <button type="button" onClick={() => setStep(2)}>
                下一步
              </button>
            </Dialog>
          )}
          {step === 2 && (
            <Dialog title="第二步" onEscape={() => {}}>
              <button type="button" onClick={() => setStep(3)}>
                完成
              </button>
            </Dialog>
          )}
        </>
      );
    }
    render(<Flow />);
    const start = screen.getByText('开始');
    start.focus();
    fireEvent.click(start);
    fireEvent.click(screen.getByText('下一步'));
    expect(document.activeElement).not.toBe(start);
    fireEvent.click(screen.getByText('完成'));
    expect(document.activeElement).toBe(start);
  });

  // The main page keeps the view it leaves until the next one is painted, then drops it; coming back draws it anew.
  // A transfer cancelled at its prompt: its button stays disabled until the flow has ended, a few awaits later.
  it('gives the focus back to an opener that is enabled again just after the dialog closes', async () => {
    function Cancelled() {
      const [open, setOpen] = useState(false);
      const [busy, setBusy] = useState(false);
      const cancel = () => {
        setOpen(false);
        void Promise.resolve()
          .then(() => undefined)
          .then(() => setBusy(false));
      };
      return (
        <>
          <button
            type="button"
            disabled={busy}
            onClick={() => {
              setOpen(true);
              setBusy(true);
            }}
          >
            导出
          </button>
          {open && (
            <Dialog title="确认" onEscape={cancel}>
              <button type="button">继续</button>
            </Dialog>
          )}
        </>
      );
    }
    render(<Cancelled />);
    const opener = screen.getByText('导出');
    opener.focus();
    fireEvent.click(opener);
    expect(focused()).toBe('继续');
    fireEvent.keyDown(document.activeElement as HTMLElement, { key: 'Escape' });
    await act(() => new Promise((resolve) => setTimeout(resolve, 0)));
    expect(document.activeElement).toBe(opener);
  });

  it('gives the focus to the same control of a view drawn anew when its opener is gone', async () => {
    function Views() {
      const [view, setView] = useState<'detail' | 'review'>('detail');
      const [drawn, setDrawn] = useState(0);
      const [leaving, setLeaving] = useState(false);
      useEffect(() => {
        if (!leaving) return;
        const timer = setTimeout(() => setLeaving(false), 0);
        return () => clearTimeout(timer);
      }, [leaving]);
      const detail = (
        <div key={`detail-${drawn}`}>
          <button type="button" aria-label="刷新" />
          <button
            type="button"
            aria-label="评价站点"
            onClick={() => {
              setView('review');
              setLeaving(true);
            }}
          />
        </div>
      );
      return (
        <>
          {(view === 'detail' || leaving) && detail}
          {view === 'review' && (
            <Dialog
              title="评价"
              onEscape={() => {
                setView('detail');
                setDrawn((n) => n + 1);
              }}
            >
              <button type="button">返回</button>
            </Dialog>
          )}
        </>
      );
    }
    render(<Views />);
    const opener = screen.getByLabelText('评价站点');
    opener.focus();
    fireEvent.click(opener);
    await act(() => new Promise((resolve) => setTimeout(resolve, 0)));
    expect(opener.isConnected).toBe(false);
    expect(focused()).toBe('返回');
    fireEvent.keyDown(document.activeElement as HTMLElement, { key: 'Escape' });
    const again = screen.getByLabelText('评价站点');
    expect(again).not.toBe(opener);
    expect(document.activeElement).toBe(again);
  });
});
