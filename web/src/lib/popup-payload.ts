import { useCallback, useEffect, useRef, useState } from 'react';
import { logFailure } from './log-failure';
import { stopAll, subscribe } from './subscribe';

/**
 * The payload a pop-up shows: asked for once at mount and replaced by every event that brings a new one. An
 * answer to the request that arrives after such an event, or after the page changed the payload itself, is
 * older than what the page shows and is dropped.
 */
export function usePopupPayload<T>(
  request: () => Promise<T | null>,
  eventName: string,
  component: string,
): [T | null, (payload: T | null) => void] {
  const [payload, setPayloadState] = useState<T | null>(null);
  const changes = useRef(0);

  const setPayload = useCallback((next: T | null) => {
    changes.current++;
    setPayloadState(next);
  }, []);

  useEffect(() => {
    const registrations = [subscribe<T>(component, eventName, ({ payload: next }) => setPayload(next))];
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
