import type { ComponentType } from 'react';
import { createRoot } from 'react-dom/client';
import { PageErrorBoundary } from './PageErrorBoundary';

/** Renders a page's root component once into its root element, under the boundary that keeps the window usable. */
export function renderPage(rootId: string, Page: ComponentType): void {
  const element = document.getElementById(rootId);
  if (!element) throw new Error(`missing root element #${rootId}`);
  createRoot(element).render(
    <PageErrorBoundary page={rootId}>
      <Page />
    </PageErrorBoundary>,
  );
}
