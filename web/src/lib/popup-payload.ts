import { useCallback, useEffect, useRef, useState } from 'react';
import { bridgeErrorMessage, listen } from './bridge';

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
    const stop = listen<T>(eventName, ({ payload: next }) => setPayload(next)).catch((error: unknown) => {
      console.error(`[${component}]`, '监听事件失败:', bridgeErrorMessage(error));
      return null;
    });
    const asked = changes.current;
    request().then(
      (answer) => {
        if (changes.current === asked) setPayloadState(answer);
      },
      (error: unknown) => console.error(`[${component}]`, '读取提醒内容失败:', bridgeErrorMessage(error)),
    );
    return () => {
      void stop.then((unlisten) => unlisten?.());
    };
  }, [request, eventName, component, setPayload]);

  return [payload, setPayload];
}
