// Checked by the type check alone, never run: a page listens only to the program's own events, and each handler
// is handed its event's payload type.
import { listen } from '../../src/lib/bridge';
import { subscribe } from '../../src/lib/subscribe';
import type { AppDataEvents } from '../../src/lib/useAppDataLoad';

export function misspeltEventNames() {
  // @ts-expect-error no event has this name
  void listen('snapshot-updatd', () => {});
  // @ts-expect-error no event has this name
  void subscribe('Page', 'stations-change', () => {});
  const events: AppDataEvents = {
    // @ts-expect-error no event has this name
    'setting-updated': () => {},
  };
  return events;
}

export function payloadsOfTheirOwnEvent() {
  void listen('snapshot-updated', ({ payload }) => {
    const station: string = payload.stationId;
    // @ts-expect-error a snapshot is not the settings
    void payload.opacity;
    void station;
  });
  const events: AppDataEvents = {
    'settings-updated': (settings) => void settings.opacity.toFixed(),
    // @ts-expect-error the event's payload is null
    'stations-changed': (payload: string) => void payload,
  };
  return events;
}
