// The loopback fakes of the end-to-end tests: one quorvella-fakes process (built from tests/fakes/ with the
// unit tests' fake servers) that serves a NewAPI and a Sub2API station on free ports, the three DeepSeek sites
// on 127.0.0.1:47801 (platform), :47802 (chat), :47803 (API) and the maker's service on :47810, which are the
// origins quorvella-loopback was linked with. Start the program with `new Program({ loopback: true })`.
//
//   const fakes = await startFakes();      // one per test file, like the program
//   fakes.newapi.origin, fakes.newapi.username / password / userId / session
//   fakes.sub2api.origin, fakes.sub2api.email / password / token
//   fakes.deepseek.platform / chat / api, fakes.service.origin   (origins)
//   await fakes.service.set({ version, reminder, detections }); // the service's state (see below)
//   await fakes.route('service', 'GET', '/public/version', { status: 503, body: 'down' });
//   await fakes.route('newapi', 'GET', '/api/user/self', [{ delayHeadersMs: 500, json: {...} }, { drop: 'before-reply' }]);
//   const log = await fakes.requests('service', '/public/force-reminder'); // [{method, target, path, query, headers, body, bodyBase64}]
//   await fakes.waitForRequest('service', '/public/force-reminder-read');  // the first such request, or a time-out
//   await fakes.reset();                   // every server back to its defaults, logs emptied (or reset('newapi'))
//   await fakes.stop();
//
// Server names: newapi, sub2api, deepseek-platform, deepseek-chat, deepseek-api (the three reset together),
// service. A scripted reply: { status, headers: {name: value} | [[name, value]], body: 'raw text' | json: value,
// gzip: true (the body sent gzip-compressed), delayHeadersMs (before the headers), stallBodyMs (after the headers and
// half the body), drop: 'before-reply' | 'mid-body' }; a list of replies answers successive requests, the last one
// repeating. A route scripted last wins
// over the defaults; replies of the service always allow any origin, since the pages call it cross-origin.
//
// The service's defaults: "/public/version" answers {ok, data} with the running version as latest and lowest
// supported; "/public/force-reminder" a disabled reminder; "/public/force-reminder-read" {ok: true};
// "/public/station-detect" the detection set for the posted baseUrl, else 404; "/public/review-submit"
// {ok, data: {id}}. `service.set` takes `version` (the data member), `reminder` (the whole reply) and
// `detections` ({baseUrl: data}). Station state: `newapi.set({ user, status, usage, expireSession })` and
// `sub2api.set({ login, me, stats, settings, models, expireToken })` set the "data" payloads of their replies;
// `sub2api.set({ refuseToken: { code, message } })` has the data calls refuse the token held with a 401 of that code
// until the next sign-in.
import { spawn } from 'node:child_process';
import { join, resolve } from 'node:path';
import { firstLine, until } from './program.js';

export const fakesPath = resolve(
  process.env.QUORVELLA_FAKES ?? join(import.meta.dirname, '../../../build/tests/quorvella-fakes'),
);

export async function startFakes() {
  const child = spawn(fakesPath, [], { stdio: ['pipe', 'pipe', 'inherit'] });
  const exited = new Promise((r) => child.once('exit', (code) => r(code)));
  try {
    return new Fakes(child, exited, JSON.parse(await firstLine(child, 'quorvella-fakes', 80000)));
  } catch (e) {
    // It waits out ports still held by an earlier run's connections (up to 75 s), then fails; one left running
    // would keep the test run alive.
    child.kill('SIGKILL');
    throw e;
  }
}

class Fakes {
  constructor(child, exited, description) {
    this.child = child;
    this.exited = exited;
    Object.assign(this, description);
    // Each station's description carries the setter of its state, so neither hides the other.
    this.newapi = { ...description.newapi, set: (state) => this.post('/newapi', state) };
    this.sub2api = { ...description.sub2api, set: (state) => this.post('/sub2api', state) };
    this.service = { origin: description.service, set: (state) => this.post('/service', state) };
  }

  async post(path, body) {
    const res = await fetch(`${this.control}${path}`, { method: 'POST', body: JSON.stringify(body ?? {}) });
    const answer = await res.json();
    if (!res.ok) throw new Error(`fakes ${path}: ${answer.error}`);
    return answer;
  }

  route(server, method, path, replies) {
    return this.post('/route', { server, method, path, replies: Array.isArray(replies) ? replies : [replies] });
  }

  async requests(server, path = '') {
    const res = await fetch(`${this.control}/requests?${new URLSearchParams({ server, path })}`);
    const answer = await res.json();
    if (!res.ok) throw new Error(`fakes /requests: ${answer.error}`);
    return answer;
  }

  async waitForRequest(server, path, timeoutMs = 15000) {
    return until(
      `a request to ${server} ${path}`,
      async () => (await this.requests(server, path)).find((r) => r.method !== 'OPTIONS'),
      timeoutMs,
    );
  }

  reset(server) {
    return this.post('/reset', server ? { server } : {});
  }

  clearRequests(server) {
    return this.post('/clear-requests', server ? { server } : {});
  }

  async stop() {
    if (this.child.exitCode === null) {
      this.child.stdin.end();
      const timer = setTimeout(() => this.child.kill('SIGKILL'), 5000);
      await this.exited;
      clearTimeout(timer);
    }
  }
}
