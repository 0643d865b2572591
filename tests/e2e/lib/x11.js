// What the test displays have no tool for (lib/x11_window.py, through the X library): the close request a window
// manager sends when the user clicks a window's close button (Xvfb runs without one), and a window's picture.
import { execFile } from 'node:child_process';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { crc32, deflateSync } from 'node:zlib';

const run = promisify(execFile);
const tool = join(import.meta.dirname, 'x11_window.py');

const x11Window = async (display, command, id) =>
  (
    await run('python3', [tool, command, String(id)], {
      env: { ...process.env, DISPLAY: display },
      encoding: 'buffer',
      maxBuffer: 64 << 20,
    })
  ).stdout;

// Asks the window `id` (xdotool's number) to close, as a window manager does for its close button.
export async function requestClose(display, id) {
  await x11Window(display, 'close', id);
}

function chunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, 'latin1');
  const sum = Buffer.alloc(4);
  sum.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, sum]);
}

// The window `id` as it is on screen, as a PNG picture.
export async function windowPicture(display, id) {
  const out = await x11Window(display, 'picture', id);
  const line = out.indexOf(10);
  const [width, height] = out.subarray(0, line).toString().split(' ').map(Number);
  const pixels = out.subarray(line + 1);
  const rows = Buffer.alloc(height * (1 + 3 * width));
  for (let y = 0; y < height; y++)
    for (let i = 0; i < width; i++) {
      const from = 4 * (y * width + i); // blue, green, red, unused
      const to = y * (1 + 3 * width) + 1 + 3 * i;
      rows[to] = pixels[from + 2];
      rows[to + 1] = pixels[from + 1];
      rows[to + 2] = pixels[from];
    }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 2, 0, 0, 0], 8); // 8-bit RGB
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', deflateSync(rows)),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}
