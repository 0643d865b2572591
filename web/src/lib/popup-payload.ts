import { useCallback, useEffect, useRef, useState } from 'react';
import type { EventName, EventPayload } from './bridge';
import { logFailure } from './log-failure';
import { stopAll, subscribe } from './subscribe';

/**
 * The payload a pop-up shows: asked for once at mount and replaced by every event that brings a new one. An
 * answer to the request that arrives after such an event, or after the page changed the payload itself, is
 * older than what the page shows and is dropped.
 */
export function usePopupPayload<K extends EventName>(
  request: () => Promise<EventPayload<K> | null>,
  eventName: K,
  component: string,
): [EventPayload<K> | null, (payload: EventPayload<K> | null) => void] {
  const [payload, setPayloadState] = useState<EventPayload<K> | null>(null);
  const changes = useRef(0);

  const setPayload = useCallback((next: EventPayload<K> | null) => {
    changes.current++;
    setPayloadState(next);
  }, []);

  useEffect(() => {
    const registrations = [subscribe(component, eventName, ({ payload: next }) => setPayload(next))];
    const asked = changes.current;
    request().then(
      (answer) => {
        if (changes.current === asked) setPayloadState(answer);
      },
      logFailure(component, '读取提醒内容失败:'),
    );
    return () => stopAll(registrations);
  }, [request, eventName, component, setPayload]);

  return [payload, setPayload];
}
