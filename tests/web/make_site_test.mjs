// The site's packer (web/make_site.mjs) on a small site of its own: names carry their
// contents' hash and references follow, the worker lists every file, the one-file page
// holds everything, and bad input stops it with one line and nothing written.
//
//   node make_site_test.mjs MAKE_SITE SERVICE_WORKER
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { deflateSync, inflateSync } from 'node:zlib';

const [makeSite, serviceWorker] = process.argv.slice(2).map((path) => resolve(path));

// A 2 x 1 PNG with its data stored, as the site generator writes them.
function storedPng() {
  const chunk = (type, data) => {
    const out = Buffer.alloc(12 + data.length);
    out.writeUInt32BE(data.length, 0);
    out.write(type, 4, 'latin1');
    data.copy(out, 8);
    return out; // Checksums left 0: the packer copies them; the browser tests load real icons.
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(2, 0);
  header.writeUInt32BE(1, 4);
  header.set([8, 6, 0, 0, 0], 8);
  const rows = Buffer.from([0, 255, 0, 0, 255, 0, 0, 0, 0]);
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
                        chunk('IHDR', header), chunk('IDAT', deflateSync(rows, { level: 0 })),
                        chunk('IEND', Buffer.alloc(0))]);
}

const kPage = `<!DOCTYPE html>
<html><head>
<link rel="icon" type="image/png" href="favicon.png">
<link rel="manifest" href="manifest.webmanifest">
<link rel="stylesheet" href="page.css">
</head><body>
<script src="animatsiya.js" data-wasm="animatsiya.wasm"></script>
<script src="page.js"></script>
</body></html>
`;

function inputs(dir, changes = {}) {
  const files = {
    'index.html': kPage,
    'page.js': 'console.log("page");\n',
    'page.css': 'body { margin: 0; }\n',
    'animatsiya.js': 'var createAnimatsiya = () => {};\n',
    'animatsiya.wasm': Buffer.from([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0]),
    'favicon.png': storedPng(),
    'icon-192.png': storedPng(),
    'manifest.webmanifest': '{"icons": [{"src": "icon-192.png"}]}\n',
    'service_worker.js': readFileSync(serviceWorker),
    ...changes,
  };
  return Object.entries(files).filter(([, bytes]) => bytes !== null).map(([name, bytes]) => {
    writeFileSync(join(dir, name), bytes);
    return join(dir, name);
  });
}

function pack(changes = {}, extraArgs = []) {
  const dir = mkdtempSync(join(tmpdir(), 'animatsiya-make-site-'));
  const site = join(dir, 'site');
  const oneFile = join(dir, 'animatsiya.html');
  const input = mkdtempSync(join(dir, 'in-'));
  const result = spawnSync(process.execPath, [makeSite, site, oneFile, ...inputs(input, changes), ...extraArgs],
                           { encoding: 'utf8' });
  const read = (path) => (existsSync(path) ? readFileSync(path) : null);
  const files = existsSync(site) ? Object.fromEntries(readdirSync(site).map((n) => [n, read(join(site, n))])) : null;
  const out = { status: result.status, stderr: result.stderr, files, oneFile: read(oneFile) };
  rmSync(dir, { recursive: true, force: true });
  return out;
}

const named = (files, pattern) => Object.keys(files).filter((name) => pattern.test(name));

test('every file but the page and the worker is named by its contents, and the references follow', () => {
  const { status, stderr, files } = pack();
  assert.equal(status, 0, stderr);
  assert.deepEqual(named(files, /^(index\.html|service-worker\.js)$/).sort(), ['index.html', 'service-worker.js']);
  const others = Object.keys(files).filter((n) => n !== 'index.html' && n !== 'service-worker.js');
  assert.equal(others.length, 7);
  for (const name of others) assert.match(name, /^[a-z0-9-]+\.[0-9a-f]{10}\.[a-z]+$/, name);

  const page = files['index.html'].toString();
  for (const name of others.filter((n) => !n.startsWith('icon-'))) assert.ok(page.includes(`"${name}"`), `the page does not name ${name}`);
  const manifest = JSON.parse(files[named(files, /^manifest\./)[0]]);
  assert.equal(manifest.icons[0].src, named(files, /^icon-192\./)[0]);

  // The worker keeps the page and every other file.
  const worker = files['service-worker.js'].toString();
  const kept = JSON.parse(/const kFiles = (.*);/.exec(worker)[1]);
  assert.deepEqual(kept.sort(), ['./', ...others].sort());
  assert.match(worker, /const kVersion = '[0-9a-f]{10}';/);
});

test('a changed file gets a new name, the others keep theirs, and the worker a new version', () => {
  const before = pack();
  const after = pack({ 'page.css': 'body { margin: 1px; }\n' });
  const version = (files) => /kVersion = '(.*)'/.exec(files['service-worker.js'])[1];
  assert.notDeepEqual(named(after.files, /^page\..*\.css$/), named(before.files, /^page\..*\.css$/));
  assert.deepEqual(named(after.files, /\.(js|wasm|png)$/), named(before.files, /\.(js|wasm|png)$/));
  assert.notEqual(version(after.files), version(before.files));
});

test('PNG files keep their pixels, deflated', () => {
  const { files } = pack();
  const png = files[named(files, /^favicon\./)[0]];
  const chunks = [];
  for (let at = 8; at < png.length;) {
    const length = png.readUInt32BE(at);
    chunks.push({ type: png.toString('latin1', at + 4, at + 8), data: png.subarray(at + 8, at + 8 + length) });
    at += 12 + length;
  }
  assert.deepEqual(chunks.map((c) => c.type), ['IHDR', 'IDAT', 'IEND']);
  assert.deepEqual([...inflateSync(chunks[1].data)], [0, 255, 0, 0, 255, 0, 0, 0, 0]);
  assert.ok(chunks[1].data.length < 9 + 11, 'the image data is not deflated');
});

test('the one-file page holds its style, scripts, module and icon, and names no other file', () => {
  const page = pack().oneFile.toString();
  assert.match(page, /<style>\nbody \{ margin: 0; \}\n<\/style>/);
  assert.match(page, /<script>\nconsole\.log\("page"\);\n<\/script>/);
  assert.match(page, /<script id="animatsiya-wasm" type="application\/wasm">AGFzbQEAAAA=<\/script>/);
  assert.match(page, /<link rel="icon" type="image\/png" href="data:image\/png;base64,/);
  assert.doesNotMatch(page, /manifest|src="|href="(?!data:)/);
});

const kBadInputs = [
  ['a missing file', { 'page.css': null }, /index\.html names page\.css, which is not among the inputs/],
  ['a page without its worker', { 'service_worker.js': null }, /no service_worker\.js among the inputs/],
  ['a worker without its list', { 'service_worker.js': 'const kVersion = "@VERSION@";\n' }, /service_worker\.js has no @FILES@/],
  ['a PNG that is not one', { 'favicon.png': 'GIF89a' }, /favicon\.png is not a PNG file/],
  ['a script that would close its tag', { 'page.js': 'let s = "</script>";\n' }, /page\.js holds "<\/script"/],
];
for (const [what, changes, message] of kBadInputs) {
  test(`stops with one line and writes nothing on ${what}`, () => {
    const { status, stderr, files, oneFile } = pack(changes);
    assert.equal(status, 1);
    assert.match(stderr, message);
    assert.match(stderr, /^make_site: [^\n]*\n$/);
    assert.equal(files, null);
    assert.equal(oneFile, null);
  });
}

test('stops on an input that cannot be read or comes twice', () => {
  for (const [extra, message] of [['/nonexistent/extra.js', "cannot read '/nonexistent/extra.js'"],
                                  ['/nonexistent/page.js', 'two inputs are named page.js']]) {
    const { status, stderr, files } = pack({}, [extra]);
    assert.equal(status, 1);
    assert.equal(stderr, `make_site: ${message}\n`);
    assert.equal(files, null);
  }
});
