import { useEffect, useRef } from 'react';
import { currentWindow, invoke } from '../../../lib/bridge';
import { openExternalLink } from '../../../shared/update-popup';
import { CrossIcon } from '../../../ui/icons/alert-icons';
import { ArrowLeftIcon, GearIcon, HouseIcon, MinusIcon, PinIcon } from '../../../ui/icons/panel-icons';
import { RefreshIcon } from '../../../ui/icons/refresh-icons';
import { IconButton } from '../../../ui/IconButton';
import { OutsideText, tooltipWhenCut } from '../../../ui/OutsideText';
import { useSettingsState } from '../state/data';
import { logFailure } from '../state/log-failure';
import { useStationControls, useStations } from '../state/stations';
import { useShownView, useViewControls } from '../state/view';

// The maker's website and the two hosts the link guard accepts for it.
const websiteUrl = 'https://quorvella.app';
const websiteHosts = ['quorvella.app', 'www.quorvella.app'];

const noDragTags = new Set(['BUTTON', 'INPUT', 'TEXTAREA', 'LABEL']);

/** Whether a press in the header moves the window: primary button, not on a control. */
export function startsWindowDrag(button: number, target: EventTarget | null): boolean {
  if (button !== 0) return false;
  for (let node = target instanceof Element ? target : null; node; node = node.parentElement) {
    if (noDragTags.has(node.tagName)) return false;
  }
  return true;
}

function openWebsite() {
  openExternalLink(websiteUrl, { allowedHosts: websiteHosts }).catch(logFailure('open website'));
}

function minimize() {
  currentWindow.minimize().catch(() => {});
}

function hideWindow() {
  invoke('hide_main_window').catch(logFailure('hide_main_window'));
}

export function AppHeader() {
  const { title, showSettings, landing } = useShownView();
  const { settings } = useSettingsState();
  const { loading } = useStations();
  const { saveSettings, refreshAll } = useStationControls();
  const { toggleSettings } = useViewControls();
  const alwaysOnTop = settings.alwaysOnTop;
  // A station opened: the focus on its name, the detail's heading. The settings closed: on their button.
  const heading = useRef<HTMLHeadingElement>(null);
  const settingsButton = useRef<HTMLButtonElement>(null);
  useEffect(() => {
    if (landing?.on === 'heading') heading.current?.focus();
    else if (landing?.on === 'settings') settingsButton.current?.focus();
  }, [landing]);
  return (
    <header
      data-drag-region
      onMouseDown={(event) => {
        if (startsWindowDrag(event.button, event.target)) currentWindow.startDragging().catch(() => {});
      }}
      className="animate-fade-up flex select-none items-center justify-between gap-2 px-5 pb-2 pt-4"
    >
      <div data-drag-region className="min-w-0 flex-1">
        {/* The detail's title is the station's name. */}
        <h1
          ref={heading}
          tabIndex={-1}
          // As wide as its text, so the focus ring hugs the name, and set off from it.
          className="w-fit max-w-full truncate rounded-md text-10 font-extrabold leading-tight text-gray-900 outline-offset-2"
          onPointerEnter={tooltipWhenCut(title)}
        >
          <OutsideText text={title} />
        </h1>
      </div>
      {/* The buttons stand edge to edge: with gaps between them the product name would not fit beside them at the
          window's minimum width. */}
      <div className="flex shrink-0 items-center">
        <IconButton look="bare" label="打开官网首页" tooltip="官网首页" onClick={openWebsite}>
          <HouseIcon size={16} />
        </IconButton>
        <IconButton look="bare" label="最小化" onClick={minimize}>
          <MinusIcon size={16} />
        </IconButton>
        <IconButton
          look="bare"
          label={alwaysOnTop ? '取消置顶' : '窗口置顶'}
          onClick={() => {
            saveSettings({ ...settings, alwaysOnTop: !alwaysOnTop }).catch(logFailure('save_settings'));
          }}
          className={alwaysOnTop ? 'text-primary-500' : ''}
        >
          <PinIcon size={16} />
        </IconButton>
        <IconButton
          look="bare"
          label="刷新全部"
          onClick={() => {
            refreshAll().catch(logFailure('refresh_all'));
          }}
        >
          <RefreshIcon size={16} className={loading ? 'animate-spin-slow' : ''} />
        </IconButton>
        <IconButton
          ref={settingsButton}
          look="bare"
          label={showSettings ? '返回' : '设置'}
          onClick={toggleSettings}
          className={showSettings ? 'text-primary-500' : ''}
        >
          {showSettings ? <ArrowLeftIcon size={16} /> : <GearIcon size={16} />}
        </IconButton>
        <IconButton look="bare" label="关闭" onClick={hideWindow} className="hover:bg-red-50 hover:text-red-500">
          <CrossIcon size={16} />
        </IconButton>
      </div>
    </header>
  );
}
