import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState, type MouseEvent } from 'react';
import { bridgeErrorMessage, dragRegion, invoke, listen } from '../../lib/bridge';
import { usePageClass } from '../../lib/page-class';
import { isInsideButton } from '../../lib/popup-window';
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

const logFailure = (what: string) => (error: unknown) => console.error('[WidgetApp]', what, bridgeErrorMessage(error));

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
  // One load at a time, since each answer carries the whole data (its history too): the events that come while a
  // load runs ask for one more load after it, which sees them all. A refresh round sends one event per station.
  // Settings that an event brought after a load was asked for win over that load's.
  const loading = useRef(false);
  const loadAgain = useRef(false);
  const stopped = useRef(false);
  const settingsEvents = useRef(0);

  const load = useCallback(function run() {
    if (loading.current) {
      loadAgain.current = true;
      return;
    }
    loading.current = true;
    const settingsSeen = settingsEvents.current;
    invoke('get_app_data')
      .then((answer) => {
        setData(kept(answer));
        if (settingsSeen === settingsEvents.current) {
          setOpacity(answer.settings.opacity);
          setAutoHide(answer.settings.widgetAutoHideEnabled);
        }
      }, logFailure('读取数据失败:'))
      .finally(() => {
        loading.current = false;
        if (loadAgain.current && !stopped.current) {
          loadAgain.current = false;
          run();
        }
      });
  }, []);

  useEffect(() => {
    if (!first) load();
    else if (!first.ok) logFailure('读取数据失败:')(first.error);
    checkForUpdate()
      .then((result) => decideUpdateWindow(result, settleIgnoredVersion(result)))
      .catch(logFailure('更新提醒窗口操作失败:'));
    const stops = [
      listen('snapshot-updated', load),
      listen('stations-changed', load),
      listen<Partial<WidgetSettings> | null>('settings-updated', ({ payload }) => {
        settingsEvents.current++;
        if (typeof payload?.opacity === 'number') setOpacity(payload.opacity);
        if (typeof payload?.widgetAutoHideEnabled === 'boolean') setAutoHide(payload.widgetAutoHideEnabled);
      }),
    ].map((stop) => stop.catch(logFailure('监听事件失败:')));
    stopped.current = false;
    return () => {
      stopped.current = true;
      for (const stop of stops) void stop.then((unlisten) => unlisten?.());
    };
  }, [first, load]);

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
    invoke('show_main_window').catch(logFailure('打开主面板失败:'));
  };
  const toggle = (event: MouseEvent) => {
    if (!isInsideButton(event.target)) setExpanded((value) => !value);
  };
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
            onCollapse={() => setExpanded(false)}
          />
        ) : (
          <WidgetCapsule
            stations={slots}
            stationCount={stationCount}
            onOpenMainWindow={openMainWindow}
            onExpand={() => setExpanded(true)}
          />
        )}
      </div>
    </main>
  );
}
