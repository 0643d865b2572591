import { usePageClass } from '../../lib/page-class';

export function WidgetApp() {
  usePageClass('widget-page');
  return null;
}
