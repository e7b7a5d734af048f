// Lighthouse's mobile audit of the site, served as any static server serves it and opened
// in Debian's Chromium as a phone would: its four scores, as rows of the bench's table
// (bench/run.sh), and the audits that lost points.
//
//   node bench/lighthouse.mjs SITE_DIR
//
// Lighthouse and the launcher it drives Chromium with are pinned in
// tests/web/package-lock.json; no browser is downloaded.
import { existsSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

import { serve } from '../tests/web/static_server.mjs';

const [siteDir, ...rest] = process.argv.slice(2);
if (!siteDir || rest.length > 0) {
  console.error('usage: node bench/lighthouse.mjs SITE_DIR');
  process.exit(2);
}
if (!existsSync(join(siteDir, 'index.html'))) {
  console.error(`lighthouse: no site at '${siteDir}' (tools/build-web.sh builds one)`);
  process.exit(2);
}

const clients = createRequire(join(dirname(fileURLToPath(import.meta.url)), '../tests/web/package.json'));
const load = (name) => import(pathToFileURL(clients.resolve(name)).href).catch((error) => {
  console.error(`lighthouse: ${name} is missing: run tools/setup.sh (${error.message})`);
  process.exit(2);
});
const { default: lighthouse } = await load('lighthouse');
const launcher = await load('chrome-launcher');

// The scores each category must reach.
const kTargets = { performance: 90, accessibility: 100, 'best-practices': 100, seo: 100 };

const site = await serve(siteDir);
// As root on CI Chromium's sandbox cannot start; the rest keeps it off a network it has not.
const chrome = await launcher.launch({
  chromePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
  chromeFlags: ['--headless=new', '--no-sandbox', '--disable-gpu', '--disable-quic',
                '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync'],
  logLevel: 'silent',
});
let result;
try {
  result = await lighthouse(site.url, {
    port: chrome.port,
    output: 'json',
    logLevel: 'error',
    onlyCategories: Object.keys(kTargets),
  });
} finally {
  chrome.kill();
  await site.close();
}
const { categories, audits } = result.lhr;

const pad = (text, width) => String(text).padEnd(width);
console.log(`${pad('figure', 36)} ${pad('target', 16)} ${pad('measured', 13)} result`);
for (const [id, target] of Object.entries(kTargets)) {
  const score = Math.round(categories[id].score * 100);
  const figure = `lighthouse mobile ${categories[id].title.toLowerCase()}`;
  console.log(`${pad(figure, 36)} ${pad(`>= ${target}`, 16)} ${score.toFixed(2).padStart(8)} ${pad('pts', 4)} ${score >= target ? 'pass' : 'FAIL'}`);
}
// The audits that count and lost points, by category.
for (const [id, category] of Object.entries(categories)) {
  const lost = category.auditRefs.filter((ref) => ref.weight > 0 && audits[ref.id].score !== null &&
                                           audits[ref.id].score < 1);
  if (lost.length > 0) {
    const said = (audit) => `${audit.id} ${audit.score}${audit.displayValue ? ` (${audit.displayValue})` : ''}`;
    console.log(`(lighthouse ${id}: ${lost.map((ref) => said(audits[ref.id])).join(', ')})`);
  }
}
