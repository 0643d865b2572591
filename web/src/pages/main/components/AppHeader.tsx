import { IconButton } from '../../../ui/IconButton';
import type { HeaderProps } from '../hooks/useMainPage';
import { CrossIcon } from '../../../ui/icons/alert-icons';
import { ArrowLeftIcon, GearIcon, HouseIcon, MinusIcon, PinIcon } from '../../../ui/icons/panel-icons';
import { RefreshIcon } from '../../../ui/icons/refresh-icons';

export function AppHeader(props: HeaderProps) {
  const { title, alwaysOnTop, loading, showSettings } = props;
  return (
    <header
      data-drag-region
      onMouseDown={(event) => props.onDragWindow(event)}
      className="animate-fade-up flex select-none items-center justify-between gap-2 px-5 pb-2 pt-4"
    >
      <div data-drag-region className="min-w-0 flex-1">
        <h1 className="truncate text-10 font-extrabold leading-tight text-gray-900">{title}</h1>
      </div>
      {/* The buttons stand edge to edge: with gaps between them the product name would not fit beside them at the
          window's minimum width. */}
      <div className="flex shrink-0 items-center">
        <IconButton look="bare" label="打开官网首页" tooltip="官网首页" onClick={props.onOpenWebsite}>
          <HouseIcon size={16} />
        </IconButton>
        <IconButton look="bare" label="最小化" onClick={props.onMinimize}>
          <MinusIcon size={16} />
        </IconButton>
        <IconButton
          look="bare"
          label={alwaysOnTop ? '取消置顶' : '窗口置顶'}
          onClick={props.onToggleAlwaysOnTop}
          className={alwaysOnTop ? 'text-primary-500' : ''}
        >
          <PinIcon size={16} />
        </IconButton>
        <IconButton look="bare" label="刷新全部" onClick={props.onRefreshAll}>
          <RefreshIcon size={16} className={loading ? 'animate-spin-slow' : ''} />
        </IconButton>
        <IconButton
          look="bare"
          label={showSettings ? '返回' : '设置'}
          onClick={props.onToggleSettings}
          className={showSettings ? 'text-primary-500' : ''}
        >
          {showSettings ? <ArrowLeftIcon size={16} /> : <GearIcon size={16} />}
        </IconButton>
        <IconButton look="bare" label="关闭" onClick={props.onClose} className="hover:bg-red-50 hover:text-red-500">
          <CrossIcon size={16} />
        </IconButton>
      </div>
    </header>
  );
}
