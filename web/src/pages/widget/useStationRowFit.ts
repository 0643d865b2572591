import { useLayoutEffect, useRef, useState } from 'react';
import {
  fitStationRow,
  nextRowForms,
  ROW_SIZE_STEPS,
  sharedNameStep,
  WHOLE_ROWS,
  type RowForms,
  type RowSizes,
} from './station-row-fit';
import { refitOnWidthChange } from './refit-on-width-change';
import type { ShortLevel } from './useFittedFontSize';

/**
 * A ref for the panel's station grid, whose rows (status dot, name, value; `data-row="station"` with the station's
 * id in `data-id`) share their forms and sizes (see station-row-fit); `levelOf` answers the form a row's balance
 * takes. `balances` holds the balances of the rows that show one, by id; `text` names what the rows show, and they
 * are measured again when it changes and when the grid's width changes.
 */
export function useStationRowFit<T extends HTMLElement>(text: string, balances: ReadonlyMap<string, number>) {
  const ref = useRef<T>(null);
  // The forms found for the rows of `text`, so new rows start whole.
  const [found, setFound] = useState<{ text: string; forms: RowForms }>({ text: '', forms: WHOLE_ROWS });
  const forms = found.text === text ? found.forms : WHOLE_ROWS;
  useLayoutEffect(() => {
    const grid = ref.current;
    if (!grid) return;
    const rows = () => [...grid.querySelectorAll<HTMLElement>('[data-row="station"]')];
    const apply = (row: HTMLElement, sizes: RowSizes) => {
      (row.children[1] as HTMLElement).style.fontSize = `${sizes.name}px`;
      (row.lastElementChild as HTMLElement).style.fontSize = `${sizes.value}px`;
    };
    const rowStep = (row: HTMLElement) => {
      const name = row.children[1] as HTMLElement;
      const value = row.lastElementChild as HTMLElement;
      // The shown name's whole width in its own font, out of the row's flow.
      const probe = document.createElement('span');
      probe.className = name.className;
      probe.style.cssText = 'position: absolute; visibility: hidden; white-space: pre';
      probe.textContent = name.textContent;
      row.append(probe);
      const gap = parseFloat(getComputedStyle(row).columnGap) || 0;
      const room = row.getBoundingClientRect().right - name.getBoundingClientRect().left - gap;
      const step = fitStationRow(room, (sizes) => {
        apply(row, sizes);
        probe.style.fontSize = `${sizes.name}px`;
        return {
          value: Math.max(value.scrollWidth, value.getBoundingClientRect().width),
          name: probe.getBoundingClientRect().width,
        };
      });
      probe.remove();
      return step;
    };
    const fit = () => {
      const all = rows();
      const steps = all.map(rowStep);
      const drawn = all.map((row, i) => {
        const id = row.dataset.id ?? '';
        return { id, fits: steps[i] === 0, balance: balances.get(id) ?? null };
      });
      const next = nextRowForms(forms, drawn);
      if (next) {
        setFound({ text, forms: next });
        return;
      }
      const step = ROW_SIZE_STEPS[sharedNameStep(steps)];
      for (const row of all) apply(row, step);
    };
    // A wider grid may hold the whole figures again.
    return refitOnWidthChange(grid, fit, () =>
      forms !== WHOLE_ROWS ? setFound({ text: '', forms: WHOLE_ROWS }) : fit(),
    );
    // The forms are read as they were drawn with; they and `balances` change only with `found` and `text`.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [text, found]);
  const levelOf = (id: string): ShortLevel => forms.get(id) ?? 0;
  return { ref, levelOf };
}
