// The keyboard of the main page's modal dialogs: the focus moves in when one opens, Tab and Shift+Tab go round
// inside it, Escape does what its cancel does, and on closing the focus goes back to what opened it.
import { useEffect, useRef } from 'react';

const stopSelector = [
  'a[href]',
  'button:not([disabled])',
  'input:not([disabled]):not([type="hidden"])',
  'select:not([disabled])',
  'textarea:not([disabled])',
  '[tabindex]:not([tabindex="-1"])',
].join(',');
const fieldSelector = 'input:not([disabled]):not([type="hidden"]), select:not([disabled]), textarea:not([disabled])';
/** Marks the button a dialog without fields starts on. */
export const defaultButton = { 'data-dialog-default': '' };

// The dialogs open now, the newest last: only the newest answers the keyboard.
const openDialogs: HTMLElement[] = [];
// Where the last dialog to close sent the focus. A prompt that closes while its opener is disabled (the transfer it
// belongs to goes on) leaves the focus on nothing; the next dialog of that flow then goes back there.
let lastOpener: HTMLElement | null = null;

/** Whether a modal dialog is open: it answers the keyboard, not the view beneath it. */
export function dialogOpen(): boolean {
  return openDialogs.length > 0;
}

function focusStops(dialog: HTMLElement): HTMLElement[] {
  return [...dialog.querySelectorAll<HTMLElement>(stopSelector)];
}

/** Where the focus starts: the first field, else the default button, else the first focus stop, else the dialog. */
export function initialFocus(dialog: HTMLElement): HTMLElement {
  return (
    dialog.querySelector<HTMLElement>(fieldSelector) ??
    dialog.querySelector<HTMLElement>('[data-dialog-default]:not([disabled])') ??
    focusStops(dialog)[0] ??
    dialog
  );
}

// A view drawn anew (the detail after the review view) holds a new copy of its opener: the control of the same kind
// and the same name stands in for it.
function stillThere(opener: HTMLElement): HTMLElement | null {
  if (opener.isConnected) return opener;
  const name = (element: Element) => `${element.getAttribute('aria-label') ?? ''}\n${element.textContent ?? ''}`;
  return (
    [...document.querySelectorAll<HTMLElement>(opener.tagName)].find((element) => name(element) === name(opener)) ??
    null
  );
}

// An opener disabled while its flow runs (a transfer after its prompt) takes the focus back once the flow enables it
// again, unless the focus has found another place by then.
function giveBackWhenEnabled(target: HTMLElement) {
  const stop = () => {
    observer.disconnect();
    document.removeEventListener('focusin', stop);
  };
  const observer = new MutationObserver(() => {
    if (target.matches(':disabled')) return;
    stop();
    if (document.activeElement === null || document.activeElement === document.body) target.focus();
  });
  observer.observe(target, { attributes: true, attributeFilter: ['disabled'] });
  document.addEventListener('focusin', stop);
}

function openerOf(dialog: HTMLElement): HTMLElement | null {
  const active = document.activeElement;
  if (active instanceof HTMLElement && active !== document.body && !dialog.contains(active)) return active;
  return lastOpener?.isConnected ? lastOpener : null;
}

/**
 * Binds a modal dialog, named by its title, to the keyboard for as long as the calling component is mounted: spread
 * the answer on the dialog's element.
 */
export function useModalDialog<T extends HTMLElement>(title: string, onEscape: () => void) {
  const ref = useRef<T>(null);
  const escape = useRef(onEscape);
  escape.current = onEscape;

  useEffect(() => {
    const dialog = ref.current;
    if (!dialog) return;
    const opener = openerOf(dialog);
    openDialogs.push(dialog);
    initialFocus(dialog).focus();

    const onKeyDown = (event: KeyboardEvent) => {
      if (openDialogs[openDialogs.length - 1] !== dialog || event.defaultPrevented) return;
      if (event.key === 'Escape') {
        if (event.isComposing) return;
        event.preventDefault();
        escape.current();
        return;
      }
      if (event.key !== 'Tab' || event.altKey || event.ctrlKey || event.metaKey) return;
      const stops = focusStops(dialog);
      const at = stops.indexOf(document.activeElement as HTMLElement);
      const edge = event.shiftKey ? 0 : stops.length - 1;
      // Inside, away from the edge, the engine moves the focus as it would anyway.
      if (at !== -1 && at !== edge) return;
      event.preventDefault();
      (stops[event.shiftKey ? stops.length - 1 : 0] ?? dialog).focus();
    };
    document.addEventListener('keydown', onKeyDown);
    return () => {
      document.removeEventListener('keydown', onKeyDown);
      openDialogs.splice(openDialogs.indexOf(dialog), 1);
      lastOpener = opener;
      const target = opener && stillThere(opener);
      if (!target) return;
      target.focus();
      if (document.activeElement !== target) giveBackWhenEnabled(target);
    };
  }, []);

  return { ref, role: 'dialog', 'aria-modal': true, 'aria-label': title, tabIndex: -1 } as const;
}
