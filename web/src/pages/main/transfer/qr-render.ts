// Draws one transfer frame as a QR code that fits its box: each module a whole number of device pixels (a code
// scaled by a fraction blurs its module edges, which cameras misread) and the quiet zone of `margin` modules
// drawn with it.
import QRCode from 'qrcode';

/** The box of the code before the page has laid it out. */
export const qrCanvasSize = 320;

export const qrCodeOptions = {
  errorCorrectionLevel: 'M',
  margin: 2,
  color: { dark: '#0F172A', light: '#FFFFFF' },
} as const;

/** Device pixels per module: the most for which `modules` (quiet zone included) fit `box` CSS pixels; at least 1. */
export function qrModulePixels(modules: number, box: number, pixelRatio: number): number {
  return Math.max(1, Math.floor((box * pixelRatio) / modules));
}

export async function drawQrFrame(canvas: HTMLCanvasElement, text: string, box: number, pixelRatio: number) {
  const ratio = Number.isFinite(pixelRatio) && pixelRatio > 0 ? pixelRatio : 1;
  const { modules } = QRCode.create(text, { errorCorrectionLevel: qrCodeOptions.errorCorrectionLevel });
  const scale = qrModulePixels(modules.size + 2 * qrCodeOptions.margin, box, ratio);
  await QRCode.toCanvas(canvas, text, { ...qrCodeOptions, scale });
  // The generator sets the CSS size to the pixel size; on a high-density screen the code is drawn in device pixels.
  const side = `${canvas.width / ratio}px`;
  canvas.style.width = side;
  canvas.style.height = side;
}
