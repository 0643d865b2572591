import { Component, type ErrorInfo, type ReactNode } from 'react';
import { dragRegion } from './bridge';
import { startPopupDrag } from './popup-window';

interface PageErrorBoundaryProps {
  /** Names the page in the console message. */
  page: string;
  children: ReactNode;
}

/**
 * Catches an error thrown while the page draws, so the window never goes blank: it shows a short message and a
 * button that loads the page again (with its data). The windows have no frame, so the message also moves the window.
 */
export class PageErrorBoundary extends Component<PageErrorBoundaryProps, { failed: boolean }> {
  state = { failed: false };

  static getDerivedStateFromError() {
    return { failed: true };
  }

  componentDidCatch(error: unknown, info: ErrorInfo) {
    console.error(`[${this.props.page}] 页面出错:`, error, info.componentStack);
  }

  render() {
    if (!this.state.failed) return this.props.children;
    return (
      <div
        {...dragRegion}
        role="alert"
        onMouseDown={startPopupDrag}
        className="fixed inset-0 flex items-center justify-center p-1.5"
      >
        <div className="flex max-w-full flex-col items-center gap-2 rounded-2xl border border-gray-200 bg-white px-4 py-3 text-center shadow-lg">
          <p className="text-5 font-semibold text-gray-700">页面出错了</p>
          <button
            type="button"
            onClick={() => window.location.reload()}
            className="rounded-lg bg-primary-500 px-3 py-1 text-5 font-semibold text-white hover:bg-primary-600"
          >
            重新加载
          </button>
        </div>
      </div>
    );
  }
}
