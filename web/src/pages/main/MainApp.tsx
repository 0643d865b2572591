import { useEffect, useRef } from 'react';
import { AppHeader } from './components/AppHeader';
import { ConfigQrExportDialog } from './components/ConfigQrExportDialog';
import { MainPanel } from './components/MainPanel';
import { useLeavingView } from './hooks/useLeavingView';
import { useMainPage } from './hooks/useMainPage';
import { StationFormDialog } from './views/StationFormDialog';

const entranceClass = 'animate-main-entrance';

export function MainApp() {
  const page = useMainPage();
  const card = useRef<HTMLDivElement>(null);
  const panel = <MainPanel {...page.panelProps} />;
  const { id, leaving } = useLeavingView(page.contentKey, panel);

  // Replays the entrance each time the hidden window is shown again: reading the width applies the removal.
  useEffect(() => {
    const element = card.current;
    if (page.entranceKey === 0 || !element) return;
    element.classList.remove(entranceClass);
    void element.offsetWidth;
    element.classList.add(entranceClass);
  }, [page.entranceKey]);

  return (
    <main className="h-full bg-transparent">
      <div ref={card} className={`${entranceClass} flex h-full flex-col overflow-hidden bg-white`}>
        <AppHeader {...page.headerProps} />
        {leaving && (
          // The view just left, until the new one is painted: no room, no rendering, no updates.
          <div key={leaving.id} aria-hidden className="h-0 overflow-hidden [content-visibility:hidden]">
            {leaving.view}
          </div>
        )}
        <div key={id} className={`min-h-0 flex-1 overflow-hidden ${page.contentAnimationClass}`}>
          {panel}
        </div>
      </div>
      <StationFormDialog {...page.formLayerProps} />
      {page.qrExportPlan && <ConfigQrExportDialog plan={page.qrExportPlan} onClose={page.onCloseQrExport} />}
    </main>
  );
}
