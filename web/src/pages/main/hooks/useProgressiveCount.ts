import { useEffect, useState } from 'react';

// After the next frame has been painted: a frame first, then a task after it. A hidden page draws no frames, so
// there the next step only waits for a task.
function afterNextPaint(run: () => void): () => void {
  if (typeof requestAnimationFrame !== 'function' || document.hidden) {
    const timer = setTimeout(run, 16);
    return () => clearTimeout(timer);
  }
  let timer: ReturnType<typeof setTimeout> | undefined;
  const frame = requestAnimationFrame(() => {
    timer = setTimeout(run, 0);
  });
  return () => {
    cancelAnimationFrame(frame);
    clearTimeout(timer);
  };
}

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
