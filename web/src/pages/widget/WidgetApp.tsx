import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState, type MouseEvent } from 'react';
import { dragRegion, invoke } from '../../lib/bridge';
import { logFailure } from '../../lib/log-failure';
import { usePageClass } from '../../lib/page-class';
import { isInsideButton } from '../../lib/popup-window';
import { useAppDataLoad, type AppDataEvents } from '../../lib/useAppDataLoad';
import { checkForUpdate, decideUpdateWindow, settleIgnoredVersion } from '../../shared/update-popup';
import { takeFirstLoad } from './first-load';
import {
  CAPSULE_SLOTS,
  summarize,
  summaryPanelHeight,
  surfaceBackground,
  widgetWindowSize,
  type WidgetAppData,
  type WidgetSettings,
} from './summary';
import { useFloatSoft } from './useFloatSoft';
import { useWidgetDocking } from './useWidgetDocking';
import { WidgetCapsule } from './WidgetCapsule';
import { WidgetPanel } from './WidgetPanel';

const owner = 'WidgetApp';
const loadFailed = logFailure(owner, '读取数据失败:');

// Only what the widget reads is kept: the rest of an answer (the history above all) is garbage at once.
const kept = (answer: WidgetAppData): WidgetAppData => ({
  stations: answer.stations,
  snapshots: answer.snapshots,
  settings: answer.settings,
});

/** The always-on-top summary widget. */
export function WidgetApp() {
  usePageClass('widget-page');
  // The load the page's entry ran before this first render, when there was one.
  const [first] = useState(takeFirstLoad);
  const [data, setData] = useState<WidgetAppData | null>(() => (first?.ok ? kept(first.data) : null));
  const [opacity, setOpacity] = useState(first?.ok ? first.data.settings.opacity : 0.88);
  const [autoHide, setAutoHide] = useState(first?.ok ? first.data.settings.widgetAutoHideEnabled : false);
  const [expanded, setExpanded] = useState(true);
  // Settings that an event brought after a load was asked for win over that load's.
  const settingsEvents = useRef(0);

  const request = useCallback(() => {
    const settingsSeen = settingsEvents.current;
    return invoke('get_app_data').then((answer) => ({ answer, settingsSeen }));
  }, []);
  const land = useCallback(({ answer, settingsSeen }: { answer: WidgetAppData; settingsSeen: number }) => {
    setData(kept(answer));
    if (settingsSeen === settingsEvents.current) {
      setOpacity(answer.settings.opacity);
      setAutoHide(answer.settings.widgetAutoHideEnabled);
    }
  }, []);
  const events = useMemo(
    // The map's own type on the literal, so a misspelt event name is refused.
    (): AppDataEvents => ({
      'snapshot-updated': (_, load) => load(),
      'stations-changed': (_, load) => load(),
      'settings-updated': (payload: Partial<WidgetSettings> | null) => {
        settingsEvents.current++;
        if (typeof payload?.opacity === 'number') setOpacity(payload.opacity);
        if (typeof payload?.widgetAutoHideEnabled === 'boolean') setAutoHide(payload.widgetAutoHideEnabled);
      },
    }),
    [],
  );
  useAppDataLoad({ owner, request, land, fail: loadFailed, loadAtMount: !first, events });

  useEffect(() => {
    if (first && !first.ok) loadFailed(first.error);
    checkForUpdate()
      .then((result) => decideUpdateWindow(result, settleIgnoredVersion(result)))
      .catch(logFailure(owner, '更新提醒窗口操作失败:'));
  }, [first]);

  const figuresMarked = useRef(false);
  // From the commit itself, not after the paint as a passive effect would be: the next frame is the first that draws
  // loaded figures, and the mark comes at the start of the frame after it, once that one is produced (a timer could
  // wait behind the hidden pages' loading). The start-up measure reads it.
  useLayoutEffect(() => {
    if (data === null || figuresMarked.current) return;
    figuresMarked.current = true;
    requestAnimationFrame(() => requestAnimationFrame(() => performance.mark('widget-figures-painted')));
  }, [data]);

  const summary = useMemo(() => summarize(data), [data]);
  const stationCount = data?.stations.length ?? 0;
  const size = widgetWindowSize(expanded, stationCount);
  const docking = useWidgetDocking(autoHide, size);
  const surface = useFloatSoft<HTMLDivElement>();

  const openMainWindow = () => {
    invoke('show_main_window').catch(logFailure(owner, '打开主面板失败:'));
  };
  const toggle = (event: MouseEvent) => {
    if (!isInsideButton(event.target)) setExpanded((value) => !value);
  };
  // The toggle of the other form takes the focus its own had: the button pressed is gone with its form.
  const toggleButton = useRef<HTMLButtonElement>(null);
  const refocusToggle = useRef(false);
  const toggleByButton = () => {
    refocusToggle.current = document.activeElement === toggleButton.current;
    setExpanded((value) => !value);
  };
  useLayoutEffect(() => {
    if (!refocusToggle.current) return;
    refocusToggle.current = false;
    toggleButton.current?.focus();
  }, [expanded]);
  const slots = Array.from({ length: CAPSULE_SLOTS }, (_, i) => summary.stationSummaries[i] ?? null);

  return (
    <main
      className="widget-shell widget-hover-scale h-full w-full overflow-hidden"
      onMouseEnter={docking.reveal}
      onMouseMove={docking.reveal}
      onPointerMove={docking.reveal}
    >
      <div
        {...dragRegion}
        ref={surface}
        data-widget-surface=""
        className="flex h-full w-full animate-float-soft flex-col overflow-hidden rounded-[18px]"
        style={{ background: surfaceBackground(opacity) }}
        onMouseEnter={docking.reveal}
        onMouseMove={docking.reveal}
        onPointerMove={docking.reveal}
        onMouseLeave={docking.scheduleHide}
        onMouseDown={docking.press}
        onDoubleClick={toggle}
      >
        {expanded ? (
          <WidgetPanel
            {...summary}
            summaryPanelHeight={summaryPanelHeight(stationCount)}
            stationCount={stationCount}
            onOpenMainWindow={openMainWindow}
            onCollapse={toggleByButton}
            toggleRef={toggleButton}
          />
        ) : (
          <WidgetCapsule
            stations={slots}
            stationCount={stationCount}
            onOpenMainWindow={openMainWindow}
            onExpand={toggleByButton}
            toggleRef={toggleButton}
          />
        )}
      </div>
    </main>
  );
}
