// The web page's cost in each engine, against what any page pays there: the CPU of all the
// engine's processes with our page at both speeds, with an empty page that only runs
// requestAnimationFrame, and with a page that changes its 773 x 584 canvas every frame.
// All four are measured in the same run, in interleaved rounds, in one tab. Then the
// page's tick and frame rates, the time from navigation to its first frame, and the
// site's size. Prints the same table as the window's driver.
//
//   node bench/web_bench.mjs SITE_DIR [--engines chromium,firefox,webkit] [--seconds S]
//                            [--rounds R] [--screen WxH@D] [--touch] [--against SITE_DIR]
//                            [--where] [--puts]
//
// --screen measures on another screen than a desktop's 1100 x 800 CSS pixels at one device
// pixel each, as 390x844@3 for a phone; its rows name it. --touch makes it a touch screen,
// whose menu bar is taller (Chromium only). --against measures another build
// of the site too, in the same rounds, to hold a change against what came before.
// WebKitGTK needs an X display (bench/run.sh runs the bench under xvfb-run). --where adds
// where the CPU goes: each kind of process's share and its busiest threads. --puts also
// measures the ways of putting the changed rectangles on the canvas (web_put_ways.js).
import { readdirSync, readFileSync, readlinkSync } from 'node:fs';
import { basename, dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';
import { gzipSync } from 'node:zlib';

import { kEngineNames, launchEngine, waitFor } from '../tests/web/engines.mjs';
import { serve } from '../tests/web/static_server.mjs';

const kUsage = 'usage: node bench/web_bench.mjs SITE_DIR [--engines chromium,firefox,webkit] ' +
               '[--seconds S] [--rounds R] [--screen WxH@D] [--touch] [--against SITE_DIR] [--where] [--puts]';
const kDesktop = '1100x800@1';
let parsed;
try {
  parsed = parseArgs({
    allowPositionals: true,
    options: {
      engines: { type: 'string', default: kEngineNames.join(',') },
      seconds: { type: 'string', default: '5' },
      rounds: { type: 'string', default: '3' },
      screen: { type: 'string', default: kDesktop },
      touch: { type: 'boolean', default: false },
      against: { type: 'string' },
      where: { type: 'boolean', default: false },
      puts: { type: 'boolean', default: false },
    },
  });
} catch (error) {
  console.error(`${error.message}\n${kUsage}`);
  process.exit(2);
}
const { values: options, positionals } = parsed;
const [siteDir] = positionals;
const engines = options.engines.split(',');
const seconds = Number(options.seconds);
const rounds = Number(options.rounds);
const screen = /^([1-9][0-9]*)x([1-9][0-9]*)@([1-9][0-9]*(?:\.[0-9]+)?)$/.exec(options.screen);
if (positionals.length !== 1 || !(seconds > 0) || !Number.isInteger(rounds) || rounds < 1 ||
    engines.some((e) => !kEngineNames.includes(e)) || !screen) {
  console.error(kUsage);
  process.exit(2);
}
const kSettleMs = 1000;
const kViewport = { width: Number(screen[1]), height: Number(screen[2]),
                    deviceScaleFactor: Number(screen[3]), touch: options.touch };
const onScreen = options.screen === kDesktop && !options.touch ? '' : ` ${options.screen}${options.touch ? ' touch' : ''}`;
const kPutWays = ['rects', 'box', 'memory-rects', 'memory-box', 'desynchronized-rects',
                  'desynchronized-memory-rects', 'bitmap', 'webgl'];

// The floors: pages shaped as ours (the same grey, a canvas of the stage's size where the
// stage stands), one that only asks for every animation frame and one that also changes
// its canvas in each: a small square moves, the least a canvas animation changes.
const kHead = `<!DOCTYPE html><html><head><meta charset="utf-8"><style>
html, body { margin: 0; height: 100%; background: #efefef; }
canvas { position: absolute; left: 163px; top: 100px; width: 773px; height: 584px; image-rendering: pixelated; }
</style></head><body>`;
const kFloors = {
  '/floor/empty.html': `${kHead}<script>
const frame = () => requestAnimationFrame(frame);
requestAnimationFrame(frame);
</script></body></html>`,
  '/floor/canvas.html': `${kHead}<canvas width="773" height="584"></canvas><script>
const context = document.querySelector('canvas').getContext('2d', { alpha: false });
context.fillStyle = '#c0c0c0';
context.fillRect(0, 0, 773, 584);
let n = 0;
const frame = () => {
  context.fillStyle = n % 2 ? '#ff0000' : '#0000ff';
  context.fillRect((n * 8) % 768, Math.floor(n / 96) * 8 % 576, 8, 8);
  ++n;
  requestAnimationFrame(frame);
};
requestAnimationFrame(frame);
</script></body></html>`,
};

// The ways of putting: the site's module under the same page shape.
function putWaysPage() {
  const index = readFileSync(join(siteDir, 'index.html'), 'utf8');
  const module = /<script src="[^"]+" data-wasm="[^"]+"><\/script>/.exec(index);
  if (!module) throw new Error(`${siteDir}/index.html loads no module`);
  return `${kHead}<canvas width="773" height="584"></canvas>${module[0].replace(/(src|data-wasm)="/g, '$1="../')}
<script src="../ways/put.js"></script></body></html>`;
}

// The CPU time of a process tree from /proc, in seconds, in all and by thread. Linux
// counts it in clock ticks of 1/100 s (USER_HZ) on every architecture the project builds for.
function statSeconds(path) {
  const stat = readFileSync(path, 'utf8');
  const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
  return { parent: Number(fields[1]), seconds: (Number(fields[11]) + Number(fields[12])) / 100,
           name: stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')')) };
}

function cpuOfTree(rootPids) {
  const children = new Map();
  const processes = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = statSeconds(`/proc/${name}/stat`);
      processes.set(Number(name), stat.seconds);
      if (!children.has(stat.parent)) children.set(stat.parent, []);
      children.get(stat.parent).push(Number(name));
    } catch {
      // Gone meanwhile.
    }
  }
  const tree = { processes: new Map(), threads: new Map() };
  const visit = (pid) => {
    if (!processes.has(pid)) return;
    tree.processes.set(pid, processes.get(pid));
    try {
      for (const tid of readdirSync(`/proc/${pid}/task`)) {
        const stat = statSeconds(`/proc/${pid}/task/${tid}/stat`);
        tree.threads.set(`${pid}/${tid}`, { pid, name: stat.name, seconds: stat.seconds });
      }
    } catch {
      // Gone meanwhile.
    }
    for (const child of children.get(pid) ?? []) visit(child);
  };
  for (const pid of rootPids) visit(pid);
  return tree;
}

function kindOf(pid) {
  try {
    const args = readFileSync(`/proc/${pid}/cmdline`, 'utf8').split(/[\0 ]/).filter(Boolean);
    const type = args.find((a) => a.startsWith('--type='));
    if (type) return type.slice('--type='.length);
    if (args.includes('-contentproc')) return `content ${args.at(-1)}`;
    return basename(readlinkSync(`/proc/${pid}/exe`));
  } catch {
    return 'gone';
  }
}

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// CPU in % of one core over `ms`: in all, by kind of process and by thread.
async function measureCpu(engine, ms) {
  const before = cpuOfTree(engine.pids);
  const start = performance.now();
  await pause(ms);
  const after = cpuOfTree(engine.pids);
  const share = (seconds) => (100 * seconds) / ((performance.now() - start) / 1000);
  const kinds = {};
  let total = 0;
  for (const [pid, seconds] of after.processes) {
    const used = share(seconds - (before.processes.get(pid) ?? 0));
    total += used;
    kinds[kindOf(pid)] = (kinds[kindOf(pid)] ?? 0) + used;
  }
  const threads = {};
  for (const [key, { pid, name, seconds }] of after.threads) {
    const thread = `${kindOf(pid)}:${name}`;
    threads[thread] = (threads[thread] ?? 0) + share(seconds - (before.threads.get(key)?.seconds ?? 0));
  }
  return { percent: total, kinds, threads };
}

// Ticks and animation frames a second, counted in the page from the first animation frame
// that ran a tick to the last, so the window's edges cannot miscount by one.
function ratesIn(page, ms) {
  return page.evaluate(`new Promise((resolve) => {
    const end = performance.now() + ${ms};
    let previous = animatsiya.ticks, first = null, last = null, frames = 0;
    const frame = () => {
      const now = performance.now(), ticks = animatsiya.ticks;
      if (ticks !== previous) {
        if (first === null) first = { ticks, now, frames }; else last = { ticks, now, frames };
        previous = ticks;
      }
      ++frames;
      if (now < end) { requestAnimationFrame(frame); return; }
      const span = last ? (last.now - first.now) / 1000 : 0;
      resolve(span > 0 ? { ticks: (last.ticks - first.ticks) / span, frames: (last.frames - first.frames) / span }
                       : { ticks: 0, frames: 0 });
    };
    requestAnimationFrame(frame);
  })`);
}

async function openOurs(page, url, speed) {
  await page.goto(url);
  await waitFor(page, 'window.animatsiya !== undefined');
  await page.evaluate(`document.querySelector('[data-speed="${speed}"]').click()`);
}

function siteKb() {
  let bytes = 0;
  for (const name of readdirSync(siteDir)) bytes += gzipSync(readFileSync(join(siteDir, name)), { level: 9 }).length;
  return bytes / 1024;
}

const mean = (list) => list.reduce((a, b) => a + b, 0) / list.length;
const range = (list) => `${Math.min(...list).toFixed(1)}-${Math.max(...list).toFixed(1)}`;
const top = (shares, count) => Object.entries(shares).filter(([, p]) => p >= 0.1).sort((a, b) => b[1] - a[1])
  .slice(0, count).map(([what, p]) => `${what} ${p.toFixed(1)}`).join(', ');

// Each case's CPU in interleaved rounds, with the mean share of each process kind and thread.
async function measureCases(engine, cases) {
  const results = Object.fromEntries(cases.map(([key]) => [key, { cpu: [], kinds: {}, threads: {}, failed: null }]));
  for (let round = 0; round < rounds; ++round) {
    for (const [key, open] of cases) {
      const result = results[key];
      if (result.failed) continue;
      result.failed = await open();
      if (result.failed) continue;
      await pause(kSettleMs);
      const measured = await measureCpu(engine, seconds * 1000);
      result.cpu.push(measured.percent);
      for (const part of ['kinds', 'threads']) {
        for (const [what, percent] of Object.entries(measured[part])) {
          result[part][what] = (result[part][what] ?? 0) + percent / rounds;
        }
      }
    }
  }
  return results;
}

const bench = dirname(fileURLToPath(import.meta.url));
const ways = options.puts
  ? { '/ways/put.html': putWaysPage(), '/ways/put.js': readFileSync(join(bench, 'web_put_ways.js')) } : {};
const site = await serve(siteDir, { extra: { ...kFloors, ...ways } });
const other = options.against ? await serve(options.against) : null;
const rows = [];
const notes = [];
try {
  for (const name of engines) {
    const who = `${name}${onScreen}`;  // the rows' names: the engine, and the screen where not a desktop's
    const engine = await launchEngine(name);
    try {
      const page = await engine.newPage(kViewport);
      // The first frame of a fresh load, the median of three.
      const firstFrames = [];
      for (let i = 0; i < 3; ++i) {
        await page.goto(`${site.url}?load=${i}`);
        await waitFor(page, `performance.getEntriesByName('animatsiya-first-frame').length > 0`);
        firstFrames.push(await page.evaluate(`performance.getEntriesByName('animatsiya-first-frame')[0].startTime`));
      }
      const firstFrameMs = firstFrames.sort((a, b) => a - b)[1];

      const results = await measureCases(engine, [
        ['empty page', () => page.goto(`${site.url}floor/empty.html`)],
        ['canvas page', () => page.goto(`${site.url}floor/canvas.html`)],
        ['normal', () => openOurs(page, site.url, 'normal')],
        ['fast', () => openOurs(page, site.url, 'fast')],
        ...(other ? [['against, normal', () => openOurs(page, other.url, 'normal')],
                     ['against, fast', () => openOurs(page, other.url, 'fast')]] : []),
      ]);
      await openOurs(page, site.url, 'fast');
      await pause(kSettleMs);
      const fast = await ratesIn(page, seconds * 1000);
      await openOurs(page, site.url, 'normal');
      await pause(kSettleMs);
      const normal = await ratesIn(page, seconds * 1000);

      const cpu = Object.fromEntries(Object.entries(results).map(([key, r]) => [key, mean(r.cpu)]));
      const floor = cpu['canvas page'];
      // Chromium and Firefox composite in software here, as on any machine without a GPU.
      // WebKitGTK composites through OpenGL, which without a GPU is Mesa's llvmpipe, and
      // costs it far more than the page's work: its rows only report.
      const judged = name !== 'webkit';
      rows.push(
        [`${who} CPU, fast`, `<= ${(floor + 3).toFixed(1)} %`, cpu.fast, '%', !judged || cpu.fast <= floor + 3],
        [`${who} CPU, normal`, `<= ${(floor + 1).toFixed(1)} %`, cpu.normal, '%', !judged || cpu.normal <= floor + 1],
        [`${who} CPU, canvas page`, 'floor', floor, '%', true],
        [`${who} CPU, empty page`, 'floor', cpu['empty page'], '%', true],
        [`${who} ticks per second, fast`, '>= 990', fast.ticks, '/s', fast.ticks >= 990],
        [`${who} ticks per second, normal`, '20.0 +- 1 %', normal.ticks, '/s', normal.ticks >= 19.8 && normal.ticks <= 20.2],
        [`${who} frames per second, fast`, 'report', fast.frames, '/s', true],
        [`${who} navigation to 1st frame`, '<= 500 ms', firstFrameMs, 'ms', firstFrameMs <= 500],
      );
      if (other) {
        rows.push([`${who} CPU, fast, against`, 'compare', cpu['against, fast'], '%', true],
                  [`${who} CPU, normal, against`, 'compare', cpu['against, normal'], '%', true]);
      }
      notes.push(`(${name}: CPU of all its processes in % of one core, the mean of ${rounds} rounds of ${seconds} s; ` +
        `ranges: ${Object.entries(results).map(([key, r]) => `${key} ${range(r.cpu)}`).join(', ')}` +
        `${judged ? '' : '; no GPU here, so its compositing runs in llvmpipe and its rows only report'})`);

      if (options.puts) {
        const ways = await measureCases(engine, kPutWays.map((way) => [way, async () => {
          await page.goto(`${site.url}ways/put.html?way=${way}`);
          await waitFor(page, 'window.benchFrames !== undefined || window.benchFailed !== undefined');
          return page.evaluate('window.benchFailed ?? null');
        }]));
        for (const [way, result] of Object.entries(ways)) {
          if (result.failed) {
            notes.push(`(${name} putting by ${way}: not measured, ${result.failed})`);
            continue;
          }
          await page.goto(`${site.url}ways/put.html?way=${way}`);
          await waitFor(page, 'window.benchFrames !== undefined');
          await pause(kSettleMs);
          const rates = await ratesIn(page, seconds * 1000);
          rows.push([`${who} CPU, fast, put ${way}`, 'compare', mean(result.cpu), '%', true]);
          notes.push(`(${name} putting by ${way}: ${rates.frames.toFixed(1)} frames/s, range ${range(result.cpu)}` +
                     `${options.where ? `; ${top(result.kinds, 4)}; threads: ${top(result.threads, 5)}` : ''})`);
        }
      }
      if (options.where) {
        for (const [key, result] of Object.entries(results)) {
          notes.push(`(${name} ${key}: ${top(result.kinds, 4)}; threads: ${top(result.threads, 6)})`);
        }
      }
      await page.close();
    } finally {
      await engine.close();
    }
  }
  const kb = siteKb();
  rows.push(['site size, gzip', '<= 300 KB', kb, 'KB', kb <= 300]);
} finally {
  await site.close();
  await other?.close();
}
const pad = (text, width) => String(text).padEnd(width);
// The columns of the window driver's table, which bench/run.sh prints with this one.
console.log(`${pad('figure', 36)} ${pad('target', 16)} ${pad('measured', 13)} result`);
for (const [figure, target, value, unit, pass] of rows) {
  console.log(`${pad(figure, 36)} ${pad(target, 16)} ${value.toFixed(2).padStart(8)} ${pad(unit, 4)} ${pass ? 'pass' : 'FAIL'}`);
}
for (const note of notes) console.log(note);
