// NewAPI stations as the later servers answer them, end to end on the loopback program and the loopback fake
// station: one that shows its money in yuan at its own exchange rate, added through the form and read off its
// card as its console shows it, a statistics range longer than the 30 days the stations answer, and the other
// display types the station can switch to. The screenshot of the overview goes to the build folder's e2e-screenshots/.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { startFakes } from '../lib/fakes.js';
import { addSignedInStation, balanceFigure } from '../lib/station-form.js';
import { Program, until } from '../lib/program.js';
import { saveScreenshot } from '../lib/screenshots.js';
import { appStore } from '../lib/store.js';
import { invoke } from '../lib/views.js';

// A later server's status reply for a station shown in yuan (its map keys sorted, as Go writes them), and a
// user whose quota its console shows as ¥18.02: 1,234,500 ÷ 500,000 × 7.3.
const cnyStatus = {
  custom_currency_exchange_rate: 1,
  custom_currency_symbol: '¤',
  display_in_currency: true,
  quota_display_type: 'CNY',
  quota_per_unit: 500000,
  system_name: '人民币站',
  usd_exchange_rate: 7.3,
};
const cnyUser = {
  id: 7,
  username: 'alice',
  display_name: 'Alice',
  quota: 1234500,
  used_quota: 730000,
  request_count: 9,
};
const longestSpanSecs = 2592000;

const store = appStore({ settings: { globalRefreshIntervalSec: 3600, widgetEnabled: false, alwaysOnTop: false } });

let fakes;
let program;
let page;
let stationId;

before(async () => {
  fakes = await startFakes();
  await fakes.newapi.set({ status: cnyStatus, user: cnyUser });
  program = new Program({ store, loopback: true });
  await program.start();
  page = await program.page('/windows/index.html');
});

after(async () => {
  await program?.stop();
  await fakes?.stop();
});

test('a station shown in yuan is added through the form and its card shows the console figure', async () => {
  const origin = fakes.newapi.origin;
  await fakes.service.set({
    detections: { [origin]: { stationType: 'newapi', label: 'NewAPI', minClientVersion: '0.0.0' } },
  });
  await addSignedInStation(page, { origin, user: fakes.newapi.username, password: fakes.newapi.password });

  stationId = await until('the new station card', async () =>
    page.$eval('[data-station-id]', (card) => card.getAttribute('data-station-id')).catch(() => null),
  );
  const shown = await until('the refreshed balance', async () => {
    const figure = await balanceFigure(page, stationId);
    return figure && figure !== '--' && figure;
  });
  assert.equal(shown, '¥18.02');
  const tile = await page.$eval('.stagger-children > :nth-child(2)', (t) => t.textContent);
  assert.equal(tile, '余额¥18.02');
  await saveScreenshot(page, 'newapi-cny-station');
});

test('a range over 30 days asks the station for the last 30 days, and the refresh succeeds', async () => {
  assert.ok(stationId, 'the station of the first test');
  const data = await invoke(page, 'get_app_data', {});
  assert.ok(data.ok, data.error);
  const saved = await invoke(page, 'save_settings', { settings: { ...data.value.settings, statsRangeHours: 1000 } });
  assert.ok(saved.ok, saved.error);
  await fakes.clearRequests('newapi');

  const refreshed = await invoke(page, 'refresh_station', { id: stationId });
  assert.ok(refreshed.ok, refreshed.error);
  const snapshot = refreshed.value.snapshots.find((s) => s.stationId === stationId);
  assert.equal(snapshot.status, 'success', snapshot.errorMessage);
  assert.equal(snapshot.currency, '¥');

  const asked = await fakes.requests('newapi', '/api/data/self');
  assert.equal(asked.length, 1);
  const query = new URLSearchParams(asked[0].query);
  assert.equal(Number(query.get('end_timestamp')) - Number(query.get('start_timestamp')), longestSpanSecs);
  await until('the card after the refresh', async () => (await balanceFigure(page, stationId)) === '¥18.02');
});

// The other display types of a later server, on the same station: the card follows each as the console does.
test('a station switched to another display type shows its money as the console then does', async () => {
  assert.ok(stationId, 'the station of the first test');
  const later = { custom_currency_exchange_rate: 1, custom_currency_symbol: '¤', quota_per_unit: 500000 };
  const forms = [
    { type: 'CUSTOM', status: { custom_currency_exchange_rate: 0.92, custom_currency_symbol: '€' }, shown: '€2.27' },
    { type: 'TOKENS', status: {}, shown: '$2.47' },
    { type: 'USD', status: { custom_currency_exchange_rate: 0.92, custom_currency_symbol: '€' }, shown: '$2.47' },
  ];
  for (const form of forms) {
    await fakes.newapi.set({
      status: { ...later, ...form.status, quota_display_type: form.type, usd_exchange_rate: 7.3 },
      user: cnyUser,
    });
    const refreshed = await invoke(page, 'refresh_station', { id: stationId });
    assert.ok(refreshed.ok, refreshed.error);
    await until(
      `the card of the ${form.type} station`,
      async () => (await balanceFigure(page, stationId)) === form.shown,
    );
  }
});
