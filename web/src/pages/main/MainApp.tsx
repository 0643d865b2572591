export function MainApp() {
  return null;
}
