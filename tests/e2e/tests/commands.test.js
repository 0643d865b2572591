// The program's commands from a real page: stations added (one signing in at a loopback NewAPI fake), read back,
// reordered and deleted, each change announced with "stations-changed" before the command's answer.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { Program } from '../lib/program.js';
import { startNewApiFake } from '../lib/newapi-fake.js';

// Calls the command from the page and notes, in order, the "stations-changed" events and the answer.
const invokeNoting = (page, cmd, args) =>
  page.evaluate(
    async (c, a) => {
      const ipc = window.__QUORVELLA_IPC__;
      const seen = [];
      const stop = ipc.listen('stations-changed', (payload) => seen.push({ event: payload }));
      try {
        const value = await ipc.invoke(c, a);
        seen.push({ answer: true });
        return { ok: true, value, seen };
      } catch (error) {
        return { ok: false, error, seen };
      } finally {
        stop();
      }
    },
    cmd,
    args,
  );

const station = (fields) => ({
  id: '',
  name: '',
  baseUrl: '',
  cookie: '',
  newApiUser: '',
  authMode: 'manual',
  loginUsername: '',
  loginPassword: '',
  stationType: 'newapi',
  enabled: true,
  refreshIntervalSec: 300,
  lowBalanceThreshold: 0,
  changeThreshold: 0,
  createdAt: 0,
  updatedAt: 0,
  ...fields,
});

describe('the commands from a page', { timeout: 120000 }, () => {
  const program = new Program();
  let fake;
  let page;
  before(async () => {
    fake = await startNewApiFake();
    await program.start();
    page = await program.page('/windows/index.html');
  });
  after(async () => {
    await program.stop();
    await fake?.stop();
  });

  it('adds, reads back, reorders and deletes stations, announcing each change before answering', async () => {
    const announced = [{ event: null }, { answer: true }];

    const added = await invokeNoting(page, 'add_station', {
      station: station({
        name: '登录站',
        baseUrl: `${fake.origin}/console`,
        authMode: 'login',
        loginUsername: ' alice ',
        loginPassword: 'secret',
      }),
    });
    assert.ok(added.ok, added.error);
    assert.deepEqual(added.seen, announced);
    const signedIn = added.value.stations.at(-1);
    assert.match(signedIn.id, /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    assert.equal(signedIn.baseUrl, fake.origin);
    assert.equal(signedIn.cookie, 'session=s3ss10n');
    assert.equal(signedIn.newApiUser, '7');
    assert.equal(fake.requests.filter((r) => r.url.startsWith('/api/user/login')).length, 1);

    const manual = await invokeNoting(page, 'add_station', {
      station: station({
        id: 'manual-1',
        name: '手动站',
        baseUrl: 'relay.example/panel',
        cookie: 'Cookie: session=abc',
      }),
    });
    assert.ok(manual.ok, manual.error);
    assert.deepEqual(manual.seen, announced);

    const read = await page.evaluate(() => window.__QUORVELLA_IPC__.invoke('get_app_data', {}));
    assert.deepEqual(
      read.stations.map((s) => s.id),
      [signedIn.id, 'manual-1'],
    );
    assert.equal(read.stations[1].baseUrl, 'https://relay.example');
    assert.equal(read.stations[1].cookie, 'session=abc');

    const reordered = await invokeNoting(page, 'reorder_stations', { stationIds: ['manual-1', signedIn.id] });
    assert.ok(reordered.ok, reordered.error);
    assert.deepEqual(reordered.seen, announced);
    assert.deepEqual(
      reordered.value.stations.map((s) => s.id),
      ['manual-1', signedIn.id],
    );

    const deleted = await invokeNoting(page, 'delete_station', { id: signedIn.id });
    assert.ok(deleted.ok, deleted.error);
    assert.deepEqual(deleted.seen, announced);
    assert.deepEqual(
      deleted.value.stations.map((s) => s.id),
      ['manual-1'],
    );

    const after = await page.evaluate(() => window.__QUORVELLA_IPC__.invoke('get_app_data', {}));
    assert.deepEqual(after, deleted.value);
  });

  it('refuses names that differ from a command and arguments of the wrong type, changing nothing', async () => {
    const refused = await invokeNoting(page, 'reorder_stations', { stationIds: ['manual-1', 3] });
    assert.deepEqual(refused, {
      ok: false,
      error: 'invalid args `stationIds` for command `reorder_stations`: invalid type: integer `3`, expected a string',
      seen: [],
    });
    for (const name of ['Get_app_data', 'get_app_data ']) {
      const r = await invokeNoting(page, name, {});
      assert.deepEqual(r, { ok: false, error: `Command ${name} not found`, seen: [] });
    }
    // The round trip after the refusals: nothing changed.
    const data = await page.evaluate(() => window.__QUORVELLA_IPC__.invoke('get_app_data', {}));
    assert.deepEqual(
      data.stations.map((s) => s.id),
      ['manual-1'],
    );
  });

  it('answers raw bytes and arguments that are no object by what the command reads, changing nothing', async () => {
    const answers = await page.evaluate(async () => {
      const ipc = window.__QUORVELLA_IPC__;
      const bytes = new Uint8Array([0x7b, 0x7d, 0, 255]);
      const calls = {
        text: ['delete_station', bytes],
        record: ['add_station', bytes.buffer],
        flag: ['snap_to_edge', new DataView(bytes.buffer, 1, 2)],
        none: ['get_machine_uuid', new Uint16Array(3)],
        state: ['get_app_data', bytes],
        emptyBytes: ['delete_station', new ArrayBuffer(0)],
        list: ['delete_station', ['manual-1']],
        number: ['get_machine_uuid', 7],
        shell: ['plugin:app|version', bytes],
        uuid: ['get_machine_uuid', {}],
      };
      const out = {};
      for (const [kind, [cmd, args]] of Object.entries(calls)) {
        out[kind] = await ipc.invoke(cmd, args).then(
          (value) => ({ ok: true, value }),
          (error) => ({ ok: false, error }),
        );
      }
      return out;
    });
    const byBytes = (key, cmd) => ({
      ok: false,
      error: `invalid args \`${key}\` for command \`${cmd}\`: command ${cmd} expected a value for key ${key} but the IPC call used a bytes payload`,
    });
    assert.deepEqual(answers.text, byBytes('id', 'delete_station'));
    assert.deepEqual(answers.record, byBytes('station', 'add_station'));
    assert.deepEqual(answers.flag, byBytes('autoHide', 'snap_to_edge'));
    assert.deepEqual(answers.emptyBytes, byBytes('id', 'delete_station'));
    assert.ok(answers.uuid.ok, answers.uuid.error);
    assert.deepEqual(answers.none, answers.uuid);
    assert.deepEqual(answers.number, answers.uuid);
    assert.ok(answers.state.ok, answers.state.error);
    assert.deepEqual(
      answers.state.value.stations.map((s) => s.id),
      ['manual-1'],
    );
    assert.deepEqual(answers.list, {
      ok: false,
      error: 'invalid args `id` for command `delete_station`: command delete_station missing required key id',
    });
    // The shell's own commands take an argument object only.
    assert.deepEqual(answers.shell, {
      ok: false,
      error: 'invalid args for command `plugin:app|version`: the arguments are not a JSON object',
    });
  });
});
