import { usePageClass } from '../../lib/page-class';

export function UpdatePopup() {
  usePageClass('update-page');
  return null;
}
