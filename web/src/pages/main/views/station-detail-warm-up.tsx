import { flushSync } from 'react-dom';
import { createRoot } from 'react-dom/client';
import { selectStationHistory } from '../data/history';
import type { AppData, SnapshotMap } from '../data/types';
import { StationDetailView } from './StationDetailView';

const nothing = () => {};

/**
 * Draws the first station's detail once, hidden and outside the page's layout, and takes it down again in the same
 * task, so the page never shows it. Afterwards the engine has the detail view's code compiled and the fonts of its
 * texts resolved: each new size and weight of a text asks the font service for every family of the font list and
 * for the fallback of the Chinese characters, which made the first opening of a station slow.
 */
export function warmUpStationDetail(data: AppData, snapshots: SnapshotMap, now: number): void {
  const station = data.stations[0];
  if (!station) return;
  const host = document.createElement('div');
  host.setAttribute('aria-hidden', 'true');
  host.style.cssText = 'position:fixed;inset:0;visibility:hidden;pointer-events:none;contain:strict';
  document.body.appendChild(host);
  const root = createRoot(host);
  try {
    flushSync(() =>
      root.render(
        <StationDetailView
          station={station}
          snapshot={snapshots.get(station.id)}
          balanceHistory={selectStationHistory(data.balanceHistory, station.id, data.settings.statsRangeHours, now)}
          trendHours={data.settings.statsRangeHours}
          hasSubmittedReview={false}
          openingConsole={false}
          onBack={nothing}
          onRefresh={nothing}
          onOpenConsole={nothing}
          onEdit={nothing}
          onDelete={nothing}
          onOpenReview={nothing}
        />,
      ),
    );
    // Lays the hidden copy out now: that is where the texts are shaped and their fonts looked up.
    host.getBoundingClientRect();
  } finally {
    root.unmount();
    host.remove();
  }
}
