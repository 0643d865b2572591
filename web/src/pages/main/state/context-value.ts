import { useRef } from 'react';

/** The named fields of a hook's result: a context's value keeps only what its readers draw or call. */
export function pick<T extends object, K extends keyof T>(source: T, keys: readonly K[]): Pick<T, K> {
  const picked = {} as Pick<T, K>;
  for (const key of keys) picked[key] = source[key];
  return picked;
}

/**
 * The value of the last render while every field is the same one as then, so that a provider that renders again
 * redraws only the readers of what changed.
 */
export function useSameWhileEqual<T extends object>(value: T): T {
  const last = useRef(value);
  const previous = last.current as Record<string, unknown>;
  const next = value as Record<string, unknown>;
  const keys = Object.keys(next);
  const same = keys.length === Object.keys(previous).length && keys.every((key) => Object.is(previous[key], next[key]));
  if (!same) last.current = value;
  return last.current;
}
