export function LowBalanceAlertPopup() {
  return null;
}
