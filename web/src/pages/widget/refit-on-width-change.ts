/** Runs `fit` now and again whenever `box` changes width; answers the clean-up of a layout effect. */
export function refitOnWidthChange(box: HTMLElement, fit: () => void): (() => void) | undefined {
  fit();
  if (typeof ResizeObserver === 'undefined') return;
  let width = box.clientWidth;
  const observer = new ResizeObserver(() => {
    if (box.clientWidth === width) return;
    width = box.clientWidth;
    fit();
  });
  observer.observe(box);
  return () => observer.disconnect();
}
