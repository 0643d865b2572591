import { useCallback, useLayoutEffect, useState } from 'react';
import { useFittedFontSize, type ShortLevel } from './useFittedFontSize';

export interface SharedShortForm {
  level: ShortLevel;
  need: (id: string, level: ShortLevel) => void;
}

/** The short form the figures of one list share: the shortest any of them needs, so the list reads as one. */
export function useSharedShortForm(): SharedShortForm {
  // A map: an id can be a currency symbol, any text a station sent. A figure gone from the list needs 0, no short
  // form, as an id never seen does.
  const [needs, setNeeds] = useState<ReadonlyMap<string, ShortLevel>>(() => new Map());
  const need = useCallback(
    (id: string, level: ShortLevel) =>
      setNeeds((current) => ((current.get(id) ?? 0) === level ? current : new Map(current).set(id, level))),
    [],
  );
  return { level: Math.max(0, ...needs.values()) as ShortLevel, need };
}

/**
 * A figure of a list, fitted as `useFittedFontSize` fits it; one that needs a short form takes the list's, so no
 * figure in 万 with two decimals stands beside one with none.
 */
export function useListedFigure<T extends HTMLElement>(
  list: SharedShortForm,
  id: string,
  largest: number,
  text: string,
) {
  const figure = useFittedFontSize<T>(largest, text);
  const { need } = list;
  useLayoutEffect(() => {
    need(id, figure.level);
    return () => need(id, 0);
  }, [need, id, figure.level]);
  return { ref: figure.ref, level: figure.level > 0 ? (Math.max(figure.level, list.level) as ShortLevel) : 0 };
}
