export function ForceReminderPopup() {
  return null;
}
