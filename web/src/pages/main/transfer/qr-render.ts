// Draws one transfer frame as a QR code. The canvas holds device pixels so that dense frames stay sharp enough to
// scan from a high-density screen; its CSS size stays 320 × 320.
import QRCode from 'qrcode';

export const qrCanvasSize = 320;

export const qrCodeOptions = {
  errorCorrectionLevel: 'M',
  margin: 2,
  color: { dark: '#0F172A', light: '#FFFFFF' },
} as const;

export async function drawQrFrame(canvas: HTMLCanvasElement, text: string, pixelRatio: number): Promise<void> {
  const ratio = Number.isFinite(pixelRatio) && pixelRatio > 0 ? pixelRatio : 1;
  await QRCode.toCanvas(canvas, text, { ...qrCodeOptions, width: Math.round(qrCanvasSize * ratio) });
  // The generator sets the CSS size to the pixel size; the dialog's box stays 320 px.
  canvas.style.width = `${qrCanvasSize}px`;
  canvas.style.height = `${qrCanvasSize}px`;
}
