export function SecurityNoticePopup() {
  return null;
}
