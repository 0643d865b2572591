// Shows the encrypted export as a cycle of QR frames, one every 220 ms, until the user closes the dialog.
import { useEffect, useLayoutEffect, useRef, useState } from 'react';
import { CrossIcon } from '../../../ui/icons/alert-icons';
import { PauseIcon, PlayIcon, QrCodeIcon } from '../../../ui/icons/settings-icons';
import { defaultButton, useModalDialog } from '../hooks/useModalDialog';
import type { QrExportPlan } from '../transfer/qr-plan';
import { drawQrFrame, qrCanvasSize } from '../transfer/qr-render';

export const qrFrameIntervalMs = 220;
const qrTitle = '扫码导入到手机';

interface ConfigQrExportDialogProps {
  plan: QrExportPlan;
  onClose: () => void;
}

export function ConfigQrExportDialog({ plan, onClose }: ConfigQrExportDialogProps) {
  const [index, setIndex] = useState(0);
  const [paused, setPaused] = useState(false);
  const [shownPlan, setShownPlan] = useState(plan);
  // A new plan starts from its first frame, running.
  if (plan !== shownPlan) {
    setShownPlan(plan);
    setIndex(0);
    setPaused(false);
  }
  const canvas = useRef<HTMLCanvasElement>(null);
  const { total } = plan;
  const dialogProps = useModalDialog<HTMLDivElement>(qrTitle, onClose);

  // The code fills the square box of its light panel, which follows the window's width.
  const square = useRef<HTMLDivElement>(null);
  const [box, setBox] = useState(qrCanvasSize);
  useLayoutEffect(() => {
    const element = square.current;
    if (!element || typeof ResizeObserver === 'undefined') return;
    const measure = () => {
      if (element.clientWidth > 0) setBox(element.clientWidth);
    };
    const observer = new ResizeObserver(measure);
    observer.observe(element);
    measure();
    return () => observer.disconnect();
  }, []);

  useEffect(() => {
    if (paused || total <= 1) return;
    const timer = setInterval(() => setIndex((i) => (i + 1) % total), qrFrameIntervalMs);
    return () => clearInterval(timer);
  }, [paused, total, plan]);

  useEffect(() => {
    if (!canvas.current) return;
    drawQrFrame(canvas.current, plan.frames[index] ?? '', box, window.devicePixelRatio).catch((error: unknown) =>
      console.error('[ConfigQrExportDialog] QR render failed', error),
    );
  }, [plan, index, box]);

  const progress = total > 0 ? Math.round(((index + 1) / total) * 100) : 0;
  const button =
    'inline-flex items-center justify-center gap-1.5 rounded-xl px-4 py-2 text-sm font-semibold transition';

  return (
    // The card keeps inside the window: in a low one its code gets smaller and the note under it scrolls, while the
    // title and the buttons stay on screen.
    <div className="fixed inset-0 z-50 flex bg-gray-900/50 p-4 backdrop-blur-sm">
      <div
        {...dialogProps}
        className="relative m-auto flex max-h-full w-[420px] max-w-[92vw] animate-pop-in flex-col rounded-2xl bg-white p-5 shadow-2xl outline-none"
      >
        <button
          type="button"
          aria-label="关闭"
          title="关闭"
          onClick={onClose}
          className="absolute right-3 top-3 flex h-8 w-8 items-center justify-center rounded-full bg-gray-100 text-gray-500 hover:bg-gray-200"
        >
          <CrossIcon size={16} />
        </button>
        <div className="flex items-center gap-2">
          <QrCodeIcon size={20} className="text-primary-500" />
          <h3 className="text-base font-bold text-gray-900">{qrTitle}</h3>
        </div>
        <div className="scrollbar-hide min-h-0 overflow-y-auto">
          <p className="mt-1 text-xs leading-5 text-gray-500">
            请使用手机端 Quorvella 的「扫码导入」功能持续扫描下方二维码
          </p>
          <div className="mt-4 rounded-2xl bg-gray-50 p-1.5">
            {/* At most as high as the window leaves beside the rest of the card but the note: the code and its
              progress show whole with the buttons. */}
            <div
              ref={square}
              data-qr-box=""
              className="mx-auto flex aspect-square max-w-[calc(100vh-264px)] items-center justify-center"
            >
              <canvas ref={canvas} />
            </div>
          </div>
          <div className="mt-3 flex items-center justify-between text-xs text-gray-500">
            <span>会话 {plan.sessionId}</span>
            <span data-testid="qr-progress">
              第 {index + 1} / {total} 帧 · {progress}%
            </span>
          </div>
          <div className="mt-2 h-1 overflow-hidden rounded-full bg-gray-100">
            <div
              data-testid="qr-frame-bar"
              className="h-full rounded-full bg-primary-500 transition-all"
              style={{ width: `${progress}%` }}
            />
          </div>
          <p className="mt-4 rounded-xl bg-amber-50 px-3 py-2 text-xs leading-5 text-amber-700">
            二维码内容已使用刚刚输入的 6
            位密钥加密。手机端扫描收齐所有分片后，需要输入相同的密钥才能解密导入。请在结束前不要切换或锁屏。
          </p>
        </div>
        <div className="mt-4 flex shrink-0 justify-end gap-2">
          <button
            type="button"
            onClick={() => setIndex(0)}
            className={`${button} border border-gray-200 bg-white text-gray-700 hover:bg-gray-50`}
          >
            重新开始
          </button>
          <button
            type="button"
            onClick={() => setPaused((p) => !p)}
            className={`${button} border border-gray-200 bg-white text-gray-700 hover:bg-gray-50`}
          >
            {paused ? <PlayIcon size={14} /> : <PauseIcon size={14} />}
            {paused ? '继续' : '暂停'}
          </button>
          <button
            type="button"
            {...defaultButton}
            onClick={onClose}
            className={`${button} bg-primary-500 text-white hover:bg-primary-600`}
          >
            完成
          </button>
        </div>
      </div>
    </div>
  );
}
