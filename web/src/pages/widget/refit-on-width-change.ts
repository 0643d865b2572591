/**
 * Runs `fit` now and, whenever `box` changes width, `refit` (by default `fit`) at the next frame: a fit changes the
 * box's type and so its height, which inside the observer's own callback would start another round of it.
 * Answers the clean-up of a layout effect.
 */
export function refitOnWidthChange(
  box: HTMLElement,
  fit: () => void,
  refit: () => void = fit,
): (() => void) | undefined {
  fit();
  if (typeof ResizeObserver === 'undefined') return;
  let width = box.clientWidth;
  let frame = 0;
  const observer = new ResizeObserver(() => {
    if (box.clientWidth === width) return;
    width = box.clientWidth;
    cancelAnimationFrame(frame);
    frame = requestAnimationFrame(refit);
  });
  observer.observe(box);
  return () => {
    observer.disconnect();
    cancelAnimationFrame(frame);
  };
}
