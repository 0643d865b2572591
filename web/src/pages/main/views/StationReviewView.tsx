import type { PanelProps } from '../hooks/useMainPage';

// Seam: engineer h16 builds the station review view here, from `selectedStation`, the review members of the
// panel's properties (added with useStationReviews in useMainPage) and `onBackFromReviews`.
export function StationReviewView(_props: { panel: PanelProps }) {
  return null;
}
