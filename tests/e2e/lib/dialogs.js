// The shell's own dialogs are Qt windows of the program's display: found by their title, answered with the
// keyboard through xdotool.
import { until } from './program.js';

export function shellDialogs(program) {
  const visible = async (title) => {
    try {
      return (await program.xdotool('search', '--onlyvisible', '--name', `^${title}$`)).trim().split('\n')[0];
    } catch {
      return null; // xdotool exits 1 when nothing matches
    }
  };
  const dialogWindow = (title) => until(`the window "${title}"`, () => visible(title), 20000, 200);
  async function keys(window, ...args) {
    await program.xdotool('windowfocus', '--sync', window);
    await program.xdotool(...args);
  }
  return {
    dialogWindow,
    keys,
    // Types `path` into the file dialog titled `title` and accepts it.
    async answerFileDialog(title, path) {
      const window = await dialogWindow(title);
      await keys(window, 'key', '--clearmodifiers', 'ctrl+a');
      await keys(window, 'type', '--delay', '2', path);
      await keys(window, 'key', 'Return');
    },
    // Presses the default button (the first, the confirming one) of the message box titled `title`.
    async closeMessageBox(title) {
      const window = await dialogWindow(title);
      await keys(window, 'key', 'Return');
      await until(`"${title}" closed`, async () => (await visible(title)) === null);
    },
  };
}
