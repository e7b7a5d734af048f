// The page in one browser engine (Chromium, Firefox ESR or WebKitGTK, see engines.mjs):
// its title and menus as a screen reader gets them, every scene and both speeds chosen
// with real mouse clicks and the keyboard, each scene judged by its screenshots, crisp
// pixels at several device scales, the stage named after its scene, the same pixels as
// the native trace tool for a seed at either speed and after a stall, a bad seed, the site
// offline after one visit, and the one-file page opened from disk.
//
//   node browser_test.mjs ENGINE SITE_DIR ONE_FILE JUDGE TRACE_TOOL
//
// WebDriver, which drives WebKitGTK, has no console: there the checks of what the page
// writes to it are left out.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { copyFileSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

import { launchEngine, waitFor } from './engines.mjs';
import { serve } from './static_server.mjs';

const [engineName, ...paths] = process.argv.slice(2);
if (paths.length !== 4) {
  console.error('usage: node browser_test.mjs ENGINE SITE_DIR ONE_FILE JUDGE TRACE_TOOL');
  process.exit(2);
}
const [siteDir, oneFile, judge, traceTool] = paths.map((path) => resolve(path));
const judgeEnv = { ...process.env, QT_QPA_PLATFORM: 'offscreen' };
const expected = JSON.parse(execFileSync(judge, ['menus'], { env: judgeEnv, encoding: 'utf8' }));
const shots = mkdtempSync(join(tmpdir(), `animatsiya-${engineName}-test-`));
// A scene may pass through a tick or two that shows little; a look fails only after this
// many screenshots, spread over about two seconds.
const kLooks = 10;
const kWindow = { width: 1100, height: 800, deviceScaleFactor: 1 };
const webkit = engineName === 'webkit';
const kNoConsole = 'WebDriver has no console to read';

// A browser without WebAssembly, as far as the page can tell: the page as served, with a
// script ahead of all others that takes WebAssembly away.
const index = readFileSync(join(siteDir, 'index.html'), 'utf8');
const kNoWasmPage = index.replace('<head>', '<head>\n<script>delete window.WebAssembly;</script>');

let site;
let engine;
before(async () => {
  site = await serve(siteDir, { extra: { '/no-wasm.html': kNoWasmPage } });
  engine = await launchEngine(engineName);
});
after(async () => {
  await engine?.close();
  await site?.close();
  rmSync(shots, { recursive: true, force: true });
});

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// A new page at `url`, once the module runs; closed when the test ends.
async function openPage(t, url = site.url, metrics = kWindow) {
  const page = await engine.newPage(metrics);
  t.after(() => page.close());
  await page.goto(url);
  await waitFor(page, 'window.animatsiya !== undefined');
  return page;
}

function assertNoErrors(page) {
  if (page.errors !== null) assert.deepEqual(page.errors, []);
}

// The centre of an element found by selector, in CSS pixels.
async function centreOf(page, selector) {
  return page.evaluate(`(() => {
    const r = document.querySelector(${JSON.stringify(selector)}).getBoundingClientRect();
    return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
  })()`);
}

async function clickOn(page, selector) {
  const { x, y } = await centreOf(page, selector);
  await page.click(x, y);
}

const topItem = (caption) => `[role="menubar"] > li > [role="menuitem"][id="${caption.replaceAll(' ', '')}"]`;
const menuItem = (caption) => `[role="menu"] [role="menuitem"][id="${caption.replaceAll(' ', '')}"]`;

async function openMenus(page) {
  return page.evaluate(`[...document.querySelectorAll('[role="menu"]')].filter((m) => !m.hidden).length`);
}

// Opens the menu with the mouse and clicks the item, as a user would.
async function choose(page, menuCaption, itemCaption) {
  await clickOn(page, topItem(menuCaption));
  assert.equal(await page.evaluate(`document.querySelector('${topItem(menuCaption)}').getAttribute('aria-expanded')`), 'true');
  await clickOn(page, menuItem(itemCaption));
  assert.equal(await openMenus(page), 0, `the menu stays open after "${itemCaption}"`);
}

// The stage's place on the screenshot, in device pixels.
async function stageBox(page) {
  return page.evaluate(`(() => {
    const r = document.getElementById('stage').getBoundingClientRect();
    const k = devicePixelRatio;
    return { x: Math.round(r.x * k), y: Math.round(r.y * k), width: Math.round(r.width * k),
             height: Math.round(r.height * k), cssWidth: r.width, cssHeight: r.height };
  })()`);
}

function runJudge(args) {
  const result = spawnSync(judge, args, { env: judgeEnv, encoding: 'utf8' });
  if (result.status === 2 || result.status === null) throw new Error(`judge failed: ${result.stderr}`);
  return result.stdout.trim();
}

async function shoot(page, label) {
  const file = join(shots, `${label}.png`);
  writeFileSync(file, await page.screenshot());
  return file;
}

function keepShot(label) {
  const kept = join(process.cwd(), `web-${engineName}-${label}-failed.png`);
  writeFileSync(kept, readFileSync(join(shots, `${label}.png`)));
  return kept;
}

// Screenshots until one shows the scene as the desktop tests expect it.
async function looksLike(page, scene, label) {
  const box = await stageBox(page);
  let problem = '';
  for (let look = 0; look < kLooks; ++look) {
    if (look > 0) await pause(200);
    const file = await shoot(page, label);
    problem = runJudge(['scene', String(scene), file, String(box.x), String(box.y)]);
    if (problem === '') return;
  }
  assert.fail(`${label}: ${problem} (${keepShot(label)})`);
}

// From here on the page's clock stands still, and moves only by `advance`: the page then
// shows exactly the ticks that fell due, whatever the machine's speed.
async function stopClock(page) {
  await page.evaluate(`(() => {
    const clock = { now: performance.now() };
    performance.now = () => clock.now;
    window.testClock = {
      // Moves the clock on and resolves once an animation frame has run at the new time.
      advance: (ms) => new Promise((resolve) => {
        clock.now += ms;
        requestAnimationFrame(() => requestAnimationFrame(() => resolve(animatsiya.ticks)));
      }),
    };
  })()`);
  return page.evaluate('testClock.advance(0)');
}

// Moves the page's clock on by `ms` in steps of a display frame, as time passes.
async function advance(page, ms, step = 16) {
  for (let done = 0; done < ms; done += step) await page.evaluate(`testClock.advance(${Math.min(step, ms - done)})`);
  return page.evaluate('animatsiya.ticks');
}

// The screen shows, on the stage, the frame that the trace tool writes for the seed after
// `script` (its commands without the frame).
async function showsTrace(page, seed, script, label) {
  const frame = join(shots, `${label}.ppm`);
  execFileSync(traceTool, ['--seed', String(seed)], {
    input: `${script}frame ${frame}\n`, stdio: ['pipe', 'ignore', 'inherit'], env: judgeEnv,
  });
  const box = await stageBox(page);
  // The page's clock stands still, so what it shows no longer changes; an engine may still
  // be a frame behind in showing the canvas (WebKitGTK is, now and then), so the screen is
  // looked at again until it shows the frame or the looks run out.
  let problem = '';
  for (let look = 0; look < kLooks; ++look) {
    if (look > 0) await pause(200);
    const shot = await shoot(page, label);
    problem = runJudge(['same', shot, String(box.x), String(box.y), frame]);
    if (problem === '') return;
  }
  assert.fail(`${label}: ${problem}, against the trace tool after "${script.trim().replaceAll('\n', '; ')}" (${keepShot(label)})`);
}

test('the title and the menus show the captions in order, as a menu bar with menu items', async (t) => {
  const page = await openPage(t);
  assert.equal(await page.evaluate('document.title'), expected.title);
  assert.equal(await page.evaluate('document.documentElement.lang'), 'ru');

  const ids = (captions) => captions.map((caption) => caption.replaceAll(' ', ''));
  const tops = expected.menus.map((m) => m.caption);
  assert.equal((await page.accessible('menubar', expected.title)).length, 1);
  assert.deepEqual(await page.accessible('menuitem'), ids(tops));
  for (const [index, menu] of expected.menus.entries()) {
    await clickOn(page, topItem(menu.caption));
    // The open menu's items, in order, as a screen reader finds them: each by its caption.
    const shown = [...tops.slice(0, index + 1), ...menu.items, ...tops.slice(index + 1)];
    assert.deepEqual(await page.accessible('menuitem'), ids(shown));
    assert.equal((await page.accessible('menu')).length, 1);
    for (const caption of menu.items) {
      assert.deepEqual(await page.accessible('menuitem', caption), ids([caption]), `"${caption}"`);
    }
    // No check marks, shortcuts or access keys.
    assert.equal(await page.evaluate(`document.querySelectorAll('[aria-checked], [aria-keyshortcuts], [accesskey]').length`), 0);
    // A click elsewhere closes it.
    await clickOn(page, '#stage');
    assert.equal(await openMenus(page), 0, `"${menu.caption}" stays open after a click elsewhere`);
  }
  assertNoErrors(page);
});

test('the favicon is the UFO, as the window\'s icon is', async (t) => {
  const page = await openPage(t);
  const icon = await page.evaluate(`new Promise((resolve) => {
    const image = new Image();
    image.onload = () => {
      const canvas = document.createElement('canvas');
      canvas.width = image.naturalWidth;
      canvas.height = image.naturalHeight;
      const context = canvas.getContext('2d');
      context.drawImage(image, 0, 0);
      const data = context.getImageData(0, 0, canvas.width, canvas.height).data;
      let red = 0, clear = 0;
      for (let i = 0; i < data.length; i += 4) {
        red += data[i] === 255 && data[i + 1] === 0 && data[i + 2] === 0 && data[i + 3] === 255;
        clear += data[i + 3] === 0;
      }
      resolve({ width: image.naturalWidth, height: image.naturalHeight, red, clear });
    };
    image.onerror = () => resolve(null);
    image.src = document.querySelector('link[rel="icon"]').href;
  })`);
  assert.ok(icon, 'no favicon');
  assert.equal(icon.width, icon.height);
  assert.ok(icon.red > icon.width * icon.height / 10, 'a red UFO');
  assert.ok(icon.clear > icon.width * icon.height / 4, 'on a clear ground');
});

test('a plain message where JavaScript or WebAssembly is missing', async (t) => {
  const noScript = await engine.newPage({ ...kWindow, javascript: false });
  t.after(() => noScript.close());
  await noScript.goto(site.url);
  assert.match(await noScript.evaluate('document.body.innerText'), /JavaScript/);

  const noWasm = await engine.newPage(kWindow);
  t.after(() => noWasm.close());
  await noWasm.goto(`${site.url}no-wasm.html`);
  await waitFor(noWasm, `!document.getElementById('no-wasm').hidden`);
  const text = await noWasm.evaluate('document.body.innerText');
  assert.match(text, /WebAssembly/);
  assert.doesNotMatch(text, /JavaScript/);
  assert.equal(await noWasm.evaluate(`document.getElementById('stage').hidden`), true);
});

test('every scene and both speeds, by mouse, look as the window does, the stage named after the scene', async (t) => {
  const page = await openPage(t);
  const [scenes, speeds] = expected.menus;
  assert.equal(await page.evaluate('animatsiya.scene'), 1);
  assert.equal(await page.evaluate('animatsiya.interval'), 50);
  assert.deepEqual(await page.accessible('image', scenes.items[0]), ['stage']);

  for (const [index, speed] of speeds.items.entries()) {
    await choose(page, speeds.caption, speed);
    const interval = await page.evaluate('animatsiya.interval');
    assert.equal(interval, index === 0 ? 50 : 1);
    for (const [k, caption] of scenes.items.entries()) {
      await choose(page, scenes.caption, caption);
      assert.equal(await page.evaluate('animatsiya.scene'), k + 1);
      // A screen reader names the stage after the scene that plays.
      assert.deepEqual(await page.accessible('image', caption), ['stage'], `the stage is not named "${caption}"`);
      await pause(400);
      await looksLike(page, k + 1, `scene${k + 1}-${interval}ms`);
    }
  }
  assertNoErrors(page);
});

test('the keyboard works the menus as on the desktop', async (t) => {
  const page = await openPage(t);
  const focused = () => page.evaluate('document.activeElement.textContent');
  await page.press('Tab');
  assert.equal(await focused(), expected.menus[0].caption);
  await page.press('ArrowDown');
  assert.equal(await focused(), expected.menus[0].items[0]);
  await page.press('ArrowUp');
  assert.equal(await focused(), expected.menus[0].items.at(-1));
  await page.press('Enter');
  assert.equal(await page.evaluate('animatsiya.scene'), expected.menus[0].items.length);
  assert.equal(await openMenus(page), 0);

  // Right from an open menu opens the next one; Escape closes it and leaves the focus on
  // its title; a lone Alt leaves the bar.
  await page.press('Alt');
  assert.equal(await focused(), expected.menus[0].caption);
  await page.press('Enter');
  await page.press('ArrowRight');
  assert.equal(await focused(), expected.menus[1].items[0]);
  await page.press('ArrowDown');
  await page.press('Space');
  assert.equal(await page.evaluate('animatsiya.interval'), 1);
  await page.press('Alt');
  await page.press('ArrowDown');
  await page.press('Escape');
  assert.equal(await openMenus(page), 0);
  assert.equal(await focused(), expected.menus[0].caption);
  await page.press('Alt');
  assert.equal(await page.evaluate('document.activeElement === document.body'), true);
  assertNoErrors(page);
});

// The largest whole number of device pixels per stage pixel that fits, and nothing but the
// artwork's colours on the screen where the stage is.
const kScreens = [
  { name: 'scale 1', width: 1100, height: 800, deviceScaleFactor: 1, k: 1, css: [773, 584] },
  { name: 'scale 1.5', width: 1100, height: 800, deviceScaleFactor: 1.5, k: 1 },
  { name: 'scale 2', width: 1100, height: 800, deviceScaleFactor: 2, k: 2 },
  { name: 'phone', width: 390, height: 844, deviceScaleFactor: 3, k: 1 },
];
for (const screen of kScreens) {
  const skip = webkit && !Number.isInteger(screen.deviceScaleFactor) &&
    'GTK scales a window by whole factors only, so WebKitGTK has no device scale of 1.5';
  test(`crisp at ${screen.name}`, { skip }, async (t) => {
    const page = await openPage(t, site.url, screen);
    const [width, height, ratio] = await page.evaluate('[innerWidth, innerHeight, devicePixelRatio]');
    assert.deepEqual([height, ratio], [screen.height, screen.deviceScaleFactor]);
    // MiniBrowser's window is never narrower than its tool bar, 447 pixels: a phone's
    // width is as near as WebKitGTK gets to one here.
    if (webkit && width !== screen.width) t.diagnostic(`a window ${width} pixels wide, not ${screen.width}`);
    else assert.equal(width, screen.width);
    // The sight scene's crosshair and the caption of the eureka scene: one-pixel lines and
    // letters, where any smoothing shows first.
    for (const k of [6, 3]) {
      await choose(page, expected.menus[0].caption, expected.menus[0].items[k - 1]);
      await pause(300);
      const box = await stageBox(page);
      assert.equal(box.width, 773 * screen.k);
      assert.equal(box.height, 584 * screen.k);
      if (screen.css) assert.deepEqual([box.cssWidth, box.cssHeight], screen.css);
      const shot = await shoot(page, `crisp-${screen.deviceScaleFactor}-${k}`);
      const visible = { width: Math.min(box.width, Math.round(width * ratio) - box.x),
                        height: Math.min(box.height, Math.round(height * ratio) - box.y) };
      assert.equal(runJudge(['palette', shot, String(box.x), String(box.y),
                             String(visible.width), String(visible.height)]), '');
    }
    assertNoErrors(page);
  });
}

const kSeed = 20240611;

test('with ?seed=N the page shows the trace tool\'s pixels, tick by tick at either speed', async (t) => {
  const page = await openPage(t, `${site.url}?seed=${kSeed}`);
  assert.equal(await page.evaluate(`document.getElementById('notice').hidden`), true);
  await pause(300);
  const ticks = await stopClock(page);
  assert.ok(ticks > 0, 'no tick ran');
  await showsTrace(page, kSeed, `tick ${ticks}\n`, 'seeded');
  // A tick every 50 ms at the normal speed, every millisecond at the fast one.
  assert.equal(await advance(page, 500, 50), ticks + 10);
  await choose(page, expected.menus[0].caption, expected.menus[0].items[2]);
  await choose(page, expected.menus[1].caption, expected.menus[1].items[1]);
  assert.equal(await advance(page, 48), ticks + 58);
  await showsTrace(page, kSeed, `tick ${ticks + 10}\nscene 3\nspeed fast\ntick 48\n`, 'seeded-speeds');
  assertNoErrors(page);
});

test('after a stall the page skips the backlog rather than racing through it', async (t) => {
  const page = await openPage(t, `${site.url}?seed=${kSeed}`);
  await choose(page, expected.menus[1].caption, expected.menus[1].items[1]);
  const ticks = await stopClock(page);
  // A second's stall owes a thousand fast ticks: the first frame after it makes up a
  // frame's worth and 40 ms more, as Timer1 does, and the frames after it go on from there.
  assert.equal(await page.evaluate('testClock.advance(1000)'), ticks + 56);
  await showsTrace(page, kSeed, `speed fast\ntick ${ticks + 56}\n`, 'after-stall');
  assert.equal(await advance(page, 32), ticks + 88);
  await showsTrace(page, kSeed, `speed fast\ntick ${ticks + 88}\n`, 'after-stall-frames');
});

for (const seed of ['abc', '-1', '18446744073709551616', '']) {
  test(`a bad seed "${seed}" is said under the menu bar and the page plays on`, async (t) => {
    const page = await openPage(t, `${site.url}?seed=${encodeURIComponent(seed)}`);
    const notice = await page.evaluate(`(() => {
      const notice = document.getElementById('notice');
      const box = notice.getBoundingClientRect();
      const line = parseFloat(getComputedStyle(notice).lineHeight) || 1.2 * parseFloat(getComputedStyle(notice).fontSize);
      return { text: notice.textContent, shown: !notice.hidden && box.height > 0,
               top: box.top, bottom: box.bottom, lines: notice.scrollHeight / line,
               barBottom: document.querySelector('[role="menubar"]').getBoundingClientRect().bottom,
               stageTop: document.getElementById('stage').getBoundingClientRect().top,
               stageBottom: document.getElementById('stage').getBoundingClientRect().bottom,
               height: innerHeight };
    })()`);
    assert.ok(notice.shown, 'no notice');
    assert.ok(notice.text.includes(`«${seed}»`), notice.text);
    assert.match(notice.text, /не целое число от 0 до 2⁶⁴ − 1.*не повторится/);
    assert.ok(notice.lines < 2, `the notice takes ${notice.lines} lines`);
    // The stage is centred in the room left under it.
    assert.ok(notice.top >= notice.barBottom - 0.5, 'the notice is not under the menu bar');
    const above = notice.stageTop - notice.bottom;
    const below = notice.height - notice.stageBottom;
    assert.ok(above >= 0 && Math.abs(above - below) <= 2, `the stage is not centred under the notice: ${above} above, ${below} below`);
    await looksLike(page, 1, `bad-seed-${seed || 'empty'}`);
    if (page.messages === null) {
      t.diagnostic(`the console is not checked: ${kNoConsole}`);
    } else {
      assert.ok(page.messages.some((m) => m.type === 'warn' && m.text === notice.text),
                `the console has no "${notice.text}"`);
    }
    assertNoErrors(page);
  });
}

test('after one visit the page opens and plays with the server gone', async (t) => {
  const server = await serve(siteDir);
  t.after(() => server.close());
  const page = await openPage(t, server.url);
  // The worker has kept every file once it is active and has taken the page over.
  await waitFor(page, `navigator.serviceWorker.controller?.state === 'activated'`);
  const kept = await page.evaluate(`caches.keys().then((keys) => Promise.all(keys.map((k) =>
    caches.open(k).then((c) => c.keys()).then((r) => r.length)))).then((n) => n.reduce((a, b) => a + b, 0))`);
  assert.ok(kept >= 6, `${kept} files kept`);
  if (engineName === 'chromium') {
    // Chromium offers to install it as an app. Firefox and WebKitGTK offer no installing of
    // web apps, and their clients have nothing to ask.
    assert.deepEqual(await page.installabilityErrors(), []);
  }
  await server.close();
  await page.reload();
  await waitFor(page, 'window.animatsiya !== undefined');
  const ticks = await page.evaluate('animatsiya.ticks');
  await looksLike(page, 1, 'offline');
  assert.ok(await page.evaluate('animatsiya.ticks') > ticks, 'the stage does not play');
  assertNoErrors(page);
});

test('the one-file page plays from disk with the same pixels', async (t) => {
  // Alone in a folder, so that it can load nothing beside it.
  const folder = mkdtempSync(join(tmpdir(), 'animatsiya-one-file-'));
  t.after(() => rmSync(folder, { recursive: true, force: true }));
  const file = join(folder, 'animatsiya.html');
  copyFileSync(oneFile, file);
  const page = await openPage(t, `${pathToFileURL(file).href}?seed=${kSeed}`);
  assert.equal(await page.evaluate('location.protocol'), 'file:');
  assert.equal(await page.evaluate('document.title'), expected.title);
  const ticks = await stopClock(page);
  await choose(page, expected.menus[0].caption, expected.menus[0].items[5]);
  assert.equal(await advance(page, 300, 50), ticks + 6);
  await showsTrace(page, kSeed, `tick ${ticks}\nscene 6\ntick 6\n`, 'one-file');
  assertNoErrors(page);
});
