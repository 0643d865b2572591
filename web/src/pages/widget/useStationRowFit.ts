import { useLayoutEffect, useRef } from 'react';
import { fitStationRow, keptStart, type RowSizes } from './station-row-fit';
import { refitOnWidthChange } from './refit-on-width-change';

/**
 * A ref for a listed station's row (status dot, name, value) whose name and value get the sizes at which the value
 * shows whole beside the name's kept start. Measured again when `text` changes and when the row's width changes.
 */
export function useStationRowFit<T extends HTMLElement>(text: string) {
  const ref = useRef<T>(null);
  useLayoutEffect(() => {
    const row = ref.current;
    const name = row?.children[1];
    const value = row?.lastElementChild;
    if (!row || !(name instanceof HTMLElement) || !(value instanceof HTMLElement) || name === value) return;
    const fit = () => {
      // The kept start measured in the name's own font, out of the row's flow.
      const probe = document.createElement('span');
      probe.className = name.className;
      probe.style.cssText = 'position: absolute; visibility: hidden; white-space: pre';
      probe.textContent = keptStart(name.textContent ?? '');
      row.append(probe);
      const gap = parseFloat(getComputedStyle(row).columnGap) || 0;
      const room = row.getBoundingClientRect().right - name.getBoundingClientRect().left - gap;
      const widths = (sizes: RowSizes) => {
        name.style.fontSize = probe.style.fontSize = `${sizes.name}px`;
        value.style.fontSize = `${sizes.value}px`;
        return {
          value: Math.max(value.scrollWidth, value.getBoundingClientRect().width),
          name: probe.getBoundingClientRect().width,
        };
      };
      widths(fitStationRow(room, widths));
      probe.remove();
    };
    return refitOnWidthChange(row, fit);
  }, [text]);
  return ref;
}
