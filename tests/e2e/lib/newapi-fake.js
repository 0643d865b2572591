// A NewAPI station on loopback for the end-to-end tests: password sign-in that hands out a session cookie.
// Stands in until the shared fake-server program serves the station fakes; it records the requests it got.
import { createServer } from 'node:http';

export async function startNewApiFake({
  username = 'alice',
  password = 'secret',
  userId = 7,
  session = 's3ss10n',
} = {}) {
  const requests = [];
  const server = createServer((req, res) => {
    let body = '';
    req.on('data', (chunk) => (body += chunk));
    req.on('end', () => {
      requests.push({ method: req.method, url: req.url, body });
      const reply = (status, value, headers = {}) => {
        res.writeHead(status, { 'content-type': 'application/json', ...headers });
        res.end(JSON.stringify(value));
      };
      if (req.method === 'POST' && req.url.startsWith('/api/user/login')) {
        let sent = {};
        try {
          sent = JSON.parse(body);
        } catch {}
        if (sent.username !== username || sent.password !== password) {
          reply(200, { success: false, message: '用户名或密码错误' });
          return;
        }
        reply(
          200,
          { success: true, message: '', data: { id: userId, username, display_name: 'Alice' } },
          { 'set-cookie': `session=${session}; Path=/; HttpOnly` },
        );
        return;
      }
      reply(404, { success: false, message: 'not found' });
    });
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    origin: `http://127.0.0.1:${server.address().port}`,
    requests,
    stop: () => new Promise((resolve) => server.close(resolve)),
  };
}
