import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { PageErrorBoundary } from '../../src/lib/PageErrorBoundary';
import { renderPage } from '../../src/lib/render-page';
import { FakeIpc } from '../fake-ipc';

const fault = new Error('point is undefined');
function Broken(): never {
  throw fault;
}

let errors: ReturnType<typeof vi.spyOn>;
beforeEach(() => {
  errors = vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => {
  cleanup();
  document.body.innerHTML = '';
  vi.restoreAllMocks();
});

describe('PageErrorBoundary', () => {
  it('draws the page while nothing throws', () => {
    render(
      <PageErrorBoundary page="root">
        <p>站点</p>
      </PageErrorBoundary>,
    );
    expect(screen.getByText('站点')).toBeTruthy();
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('replaces a page that throws with a message and a reload button, and logs the error', () => {
    const reload = vi.fn();
    vi.spyOn(window, 'location', 'get').mockReturnValue({ ...window.location, reload });
    render(
      <PageErrorBoundary page="widget-root">
        <Broken />
      </PageErrorBoundary>,
    );
    const alert = screen.getByRole('alert');
    expect(alert.textContent).toBe('页面出错了重新加载');
    // The frameless window can still be moved by its message.
    expect(alert.hasAttribute('data-drag-region')).toBe(true);
    expect(errors).toHaveBeenCalledWith('[widget-root] 页面出错:', fault, expect.any(String));
    fireEvent.click(screen.getByText('重新加载'));
    expect(reload).toHaveBeenCalledTimes(1);
  });

  it('moves the window from the message, not from its button', () => {
    const ipc = new FakeIpc().install();
    ipc.answers.set('plugin:window|start_dragging', () => null);
    render(
      <PageErrorBoundary page="update-root">
        <Broken />
      </PageErrorBoundary>,
    );
    fireEvent.mouseDown(screen.getByText('重新加载'), { button: 0 });
    expect(ipc.calls).toHaveLength(0);
    fireEvent.mouseDown(screen.getByText('页面出错了'), { button: 0 });
    expect(ipc.calls.map((c) => c.cmd)).toEqual(['plugin:window|start_dragging']);
  });

  it('stands at the root of every page the entries render', async () => {
    document.body.innerHTML = '<div id="low-balance-alert-root"></div>';
    await act(async () => renderPage('low-balance-alert-root', Broken));
    expect(document.getElementById('low-balance-alert-root')?.querySelector('[role="alert"]')?.textContent).toBe(
      '页面出错了重新加载',
    );
  });
});
