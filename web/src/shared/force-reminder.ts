import { invoke } from '../lib/bridge';

import type { ForceReminderPayload } from '../generated/bridge';
export type { ForceReminderPayload };

/** The reminder the program holds, or null. */
export async function getForceReminderPayload(): Promise<ForceReminderPayload | null> {
  return (await invoke('get_force_reminder_payload')) ?? null;
}

/** Marks the shown reminder as read; the program then hides its window. */
export function acknowledgeForceReminder(): Promise<null> {
  return invoke('acknowledge_force_reminder');
}
