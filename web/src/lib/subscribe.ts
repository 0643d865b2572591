import { listen, type BridgeEvent, type EventName, type EventPayload, type UnlistenFn } from './bridge';
import { logFailure } from './log-failure';

/** Listens to a program event; a refused registration is written to the console and stops nothing. */
export function subscribe<K extends EventName>(
  owner: string,
  event: K,
  handler: (event: BridgeEvent<EventPayload<K>>) => void,
): Promise<UnlistenFn> {
  return listen(event, handler).catch((error: unknown) => {
    logFailure(owner, `监听事件 ${event} 失败:`)(error);
    return () => {};
  });
}

/** Stops every subscription as soon as its registration has completed. */
export function stopAll(registrations: Promise<UnlistenFn>[]): void {
  for (const registration of registrations) void registration.then((stop) => stop());
}
