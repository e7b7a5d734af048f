// Serves a folder on 127.0.0.1 at a free port, as any static server would: the tests'
// stand-in for the server that visitors' browsers meet. `extra` adds pages by path that
// are not in the folder (the bench's floor pages).
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize } from 'node:path';

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

const typeOf = (path) => kTypes[extname(path)] ?? 'application/octet-stream';

export async function serve(root, { extra = {} } = {}) {
  const server = createServer(async (request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    try {
      const body = extra[path] ?? await readFile(join(root, normalize(path.endsWith('/') ? `${path}index.html` : path)));
      response.writeHead(200, { 'Content-Type': typeOf(path.endsWith('/') ? 'index.html' : path) });
      response.end(body);
    } catch {
      response.writeHead(404);
      response.end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    // Stops at once, as a server that goes away does: open connections are cut too.
    close: () => new Promise((resolve) => {
      server.close(resolve);
      server.closeAllConnections();
    }),
  };
}
