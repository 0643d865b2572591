import { useEffect, useState } from 'react';
import { afterNextPaint } from '../../../lib/after-next-paint';

/**
 * How many of `total` items to draw while a long list is first filled: `first()` at once, then `step` more after
 * each painted frame, so the first screenful is painted before the rest is built. Once the whole list has been
 * drawn, every later length is drawn whole at once.
 */
export function useProgressiveCount(total: number, first: () => number, step: number): number {
  const [limit, setLimit] = useState(first);
  const filled = limit === Number.POSITIVE_INFINITY;
  useEffect(() => {
    if (filled || total === 0) return;
    if (limit >= total) {
      setLimit(Number.POSITIVE_INFINITY);
      return;
    }
    return afterNextPaint(() => setLimit((previous) => previous + step));
  }, [filled, limit, total, step]);
  return Math.min(total, limit);
}
