// A static server for the built site, on 127.0.0.1 only, with no packages of its own:
//   node web/serve.mjs DIR [PORT]      (PORT 0 or none: any free port; the address is printed)
// A file's precompressed .br or .gz beside it is sent to browsers that take brotli or gzip, as a
// phone's browser would get the page from a real host; each answer carries a tag of the file's
// contents, so a browser (or the service worker's install) asking again for a file it holds
// gets a short "not modified". The tests and the benchmark import serve() and count the bytes
// and requests; a test can hold back the answers for one file (`hold`, a promise per request:
// a slow network).
import crypto from 'node:crypto';
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.json': 'application/json',
  '.webmanifest': 'application/manifest+json', '.png': 'image/png', '.txt': 'text/plain',
};

export function serve(dir, port = 0, { hold = {} } = {}) {
  const root = path.resolve(dir);
  const sent = { bytes: 0, files: {}, requests: [], encodings: new Set() };
  const server = http.createServer(async (req, res) => {
    let rel;
    try {
      rel = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    } catch {
      res.writeHead(400).end();
      return;
    }
    if (rel.endsWith('/')) rel += 'index.html';
    const file = path.join(root, path.normalize(rel));
    let st;
    try {
      st = fs.lstatSync(file);
    } catch {
      st = null;
    }
    // Only plain files inside the site: no links out of it, no folders.
    if (!file.startsWith(root + path.sep) || !st || !st.isFile()) {
      res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
      return;
    }
    if (hold[rel]) await hold[rel]();
    const accepts = req.headers['accept-encoding'] || '';
    sent.encodings.add(accepts);
    const encoding = [['br', '.br'], ['gzip', '.gz']].find(([name, ext]) =>
      new RegExp('\\b' + name + '\\b').test(accepts) && fs.existsSync(file + ext));
    const body = fs.readFileSync(encoding ? file + encoding[1] : file);
    const tag = '"' + crypto.createHash('sha256').update(body).digest('hex').slice(0, 16) + '"';
    const headers = { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
      'Cache-Control': 'no-cache', 'ETag': tag, 'Vary': 'Accept-Encoding' };
    if (encoding) headers['Content-Encoding'] = encoding[0];
    const fresh = (req.headers['if-none-match'] || '').split(/,\s*/).includes(tag);
    const length = fresh || req.method === 'HEAD' ? 0 : body.length;
    sent.bytes += length;
    sent.files[rel] = (sent.files[rel] || 0) + length;
    sent.requests.push({ at: Date.now(), file: rel, bytes: length });
    if (fresh) {
      res.writeHead(304, headers).end();
      return;
    }
    headers['Content-Length'] = body.length;
    res.writeHead(200, headers);
    res.end(req.method === 'HEAD' ? undefined : body);
  });
  return new Promise((resolve, reject) => {
    server.on('error', reject);
    server.listen(port, '127.0.0.1', () => {
      const url = `http://127.0.0.1:${server.address().port}/`;
      resolve({ url, sent, close: () => new Promise((r) => server.close(r)) });
    });
  });
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [dir, port] = process.argv.slice(2);
  if (!dir) {
    console.error('usage: node web/serve.mjs DIR [PORT]');
    process.exit(2);
  }
  const s = await serve(dir, Number(port || 0));
  console.log(`web: serving ${dir} at ${s.url} (Ctrl-C stops)`);
}
