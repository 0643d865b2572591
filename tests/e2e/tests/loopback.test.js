// quorvella-loopback against quorvella-fakes: the pages' policy names the loopback origins the program was
// linked with, a page reaches the fake service across origins while the fakes log the raw request, and the pages
// detect a station's kind through the program.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { Program } from '../lib/program.js';
import { startFakes } from '../lib/fakes.js';

describe('the loopback program and the fakes', { timeout: 120000 }, () => {
  let fakes;
  const program = new Program({ loopback: true });
  before(async () => {
    fakes = await startFakes();
    await program.start();
  });
  after(async () => {
    await program.stop();
    await fakes?.stop();
  });

  it('names its own outside origins in the pages policy', async () => {
    const page = await program.page('/windows/index.html');
    const policy = await page.evaluate(
      () => document.querySelector('meta[http-equiv="Content-Security-Policy"]')?.content,
    );
    assert.match(
      policy,
      / connect-src 'self' ipc: http:\/\/127\.0\.0\.1:47810 http:\/\/127\.0\.0\.1:47801 http:\/\/127\.0\.0\.1:47802 http:\/\/127\.0\.0\.1:47803;/,
    );
    assert.deepEqual(fakes.deepseek, {
      platform: 'http://127.0.0.1:47801',
      chat: 'http://127.0.0.1:47802',
      api: 'http://127.0.0.1:47803',
    });
    assert.equal(fakes.service.origin, 'http://127.0.0.1:47810');
  });

  it('lets a page call the fake service and logs the raw request', async () => {
    await fakes.route('service', 'POST', '/public/review-submit', {
      status: 502,
      body: 'bad gateway',
      delayHeadersMs: 50,
    });
    const page = await program.page('/windows/index.html');
    const outcome = await page.evaluate(async (origin) => {
      const version = await fetch(`${origin}/public/version?clientVersion=0.3.24&source=e2e&machineUuid=a+b%2Fc`, {
        headers: { accept: 'application/json', 'cache-control': 'no-store' },
      });
      const review = await fetch(`${origin}/public/review-submit`, {
        method: 'POST',
        headers: { 'content-type': 'application/json' },
        body: '{"rating":5,"content":"很好"}',
      });
      return {
        version: version.status,
        data: (await version.json()).data,
        review: review.status,
        text: await review.text(),
      };
    }, fakes.service.origin);
    assert.equal(outcome.version, 200);
    assert.equal(outcome.data.minSupportedVersion, outcome.data.latestVersion);
    assert.deepEqual([outcome.review, outcome.text], [502, 'bad gateway']);

    const [version] = (await fakes.requests('service', '/public/version')).filter(
      (r) => r.method === 'GET' && r.query.includes('source=e2e'),
    );
    assert.equal(version.query, 'clientVersion=0.3.24&source=e2e&machineUuid=a+b%2Fc');
    const [review] = (await fakes.requests('service', '/public/review-submit')).filter((r) => r.method === 'POST');
    assert.equal(review.body, '{"rating":5,"content":"很好"}');
    assert.equal(Buffer.from(review.bodyBase64, 'base64').toString(), review.body);

    await fakes.reset('service');
    assert.deepEqual(await fakes.requests('service', '/public/review-submit'), []);
  });

  it('detects a station kind from the pages: the service first, then the probes without credentials', async () => {
    const main = await program.page('/windows/index.html');
    const detect = (baseUrl) =>
      main.evaluate((b) => window.__QUORVELLA_IPC__.invoke('detect_station_type', { baseUrl: b }), baseUrl);
    await fakes.service.set({
      detections: { 'https://relay.example': { type: 'newapi', label: '某中转', minClientVersion: '0.3.0' } },
    });
    assert.deepEqual(await detect(' relay.example/panel '), {
      stationType: 'newapi',
      label: '某中转',
      minClientVersion: '0.3.0',
    });
    const [asked] = (await fakes.requests('service', '/public/station-detect')).filter((r) => r.method === 'POST');
    const machine = JSON.parse(asked.body).machineUuid;
    assert.equal(
      asked.body,
      JSON.stringify({
        baseUrl: 'https://relay.example',
        clientVersion: '0.3.24',
        machineUuid: machine,
        source: 'windows',
      }),
    );

    // The service knows neither fake station: each answers its own probe, Sub2API's asked first.
    await fakes.clearRequests();
    assert.deepEqual(await detect(fakes.sub2api.origin), {
      stationType: 'sub2api',
      label: 'Sub2API',
      minClientVersion: null,
    });
    assert.deepEqual(await detect(fakes.newapi.origin), {
      stationType: 'newapi',
      label: 'NewAPI',
      minClientVersion: null,
    });
    assert.deepEqual(
      (await fakes.requests('sub2api')).map((r) => r.target),
      ['/api/v1/settings/public?timezone=Asia%2FShanghai'],
    );
    const newapi = await fakes.requests('newapi');
    assert.deepEqual(
      newapi.map((r) => r.target),
      ['/api/v1/settings/public?timezone=Asia%2FShanghai', '/api/status'],
    );
    for (const request of [...newapi, ...(await fakes.requests('sub2api'))]) {
      const names = request.headers.map(([n]) => n.toLowerCase());
      assert.ok(
        !names.some((n) => ['cookie', 'authorization', 'new-api-user'].includes(n)),
        `${request.target}: ${names}`,
      );
    }
  });
});
