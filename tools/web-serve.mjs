// Serves the browser build (build-web/) for a browser.
//   node tools/web-serve.mjs [DIR] [--port N] [--host ADDRESS]
// By default it listens on 127.0.0.1 only; --host 0.0.0.0 lets a phone on the
// same network open http://<this machine's address>:<port>/.
import { createServer } from 'node:http';
import { networkInterfaces } from 'node:os';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  if (i < 0) return fallback;
  const value = args[i + 1];
  args.splice(i, 2);
  return value;
};
const port = Number(option('--port', '8080'));
const host = option('--host', '127.0.0.1');
const root = resolve(args[0] ?? 'build-web');
if (!Number.isInteger(port) || port < 0 || port > 65535) {
  console.error(`web-serve: bad port '${port}'`);
  process.exit(2);
}

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png', '.json': 'application/json',
};

export function startServer(dir, listenPort, listenHost) {
  const server = createServer(async (req, res) => {
    try {
      const path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
      // Only files inside the build folder are served.
      const file = normalize(join(dir, path === '/' ? 'index.html' : path));
      if (file !== dir && !file.startsWith(dir + sep)) throw new Error('outside');
      const info = await stat(file);
      if (!info.isFile()) throw new Error('not a file');
      // The browser asks again on every load (a rebuilt game is seen at
      // once); an unchanged file is answered "not modified", so the browser
      // keeps its copy and the code it compiled from index.wasm.
      const tag = `"${info.size.toString(16)}-${Math.floor(info.mtimeMs).toString(16)}"`;
      const headers = { 'Content-Type': types[extname(file)] ?? 'application/octet-stream',
                        'Cache-Control': 'no-cache', ETag: tag };
      if (req.headers['if-none-match'] === tag) {
        res.writeHead(304, headers);
        res.end();
        return;
      }
      const body = await readFile(file);
      res.writeHead(200, headers);
      res.end(body);
    } catch {
      res.writeHead(404, { 'Content-Type': 'text/plain' });
      res.end('not found\n');
    }
  });
  return new Promise((ok, fail) => {
    server.once('error', fail);
    server.listen(listenPort, listenHost, () => ok(server));
  });
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const server = await startServer(root, port, host);
  const { port: bound } = server.address();
  console.log(`Serving ${root} on http://${host}:${bound}/ (Ctrl+C stops)`);
  // Listening on every address: name the ones a phone on the same network can open.
  if (host === '0.0.0.0' || host === '::') {
    for (const addresses of Object.values(networkInterfaces()))
      for (const a of addresses ?? [])
        if (a.family === 'IPv4' && !a.internal) console.log(`  on the network: http://${a.address}:${bound}/`);
  }
}
