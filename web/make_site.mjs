// Lays out the static site from the web build's files, and the same page as one file.
//
//   node make_site.mjs SITE_DIR ONE_FILE INPUT...
//
// The inputs are the page (index.html), the service worker (service_worker.js) and the
// files they use, each known by its file name. In SITE_DIR every file but the page and the
// worker gets a hash of its contents in its name, and the references to it follow, so a
// browser or the worker's cache never holds two versions under one name. ONE_FILE is the
// page with its style, scripts, module and favicon inside it, to be opened from disk.
// PNG files are written with their image data compressed. On bad input it stops with a
// one-line message, writing nothing.
import { createHash } from 'node:crypto';
import { existsSync, mkdirSync, readFileSync, renameSync, rmSync, writeFileSync } from 'node:fs';
import { basename, dirname, extname, join } from 'node:path';
import { deflateSync, inflateSync } from 'node:zlib';

class BadInput extends Error {}

const kPage = 'index.html';
const kWorker = 'service_worker.js';
const kWorkerSiteName = 'service-worker.js';

const kCrcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(bytes) {
  let c = 0xffffffff;
  for (const byte of bytes) c = kCrcTable[(c ^ byte) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const out = Buffer.alloc(12 + data.length);
  out.writeUInt32BE(data.length, 0);
  out.write(type, 4, 'latin1');
  data.copy(out, 8);
  out.writeUInt32BE(crc32(out.subarray(4, 8 + data.length)), 8 + data.length);
  return out;
}

// The same PNG with its image data deflated at the highest level.
function compressPng(name, bytes) {
  const signature = bytes.subarray(0, 8);
  if (!signature.equals(Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]))) {
    throw new BadInput(`${name} is not a PNG file`);
  }
  const kept = [];
  const data = [];
  for (let at = 8; at < bytes.length;) {
    if (at + 12 > bytes.length) throw new BadInput(`${name} ends inside a chunk`);
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    if (at + 12 + length > bytes.length) throw new BadInput(`${name} ends inside its ${type} chunk`);
    if (type === 'IDAT') {
      data.push(bytes.subarray(at + 8, at + 8 + length));
      if (data.length === 1) kept.push(null);
    } else {
      kept.push(bytes.subarray(at, at + 12 + length));
    }
    at += 12 + length;
  }
  let image;
  try {
    image = inflateSync(Buffer.concat(data));
  } catch (error) {
    throw new BadInput(`${name}: its image data does not inflate (${error.message})`);
  }
  const idat = chunk('IDAT', deflateSync(image, { level: 9 }));
  return Buffer.concat([signature, ...kept.map((part) => part ?? idat)]);
}

const hashOf = (bytes) => createHash('sha256').update(bytes).digest('hex').slice(0, 10);

function hashedName(name, bytes) {
  const ext = extname(name);
  return `${name.slice(0, name.length - ext.length)}.${hashOf(bytes)}${ext}`;
}

// Every quoted occurrence of a file's name, in an attribute or a JSON string, becomes the
// name given.
function renamed(text, names) {
  let out = text;
  for (const [from, to] of names) out = out.replaceAll(`"${from}"`, `"${to}"`);
  return out;
}

function fill(text, where, placeholder, value) {
  if (!text.includes(placeholder)) throw new BadInput(`${where} has no ${placeholder}`);
  return text.replace(placeholder, value);
}

function readInputs(paths) {
  const files = new Map();
  for (const path of paths) {
    const name = basename(path);
    if (files.has(name)) throw new BadInput(`two inputs are named ${name}`);
    let bytes;
    try {
      bytes = readFileSync(path);
    } catch {
      throw new BadInput(`cannot read '${path}'`);
    }
    files.set(name, extname(name) === '.png' ? compressPng(name, bytes) : bytes);
  }
  for (const name of [kPage, kWorker]) {
    if (!files.has(name)) throw new BadInput(`no ${name} among the inputs`);
  }
  return files;
}

// The site's files by their final names.
function site(files) {
  const names = new Map();
  const out = new Map();
  const textual = (name) => ['.webmanifest', '.json'].includes(extname(name));
  // Files that name no others first, then those that do (the manifest names the icons).
  const order = [...files.keys()].filter((n) => n !== kPage && n !== kWorker)
    .sort((a, b) => textual(a) - textual(b));
  for (const name of order) {
    const bytes = textual(name) ? Buffer.from(renamed(files.get(name).toString('utf8'), names)) : files.get(name);
    names.set(name, hashedName(name, bytes));
    out.set(names.get(name), bytes);
  }
  const page = renamed(files.get(kPage).toString('utf8'), names);
  out.set(kPage, Buffer.from(page));
  const kept = ['./', ...names.values()];
  const version = hashOf(Buffer.from([page, ...kept].join('\n')));
  let worker = files.get(kWorker).toString('utf8');
  worker = fill(worker, kWorker, '@VERSION@', version);
  worker = fill(worker, kWorker, '@FILES@', JSON.stringify(kept));
  out.set(kWorkerSiteName, Buffer.from(worker));
  return out;
}

function fileOf(files, name, where) {
  if (!files.has(name)) throw new BadInput(`${where} names ${name}, which is not among the inputs`);
  return files.get(name);
}

function inlineScript(source, name) {
  if (/<\/script/i.test(source)) throw new BadInput(`${name} holds "</script", which cannot go inside the page`);
  return `<script>\n${source}</script>`;
}

// The page with everything it loads inside it. It registers no service worker, since a
// page opened from disk cannot have one.
function oneFile(files) {
  let page = files.get(kPage).toString('utf8');
  const swap = (pattern, what, make) => {
    const found = page.match(pattern);
    if (!found) throw new BadInput(`${kPage} has no ${what}`);
    page = page.replace(pattern, (...match) => make(...match));
  };
  swap(/<link rel="manifest"[^>]*>\n?/, 'manifest link', () => '');
  swap(/<link rel="icon" type="image\/png" href="([^"]+)">/, 'icon link', (_, name) =>
    `<link rel="icon" type="image/png" href="data:image/png;base64,${fileOf(files, name, kPage).toString('base64')}">`);
  swap(/<link rel="stylesheet" href="([^"]+)">/, 'style sheet link', (_, name) =>
    `<style>\n${fileOf(files, name, kPage).toString('utf8')}</style>`);
  swap(/<script src="([^"]+)" data-wasm="([^"]+)"><\/script>/, 'module script', (_, script, wasm) =>
    `<script id="animatsiya-wasm" type="application/wasm">${fileOf(files, wasm, kPage).toString('base64')}</script>\n` +
    inlineScript(fileOf(files, script, kPage).toString('utf8'), script));
  swap(/<script src="([^"]+)"><\/script>/, 'page script', (_, name) =>
    inlineScript(fileOf(files, name, kPage).toString('utf8'), name));
  if (/ (src|href)="(?!data:)[^"]+"/.test(page)) throw new BadInput(`${kPage} loads a file that cannot be put inside it`);
  return Buffer.from(page);
}

// Writes beside the target and then moves into place, so a failure leaves the old one.
function writeAtomically(target, write) {
  const temporary = `${target}.new`;
  rmSync(temporary, { recursive: true, force: true });
  write(temporary);
  rmSync(target, { recursive: true, force: true });
  renameSync(temporary, target);
}

function main(args) {
  if (args.length < 3) throw new BadInput('usage: node make_site.mjs SITE_DIR ONE_FILE INPUT...');
  const [siteDir, onePath, ...inputs] = args;
  const files = readInputs(inputs);
  const laidOut = site(files);
  const single = oneFile(files);
  if (!existsSync(dirname(onePath))) throw new BadInput(`no folder for '${onePath}'`);
  writeAtomically(siteDir, (dir) => {
    mkdirSync(dir, { recursive: true });
    for (const [name, bytes] of laidOut) writeFileSync(join(dir, name), bytes);
  });
  writeAtomically(onePath, (path) => writeFileSync(path, single));
}

try {
  main(process.argv.slice(2));
} catch (error) {
  if (!(error instanceof BadInput)) throw error;
  console.error(`make_site: ${error.message}`);
  process.exit(1);
}
