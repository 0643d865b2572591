import type { EventName, QuorvellaIpc } from '../src/lib/bridge';

export interface SentCall {
  cmd: string;
  args: unknown[];
}

type Answer = (args: object | undefined) => unknown;

/** Stands in for the shell's bootstrap: records what the pages send and answers from a table. */
export class FakeIpc implements QuorvellaIpc {
  label = 'main';
  calls: SentCall[] = [];
  answers = new Map<string, Answer>();
  private handlers = new Map<string, Set<(payload: unknown) => void>>();

  invoke(cmd: string, ...args: [object?]): Promise<unknown> {
    this.calls.push({ cmd, args });
    const answer = this.answers.get(cmd);
    if (!answer) return Promise.reject(`unknown command ${cmd}`);
    try {
      return Promise.resolve(answer(args[0]));
    } catch (error) {
      return Promise.reject(error);
    }
  }

  listen(event: string, handler: (payload: unknown) => void): () => void {
    const set = this.handlers.get(event) ?? new Set();
    this.handlers.set(event, set);
    set.add(handler);
    return () => set.delete(handler);
  }

  /**
   * Sends one of the program's events by its name in the event table. The payload stays open: tests send a part of
   * it where only the event's arrival counts, or what a faulty sender might.
   */
  emit(event: EventName, payload: unknown): void {
    for (const handler of this.handlers.get(event) ?? []) handler(payload);
  }

  /** How many handlers listen to one of the program's events, so that a misspelt name fails the type check. */
  listenerCount(event: EventName): number {
    return this.handlers.get(event)?.size ?? 0;
  }

  install(): this {
    window.__QUORVELLA_IPC__ = this;
    return this;
  }
}
