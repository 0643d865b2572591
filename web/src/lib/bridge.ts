// The pages' only way to the program and the window shell. The shell defines window.__QUORVELLA_IPC__ before any
// page script runs; nothing else in the pages may touch it.
import type { Commands, Events, WindowPosition } from '../generated/bridge';

export interface QuorvellaIpc {
  label: string;
  /** The system's name, when the shell gives one; the desktop shell gives none. */
  platform?: unknown;
  /** The maker's service origin of this build (scheme and host, no trailing slash). */
  serviceOrigin?: unknown;
  /** The DeepSeek platform's origin of this build, where DeepSeek accounts sign in. */
  deepseekPlatformOrigin?: unknown;
  /** An ArrayBuffer or typed array in place of the argument object goes as a bytes call. */
  invoke(cmd: string, args?: object | BytesPayload): Promise<unknown>;
  listen(event: string, handler: (payload: unknown) => void): () => void;
}

declare global {
  interface Window {
    __QUORVELLA_IPC__?: QuorvellaIpc;
  }
}

export type UnlistenFn = () => void;

export interface BridgeEvent<T> {
  event: string;
  payload: T;
}

export interface LogicalSize {
  width: number;
  height: number;
}

export interface DialogFilter {
  name: string;
  extensions: string[];
}

export type MessageKind = 'info' | 'warning' | 'error';

const missingBridgeMessage = '页面与程序的连接不可用';

// Every refusal reaches the page as the plain message text, whatever form the transport used.
export function bridgeErrorMessage(error: unknown): string {
  if (typeof error === 'string') return error;
  if (error instanceof Error) return error.message;
  return String(error);
}

function transport(): QuorvellaIpc {
  const ipc = typeof window === 'undefined' ? undefined : window.__QUORVELLA_IPC__;
  if (!ipc) throw new Error(missingBridgeMessage);
  return ipc;
}

/** The platform name the shell gives the page, or the empty text. */
export function shellPlatformName(): string {
  const platform = window.__QUORVELLA_IPC__?.platform;
  return typeof platform === 'string' ? platform : '';
}

/** The maker's service origin of this build as the shell gives it, or the empty text. */
export function serviceOrigin(): string {
  const origin = window.__QUORVELLA_IPC__?.serviceOrigin;
  return typeof origin === 'string' ? origin : '';
}

/** The DeepSeek platform's origin of this build as the shell gives it, or the empty text. */
export function deepseekPlatformOrigin(): string {
  const origin = window.__QUORVELLA_IPC__?.deepseekPlatformOrigin;
  return typeof origin === 'string' ? origin : '';
}

/** Raw bytes a page may pass in place of an argument object. */
export type BytesPayload = ArrayBuffer | ArrayBufferView;

export type EventName = keyof Events;
export type EventPayload<K extends EventName> = Events[K];

export type CommandName = keyof Commands;
export type CommandArgs<K extends CommandName> = Commands[K]['args'];
export type CommandAnswer<K extends CommandName> = Commands[K]['answer'];

/**
 * Runs a program command by its name, with the arguments the program reads for it (none for most) or raw bytes,
 * which the program refuses unless the command reads no arguments; resolves with its typed answer, rejects with
 * its message text.
 */
export function invoke<K extends CommandName>(
  cmd: K,
  ...args:
    | (Record<string, never> extends CommandArgs<K> ? [args?: CommandArgs<K>] : [args: CommandArgs<K>])
    | [bytes: BytesPayload]
): Promise<CommandAnswer<K>> {
  return call<CommandAnswer<K>>(cmd, args[0]);
}

/** Runs a program or shell command; resolves with its JSON answer, rejects with its message text. */
function call<T = unknown>(cmd: string, args?: object | BytesPayload): Promise<T> {
  try {
    const ipc = transport();
    const answer = args === undefined ? ipc.invoke(cmd) : ipc.invoke(cmd, args);
    return Promise.resolve(answer).then(
      (value) => value as T,
      (error: unknown) => Promise.reject(bridgeErrorMessage(error)),
    );
  } catch (error) {
    return Promise.reject(bridgeErrorMessage(error));
  }
}

/**
 * Subscribes to a program event by its name, its handler getting the event's payload; resolves with the function
 * that ends the subscription.
 */
export function listen<K extends EventName>(
  event: K,
  handler: (event: BridgeEvent<EventPayload<K>>) => void,
): Promise<UnlistenFn> {
  try {
    let stopped = false;
    // An event the transport had already queued when the page stopped listening is not delivered.
    const stop = transport().listen(event, (payload) => {
      if (!stopped) handler({ event, payload: payload as EventPayload<K> });
    });
    return Promise.resolve(() => {
      if (stopped) return;
      stopped = true;
      stop();
    });
  } catch (error) {
    return Promise.reject(bridgeErrorMessage(error));
  }
}

/** Operations on the window that shows this page. */
export const currentWindow = {
  startDragging: (): Promise<void> => call('plugin:window|start_dragging'),
  minimize: (): Promise<void> => call('plugin:window|minimize'),
  setSize: (size: LogicalSize): Promise<void> =>
    call('plugin:window|set_size', { width: size.width, height: size.height }),
  setMinSize: (size: LogicalSize | null): Promise<void> => call('plugin:window|set_min_size', { size: sizeArg(size) }),
  setMaxSize: (size: LogicalSize | null): Promise<void> => call('plugin:window|set_max_size', { size: sizeArg(size) }),
  onMoved: (handler: (event: BridgeEvent<WindowPosition>) => void): Promise<UnlistenFn> =>
    listen('window-moved', handler),
};

function sizeArg(size: LogicalSize | null): LogicalSize | null {
  return size === null ? null : { width: size.width, height: size.height };
}

export function getAppVersion(): Promise<string> {
  return call<string>('plugin:app|version');
}

/** Opens a link in the system's browser. */
export function openUrl(url: string): Promise<void> {
  return call('plugin:opener|open_url', { url });
}

export interface OpenDialogOptions {
  title?: string;
  filters?: DialogFilter[];
}

export interface SaveDialogOptions extends OpenDialogOptions {
  defaultPath?: string;
}

export interface MessageDialogOptions {
  title?: string;
  kind?: MessageKind;
  buttons?: 'ok' | 'okCancel';
  // Texts of the two buttons in place of the shell's own.
  okLabel?: string;
  cancelLabel?: string;
}

/** Asks the user for a file to read; null when the dialog was cancelled. */
export function openFileDialog(options: OpenDialogOptions = {}): Promise<string | null> {
  return call<string | null>('plugin:dialog|open', options);
}

/** Asks the user for a file to write; null when the dialog was cancelled. */
export function saveFileDialog(options: SaveDialogOptions = {}): Promise<string | null> {
  return call<string | null>('plugin:dialog|save', options);
}

/** Shows a message box; resolves true when the user pressed OK. */
export function messageDialog(message: string, options: MessageDialogOptions = {}): Promise<boolean> {
  return call<boolean>('plugin:dialog|message', { message, ...options });
}

/** Reads a file the user picked in a dialog during this run. */
export function readTextFile(path: string): Promise<string> {
  return call<string>('plugin:fs|read_text_file', { path });
}

/** Writes a file the user picked in a dialog during this run, replacing its contents. */
export function writeTextFile(path: string, contents: string): Promise<void> {
  return call('plugin:fs|write_text_file', { path, contents });
}

/** The shell's drag-region marking: spread on an element whose presses (outside its controls) move the window. */
export const dragRegion = { 'data-drag-region': '' } as const;
