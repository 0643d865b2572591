import { useEffect, useRef } from 'react';
import { AppHeader } from './components/AppHeader';
import { ConfigQrExportDialog } from './components/ConfigQrExportDialog';
import { MainPanel } from './components/MainPanel';
import { useLeavingView } from './hooks/useLeavingView';
import { MainPageState } from './state/MainPageState';
import { useShownView } from './state/view';
import { useTransfer, useTransferControls } from './state/transfer';
import { StationFormDialog } from './views/StationFormDialog';

const entranceClass = 'animate-main-entrance';
const firstControl = 'button:not(:disabled), a[href], input:not(:disabled), select, textarea, [tabindex="0"]';

function QrExportLayer() {
  const { qrExportPlan } = useTransfer();
  const { closeQrExport } = useTransferControls();
  return qrExportPlan && <ConfigQrExportDialog plan={qrExportPlan} onClose={closeQrExport} />;
}

function MainWindow() {
  const view = useShownView();
  const card = useRef<HTMLDivElement>(null);
  // The view decided here travels as a property: the copy being left keeps showing the view it was.
  const panel = <MainPanel view={view} />;
  const { id, leaving } = useLeavingView(view.contentKey, panel);

  // Replays the entrance each time the hidden window is shown again: reading the width applies the removal. A
  // window shown with nothing focused (opened from the widget or the tray) gives its first control the focus, so
  // the keyboard starts there.
  useEffect(() => {
    const element = card.current;
    if (view.entranceKey === 0 || !element) return;
    element.classList.remove(entranceClass);
    void element.offsetWidth;
    element.classList.add(entranceClass);
    if (document.activeElement === null || document.activeElement === document.body)
      element.querySelector<HTMLElement>(firstControl)?.focus();
  }, [view.entranceKey]);

  return (
    <main className="h-full bg-transparent">
      <div ref={card} className={`${entranceClass} flex h-full flex-col overflow-hidden bg-white`}>
        <AppHeader />
        {/* Both views fill the same place, so the one being left keeps its size and its observers stay quiet. */}
        <div className="relative min-h-0 flex-1">
          {leaving && (
            // The view just left, until the new one is painted: not painted, and redrawn only by new data.
            <div key={leaving.id} aria-hidden className="absolute inset-0 overflow-hidden [content-visibility:hidden]">
              {leaving.view}
            </div>
          )}
          <div key={id} className={`absolute inset-0 overflow-hidden ${view.contentAnimationClass}`}>
            {panel}
          </div>
        </div>
      </div>
      <StationFormDialog />
      <QrExportLayer />
    </main>
  );
}

export function MainApp() {
  return (
    <MainPageState>
      <MainWindow />
    </MainPageState>
  );
}
