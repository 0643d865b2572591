import type { PanelProps } from '../hooks/useMainPage';

// Seam: engineer h16 builds the settings view here, from the settings, update and transfer members of the
// panel's properties (and adds those members in useMainPage).
export function SettingsView(_props: { panel: PanelProps }) {
  return null;
}
