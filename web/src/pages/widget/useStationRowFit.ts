import { useLayoutEffect, useRef, useState } from 'react';
import {
  fitStationRow,
  nextRowForms,
  ROW_SIZE_STEPS,
  sharedNameStep,
  UNCUT_ROWS,
  WHOLE_ROWS,
  type RowCuts,
  type RowForms,
  type RowSizes,
} from './station-row-fit';
import { figureWidth, partsBeforeCut } from './figure-measure';
import { refitOnWidthChange } from './refit-on-width-change';
import type { ShortLevel } from './useFittedFontSize';

/**
 * A ref for the panel's station grid, whose rows (status dot, name, value; `data-row="station"` with the station's
 * id in `data-id`) share their forms and sizes (see station-row-fit); `levelOf` answers the form a row's balance
 * takes and `cutAfterOf` the number of its parts drawn before a "…" (null for a balance drawn uncut). `balances`
 * holds the balances of the rows that show one, by id; `text` names what the rows show, and they are measured again
 * when it changes and when the grid's width changes.
 */
export function useStationRowFit<T extends HTMLElement>(text: string, balances: ReadonlyMap<string, number>) {
  const ref = useRef<T>(null);
  // The forms and cuts found for the rows of `text`, so new rows start whole.
  const [found, setFound] = useState<{ text: string; forms: RowForms; cuts: RowCuts }>({
    text: '',
    forms: WHOLE_ROWS,
    cuts: UNCUT_ROWS,
  });
  const current = found.text === text;
  const forms = current ? found.forms : WHOLE_ROWS;
  const cuts = current ? found.cuts : UNCUT_ROWS;
  useLayoutEffect(() => {
    const grid = ref.current;
    if (!grid) return;
    const rows = () => [...grid.querySelectorAll<HTMLElement>('[data-row="station"]')];
    const apply = (row: HTMLElement, sizes: RowSizes) => {
      (row.children[1] as HTMLElement).style.fontSize = `${sizes.name}px`;
      (row.lastElementChild as HTMLElement).style.fontSize = `${sizes.value}px`;
    };
    // The width of `shown` in the name's font at `px`, out of the row's flow.
    const nameWidth = (row: HTMLElement, shown: string, px: number) => {
      const probe = document.createElement('span');
      probe.className = row.children[1].className;
      probe.style.cssText = `position: absolute; visibility: hidden; white-space: pre; font-size: ${px}px`;
      probe.textContent = shown;
      row.append(probe);
      const width = probe.getBoundingClientRect().width;
      probe.remove();
      return width;
    };
    // The room the name and the balance share.
    const roomOf = (row: HTMLElement) => {
      const gap = parseFloat(getComputedStyle(row).columnGap) || 0;
      return row.getBoundingClientRect().right - row.children[1].getBoundingClientRect().left - gap;
    };
    const rowStep = (row: HTMLElement) => {
      const value = row.lastElementChild as HTMLElement;
      const shown = row.children[1].textContent ?? '';
      return fitStationRow(roomOf(row), (sizes) => {
        apply(row, sizes);
        return {
          value: Math.max(value.scrollWidth, value.getBoundingClientRect().width),
          name: nameWidth(row, shown, sizes.name),
        };
      });
    };
    // Parts before "…" of a balance that leaves its name less than its first character and the ellipsis, or null.
    const cutOf = (row: HTMLElement, namePx: number): number | null => {
      const value = row.lastElementChild as HTMLElement;
      const first = Array.from(row.children[1].textContent ?? '')[0] ?? '';
      const room = roomOf(row) - nameWidth(row, `${first}…`, namePx);
      return figureWidth(value) > room ? partsBeforeCut(value, room) : null;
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
        setFound({ text, forms: next, cuts: UNCUT_ROWS });
        return;
      }
      const step = ROW_SIZE_STEPS[sharedNameStep(steps)];
      for (const row of all) apply(row, step);
      // Cut once the forms are found; a cut balance keeps its cut until the rows or the width change.
      if (cuts !== UNCUT_ROWS) return;
      const nextCuts = new Map<string, number>();
      all.forEach((row, i) => {
        const id = drawn[i].id;
        const cut = steps[i] < 0 && drawn[i].balance !== null ? cutOf(row, step.name) : null;
        if (cut !== null) nextCuts.set(id, cut);
      });
      if (nextCuts.size > 0) setFound({ text, forms, cuts: nextCuts });
    };
    // A wider grid may hold the whole figures again.
    return refitOnWidthChange(grid, fit, () =>
      forms !== WHOLE_ROWS || cuts !== UNCUT_ROWS ? setFound({ text: '', forms: WHOLE_ROWS, cuts: UNCUT_ROWS }) : fit(),
    );
    // The forms and cuts are read as they were drawn with; they and `balances` change only with `found` and `text`.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [text, found]);
  const levelOf = (id: string): ShortLevel => forms.get(id) ?? 0;
  const cutAfterOf = (id: string): number | null => cuts.get(id) ?? null;
  return { ref, levelOf, cutAfterOf };
}
