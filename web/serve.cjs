// A static file server for the built page, on this machine only (127.0.0.1). It serves the page
// as any static host should (README.md, "In the browser"): a file whose name carries a hash of
// its content (index.3f2a9c01d4e5.wasm) may be kept for a year; the page, its service worker
// and the other files are revalidated on each visit (a 304 with no body when unchanged); and a
// browser that takes brotli or gzip gets the .br or .gz made beside the file by the build,
// with Content-Encoding, as it is.
// As a command: node web/serve.cjs DIR [PORT]; as a module: serve(dir, port, {onSent}) ->
// {server, url}, where onSent(path, status, bytes) hears of each response and the bytes it put
// on the wire (headers and body), for the page's tests, and `api` ("http://127.0.0.1:PORT", a
// games server on this machine) is where /v1/ requests go: the page and the server's API then
// share one origin, as behind the reverse proxy that serves both. With `cors`, the API answers
// pages of any origin too (as a games server on an origin of its own would have to).
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};
const HASHED = /\.[0-9a-f]{12}\.[a-z]+$/;
const ENCODINGS = [['br', '.br'], ['gzip', '.gz']];

// The encodings a request's Accept-Encoding allows (q=0 refuses one).
function accepted(header) {
  const ok = new Set();
  for (const part of String(header || '').split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    if (name && !(q && Number(q.slice(2)) === 0)) ok.add(name);
  }
  return ok;
}

function statFile(file) {
  try {
    const st = fs.statSync(file);
    return st.isFile() ? st : null;
  } catch (e) {
    return null;
  }
}

// The request passed on to the games server as it came; its answer back as it comes. A server
// that does not answer in 15 s gets the request cut off (a 504 to the page).
function forward(api, req, res, cors) {
  const origin = req.headers.origin;
  const allowed = cors && origin ? { 'Access-Control-Allow-Origin': origin, Vary: 'Origin' } : {};
  if (cors && req.method === 'OPTIONS') {
    res.writeHead(204, { ...allowed, 'Access-Control-Allow-Methods': 'GET, POST, PUT',
      'Access-Control-Allow-Headers': 'Authorization, Content-Type', 'Access-Control-Max-Age': '600' })
      .end();
    return;
  }
  const out = http.request({
    host: api.hostname, port: api.port, method: req.method, path: req.url,
    headers: { ...req.headers, host: api.host }, timeout: 15000,
  }, (answer) => {
    res.writeHead(answer.statusCode, { ...answer.headers, ...allowed });
    answer.pipe(res);
  });
  out.on('timeout', () => out.destroy(new Error('timeout')));
  out.on('error', () => {
    if (!res.headersSent) res.writeHead(504).end();
    else res.destroy();
  });
  req.pipe(out);
}

function serve(dir, port, options = {}) {
  const root = path.resolve(dir);
  const api = options.api ? new URL(options.api) : null;
  if (api && !['127.0.0.1', '[::1]', 'localhost'].includes(api.hostname))
    throw new Error(`serve: the games server must be on this machine, not ${api.hostname}`);
  const server = http.createServer((req, res) => {
    if (options.onSent) {
      res.on('finish', () => {
        const body = req.method === 'HEAD' ? 0 : res.bodyBytes || 0;
        // The status line and headers as Node wrote them.
        options.onSent(req.url, res.statusCode, Buffer.byteLength(res._header || '') + body);
      });
    }
    if (api && req.url.startsWith('/v1/')) {
      forward(api, req, res, options.cors);
      return;
    }
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405, { Allow: 'GET, HEAD' }).end();
      return;
    }
    let name;
    try {
      name = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
    } catch (e) {
      res.writeHead(400).end();
      return;
    }
    if (name.endsWith('/')) name += 'index.html';
    // Only files under the page's folder.
    const file = path.resolve(root, '.' + path.posix.normalize(name));
    if (file !== root && !file.startsWith(root + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    const st = statFile(file);
    if (!st) {
      res.writeHead(404).end();
      return;
    }
    const headers = {
      'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
      'Cache-Control': HASHED.test(file) ? 'public, max-age=31536000, immutable' : 'no-cache',
      Vary: 'Accept-Encoding',
    };
    let body = file;
    let size = st.size;
    let tag = `${st.size.toString(16)}-${Math.floor(st.mtimeMs).toString(16)}`;
    const ok = accepted(req.headers['accept-encoding']);
    for (const [encoding, suffix] of ENCODINGS) {
      const packed = ok.has(encoding) && statFile(file + suffix);
      if (!packed) continue;
      headers['Content-Encoding'] = encoding;
      body = file + suffix;
      size = packed.size;
      tag += `-${encoding}`;
      break;
    }
    headers.ETag = `"${tag}"`;
    const match = req.headers['if-none-match'];
    if (match && match.split(',').some((t) => t.trim().replace(/^W\//, '') === headers.ETag)) {
      delete headers['Content-Type'];
      res.writeHead(304, headers).end();
      return;
    }
    headers['Content-Length'] = size;
    res.bodyBytes = size;
    res.writeHead(200, headers);
    if (req.method === 'HEAD') {
      res.end();
      return;
    }
    fs.createReadStream(body).on('error', () => res.destroy()).pipe(res);
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => {
      resolve({ server, url: `http://localhost:${server.address().port}/` });
    });
  });
}

module.exports = { serve };

if (require.main === module) {
  const dir = process.argv[2];
  const port = Number(process.argv[3] || 8080);
  if (!dir || !fs.existsSync(path.join(dir, 'index.html'))) {
    console.error(`serve: no page in ${dir || '(no folder given)'}: run scripts/web-build.sh first`);
    process.exit(1);
  }
  serve(dir, port).then(({ url }) => {
    console.log(`orbfling: open ${url} (Ctrl+C stops the server)`);
  }, (e) => {
    console.error(`serve: ${e.message}`);
    process.exit(1);
  });
}
