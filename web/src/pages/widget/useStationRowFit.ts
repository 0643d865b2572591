import { useLayoutEffect, useRef, useState } from 'react';
import { fitStationRow, keptStart, ROW_SIZE_STEPS, sharedRowStep, type RowSizes } from './station-row-fit';
import { refitOnWidthChange } from './refit-on-width-change';
import { shorter, type ShortLevel } from './useFittedFontSize';

/**
 * A ref for the panel's station grid, whose rows (status dot, name, value; `data-row="station"` with the station's
 * id in `data-id`) all get the sizes at which every value shows beside its name's kept start; the answered set
 * holds, by row id, the shorter forms the values too wide even so take. Measured again when `text` changes and when the
 * grid's width changes.
 */
export function useStationRowFit<T extends HTMLElement>(text: string) {
  const ref = useRef<T>(null);
  // The forms found for the figures of `text`, so new figures start whole.
  const [found, setFound] = useState<{ text: string; levels: ReadonlyMap<string, ShortLevel> }>({
    text: '',
    levels: new Map(),
  });
  const levels = found.text === text ? found.levels : new Map<string, ShortLevel>();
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
      // The kept start measured in the name's own font, out of the row's flow.
      const probe = document.createElement('span');
      probe.className = name.className;
      probe.style.cssText = 'position: absolute; visibility: hidden; white-space: pre';
      probe.textContent = keptStart(name.textContent ?? '');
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
      const { step, tooWide } = sharedRowStep(all.map(rowStep));
      for (const row of all) apply(row, ROW_SIZE_STEPS[step]);
      const next = new Map(levels);
      for (const id of tooWide.map((i) => all[i].dataset.id ?? '')) next.set(id, shorter(levels.get(id) ?? 0));
      if ([...next].some(([id, level]) => levels.get(id) !== level)) setFound({ text, levels: next });
    };
    // A wider grid may hold the whole figures again.
    return refitOnWidthChange(grid, fit, () => (levels.size > 0 ? setFound({ text: '', levels: new Map() }) : fit()));
    // The levels are read as they were drawn with; they change only with `found`.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [text, found]);
  return { ref, levels };
}
