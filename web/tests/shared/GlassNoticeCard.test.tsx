import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { GlassNoticeCard, resolveNoticeTheme } from '../../src/shared/GlassNoticeCard';

describe('resolveNoticeTheme', () => {
  const cases = [
    { name: 'warning', colour: 'text-amber-600' },
    { name: 'danger', colour: 'text-rose-600' },
    { name: 'info', colour: 'text-blue-600' },
    { name: 'Warning', colour: 'text-blue-600' },
    { name: ' danger', colour: 'text-blue-600' },
    { name: undefined, colour: 'text-blue-600' },
    { name: null, colour: 'text-blue-600' },
  ];
  for (const c of cases) {
    it(`${JSON.stringify(c.name)} gives ${c.colour}`, () => {
      expect(resolveNoticeTheme(c.name).icon).toBe(c.colour);
    });
  }
});

describe('GlassNoticeCard', () => {
  afterEach(cleanup);

  it('shows the eyebrow, title, content and footer, with the default width', () => {
    const ref = { current: null as HTMLDivElement | null };
    render(
      <GlassNoticeCard
        cardRef={ref}
        eyebrow="Reminder"
        title="启动提醒"
        icon={<i data-testid="icon" />}
        footer={<button>知道了</button>}
      >
        内容
      </GlassNoticeCard>,
    );
    expect(ref.current?.className).toContain('max-w-[408px]');
    expect(screen.getByText('Reminder')).toBeTruthy();
    expect(screen.getByText('启动提醒')).toBeTruthy();
    expect(screen.getByText('内容')).toBeTruthy();
    expect(screen.getByRole('button', { name: '知道了' })).toBeTruthy();
    expect(screen.getByTestId('icon')).toBeTruthy();
  });

  it('has no footer row without a footer, and hands strip presses to onDrag', () => {
    const onDrag = vi.fn();
    const { container } = render(
      <GlassNoticeCard eyebrow="Update" title="t" icon={null} themeName="danger" onDrag={onDrag}>
        c
      </GlassNoticeCard>,
    );
    expect(container.querySelector('.border-t')).toBeNull();
    const strip = container.querySelector('[data-drag-region]')!;
    fireEvent.mouseDown(strip, { button: 0 });
    expect(onDrag).toHaveBeenCalledTimes(1);
  });
});
