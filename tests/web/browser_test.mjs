// The page in one browser engine (Chromium, Firefox ESR or WebKitGTK, see engines.mjs):
// its title and menus as a screen reader gets them, every scene and both speeds chosen
// with real mouse clicks and the keyboard, each scene judged by its screenshots; the stage
// in view and sharp on desktops' windows, phones and tablets, and on a phone turned; taps
// on a touch screen and targets a finger wide; what axe-core finds; the screen kept on; the
// stage named after its scene, the same pixels as the native trace tool for a seed at
// either speed and after a stall, a bad seed, the site offline after one visit, and the
// one-file page opened from disk.
//
//   node browser_test.mjs ENGINE SITE_DIR ONE_FILE JUDGE TRACE_TOOL
//
// WebDriver, which drives WebKitGTK, has no console: there the checks of what the page
// writes to it are left out.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { copyFileSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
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
// One without the Screen Wake Lock API, as Firefox before 126 is.
const kNoWakeLockPage = index.replace('<head>', '<head>\n<script>delete Navigator.prototype.wakeLock;</script>');

let site;
let engine;
before(async () => {
  site = await serve(siteDir, { extra: { '/no-wasm.html': kNoWasmPage, '/no-wake-lock.html': kNoWakeLockPage } });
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

async function pointAt(page, selector, how) {
  const { x, y } = await centreOf(page, selector);
  await (how === 'tap' ? page.tap(x, y) : page.click(x, y));
}

const topItem = (caption) => `[role="menubar"] > li > [role="menuitem"][id="${caption.replaceAll(' ', '')}"]`;
const menuItem = (caption) => `[role="menu"] [role="menuitem"][id="${caption.replaceAll(' ', '')}"]`;

async function openMenus(page) {
  return page.evaluate(`[...document.querySelectorAll('[role="menu"]')].filter((m) => !m.hidden).length`);
}

// Opens the menu and chooses the item with the mouse, or with a finger (`how` 'tap'), as a
// user would.
async function choose(page, menuCaption, itemCaption, how = 'click') {
  await pointAt(page, topItem(menuCaption), how);
  assert.equal(await page.evaluate(`document.querySelector('${topItem(menuCaption)}').getAttribute('aria-expanded')`), 'true');
  await pointAt(page, menuItem(itemCaption), how);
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

const kSeed = 20240611;

// The screens the page is laid out on, in CSS pixels and device pixels per CSS pixel: a
// desktop's window, the phones and tablets people hold (Chromium emulates their touch
// screens; Firefox and WebKitGTK get windows of their size), and a window narrower than the
// stage.
const kScreens = [
  { name: 'a desktop window', width: 1100, height: 800, deviceScaleFactor: 1 },
  { name: 'a desktop window', width: 1100, height: 800, deviceScaleFactor: 1.5 },
  { name: 'a desktop window', width: 1100, height: 800, deviceScaleFactor: 2 },
  { name: 'a window 390 pixels wide', width: 390, height: 844, deviceScaleFactor: 1 },
  { name: 'phone 390 x 844', width: 390, height: 844, deviceScaleFactor: 3, touch: true },
  { name: 'phone 360 x 640', width: 360, height: 640, deviceScaleFactor: 3, touch: true },
  { name: 'phone 320 x 568', width: 320, height: 568, deviceScaleFactor: 2, touch: true },
  { name: 'phone 844 x 390', width: 844, height: 390, deviceScaleFactor: 3, touch: true },
  { name: 'tablet 1180 x 820', width: 1180, height: 820, deviceScaleFactor: 2, touch: true },
  { name: 'tablet 820 x 1180', width: 820, height: 1180, deviceScaleFactor: 2, touch: true },
];
const kPhone = kScreens.find((screen) => screen.name === 'phone 390 x 844');
// Each engine's share: Chromium every screen; Firefox and WebKitGTK the desktop's, a narrow
// window and a phone's, without touch; GTK scales a window by whole factors only.
const screensHere = {
  chromium: kScreens,
  firefox: kScreens.filter((s) => !s.touch || s === kPhone || s.name === 'phone 844 x 390')
    .map((s) => ({ ...s, touch: false })),
  webkit: kScreens.filter((s) => Number.isInteger(s.deviceScaleFactor) && (!s.touch || s === kPhone))
    .map((s) => ({ ...s, touch: false })),
}[engineName];

// What a user sees of the layout, in CSS pixels: the window, the bottom of the menu bar (and
// the notice), the stage's box and the canvas's own size, and whether the page scrolls or is
// zoomed.
async function layoutOf(page) {
  return page.evaluate(`(() => {
    const stage = document.getElementById('stage');
    const box = stage.getBoundingClientRect();
    const root = document.documentElement;
    return { width: innerWidth, height: innerHeight, ratio: devicePixelRatio,
             under: document.querySelector('header').getBoundingClientRect().bottom,
             stage: { left: box.left, top: box.top, right: box.right, bottom: box.bottom },
             canvas: { width: stage.width, height: stage.height },
             scrolls: root.scrollWidth > innerWidth || root.scrollHeight > innerHeight,
             zoom: window.visualViewport ? visualViewport.scale : 1 };
  })()`);
}

// The stage stands wholly in view under the menu bar, with no scrolling and no zoom. Where
// device pixels are large and a whole factor fits, it has the largest, as the window does;
// anywhere else it fills at least 90 % of the largest box of its shape under the bar, and
// it is composed with nearly as many pixels as it is shown with, or more: smoothing
// enlarges it by a third at most. Returns its place in device pixels and the factor it is
// composed at.
function assertPlaced(layout, name) {
  const { stage, ratio } = layout;
  const inView = stage.left >= 0 && stage.right <= layout.width + 0.01 &&
    stage.top >= layout.under - 0.01 && stage.bottom <= layout.height + 0.01;
  assert.ok(inView, `${name}: the stage is not wholly in view under the menu bar: ${JSON.stringify(layout)}`);
  assert.equal(layout.scrolls, false, `${name}: the page scrolls`);
  assert.equal(layout.zoom, 1, `${name}: the page is zoomed`);
  const place = { x: Math.round(stage.left * ratio), y: Math.round(stage.top * ratio),
                  width: Math.round((stage.right - stage.left) * ratio),
                  height: Math.round((stage.bottom - stage.top) * ratio),
                  factor: layout.canvas.width / 773 };
  const largest = Math.min(layout.width * ratio / 773, (layout.height - layout.under) * ratio / 584);
  const whole = Math.floor(largest);
  if (ratio < 2 && whole >= 1) {
    assert.deepEqual([place.width, place.height], [773 * whole, 584 * whole], `${name}: not the largest whole factor`);
  } else {
    const fill = place.width / 773 / largest;
    assert.ok(fill >= 0.9, `${name}: the stage fills ${(100 * fill).toFixed(1)} % of the room`);
    assert.ok(4 / 3 * layout.canvas.width >= place.width, `${name}: composed at ${place.factor}, shown ${place.width} pixels wide`);
  }
  return place;
}

// The stage's pixels on the screen: where it is a whole multiple of the canvas, nothing but
// the artwork's colours; anywhere else the trace tool's frame for the seed after `script`,
// composed at the page's factor and smoothed to the stage's size.
async function showsStage(page, layout, place, script, label) {
  const frame = join(shots, `${label}.ppm`);
  execFileSync(traceTool, ['--seed', String(kSeed)], {
    input: `${script}frame ${frame}\n`, stdio: ['pipe', 'ignore', 'inherit'], env: judgeEnv,
  });
  const whole = place.width === 773 * Math.round(place.width / 773) && place.height * 773 === place.width * 584;
  const visible = { width: Math.min(place.width, Math.round(layout.width * layout.ratio) - place.x),
                    height: Math.min(place.height, Math.round(layout.height * layout.ratio) - place.y) };
  const args = (shot) => (whole
    ? ['palette', shot, ...[place.x, place.y, visible.width, visible.height].map(String)]
    : ['scaled', shot, ...[place.x, place.y, place.width, place.height].map(String), frame, String(place.factor)]);
  let problem = '';
  for (let look = 0; look < kLooks; ++look) {
    if (look > 0) await pause(200);
    problem = runJudge(args(await shoot(page, label)));
    if (problem === '') return;
  }
  assert.fail(`${label}: ${problem} (${keepShot(label)})`);
}

// One screen: the sight scene's crosshair and typed title, one-pixel lines and letters,
// where any smoothing shows first, at a tick the trace tool knows.
async function placedOn(t, screen) {
  const page = await openPage(t, `${site.url}?seed=${kSeed}`, screen);
  const [width, height, ratio] = await page.evaluate('[innerWidth, innerHeight, devicePixelRatio]');
  assert.deepEqual([height, ratio], [screen.height, screen.deviceScaleFactor]);
  // MiniBrowser's window is never narrower than its tool bar, 447 pixels: a phone's width
  // is as near as WebKitGTK gets to one here.
  if (webkit && width !== screen.width) t.diagnostic(`a window ${width} pixels wide, not ${screen.width}`);
  else assert.equal(width, screen.width);
  const ticks = await stopClock(page);
  const how = screen.touch ? 'tap' : 'click';
  await choose(page, expected.menus[0].caption, expected.menus[0].items[5], how);
  await choose(page, expected.menus[1].caption, expected.menus[1].items[1], how);
  const [due] = JSON.parse(runJudge(['ticks', '1', '56']));
  assert.equal(await page.evaluate('testClock.advance(56)'), ticks + due);
  return { page, script: `tick ${ticks}\nscene 6\nspeed fast\ntick ${due}\n` };
}

for (const screen of screensHere) {
  test(`on ${screen.name}, ${screen.deviceScaleFactor} device pixels to the pixel: the stage in view, filling the room, sharp`, async (t) => {
    const { page, script } = await placedOn(t, screen);
    const layout = await layoutOf(page);
    const label = `${screen.width}x${screen.height}@${screen.deviceScaleFactor}`;
    await showsStage(page, layout, assertPlaced(layout, screen.name), script, label);
    assertNoErrors(page);
  });
}

const kChromiumOnly = engineName !== 'chromium' && 'only Chromium emulates a touch screen here';

test('a phone turned to landscape and back, and its browser\'s tool bar shown, lay the stage out anew each time', { skip: kChromiumOnly }, async (t) => {
  const { page, script } = await placedOn(t, kPhone);
  const turned = { ...kPhone, width: kPhone.height, height: kPhone.width };
  const toolBar = { ...kPhone, height: kPhone.height - 56 };
  for (const [screen, label] of [[turned, 'landscape'], [kPhone, 'portrait'], [toolBar, 'tool bar']]) {
    await page.setScreen(screen);
    await page.evaluate('testClock.advance(0)');
    const layout = await layoutOf(page);
    assert.deepEqual([layout.width, layout.height], [screen.width, screen.height]);
    await showsStage(page, layout, assertPlaced(layout, label), script, `turned-${label.replace(' ', '-')}`);
  }
  assertNoErrors(page);
});

test('on a touch screen a tap opens, switches and chooses, every item a finger tall', { skip: kChromiumOnly }, async (t) => {
  const page = await openPage(t, site.url, kPhone);
  assert.equal(await page.evaluate(`matchMedia('(pointer: coarse)').matches`), true);
  const [scenes, speeds] = expected.menus;
  // Tapping one menu's title while the other is open opens it instead.
  await pointAt(page, topItem(scenes.caption), 'tap');
  await pointAt(page, topItem(speeds.caption), 'tap');
  assert.deepEqual(await page.evaluate(`[...document.querySelectorAll('[aria-expanded="true"]')].map((e) => e.id)`), [speeds.caption]);
  await pointAt(page, menuItem(speeds.items[1]), 'tap');
  assert.equal(await page.evaluate('animatsiya.interval'), 1);
  assert.equal(await openMenus(page), 0);
  // WCAG's target size, Apple's 44 points: each title, and each item of each menu.
  for (const menu of expected.menus) {
    await pointAt(page, topItem(menu.caption), 'tap');
    const heights = await page.evaluate(`Object.fromEntries([...document.querySelectorAll('[role="menuitem"]')]
      .filter((e) => e.getClientRects().length > 0).map((e) => [e.id, e.getBoundingClientRect().height]))`);
    assert.equal(Object.keys(heights).length, expected.menus.length + menu.items.length);
    for (const [id, height] of Object.entries(heights)) assert.ok(height >= 44, `"${id}" is ${height} pixels tall`);
    // A tap elsewhere closes it.
    await pointAt(page, '#stage', 'tap');
    assert.equal(await openMenus(page), 0, `"${menu.caption}" stays open after a tap elsewhere`);
  }
  await choose(page, scenes.caption, scenes.items[2], 'tap');
  assert.equal(await page.evaluate('animatsiya.scene'), 3);
  // No zoom on a double tap anywhere on the page, so a tap acts at once; no selection and
  // no callout on a long press, on the menus or the stage.
  assert.equal(await page.evaluate('getComputedStyle(document.body).touchAction'), 'manipulation');
  const styles = await page.evaluate(`['[role="menuitem"]', '#stage'].map((s) => {
    const style = getComputedStyle(document.querySelector(s));
    return [style.userSelect, style.webkitTouchCallout ?? 'none'];
  })`);
  for (const style of styles) assert.deepEqual(style, ['none', 'none']);
  assertNoErrors(page);
});

// What axe-core, as pinned in package-lock.json, finds wrong.
const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
async function axeViolations(page) {
  if (!(await page.evaluate('typeof axe !== "undefined"'))) await page.inject(axeSource);
  return page.evaluate(`axe.run(document).then((result) => result.violations.map((v) =>
    \`\${v.id}: \${v.nodes.map((n) => n.target.join(' ')).join(', ')}\`))`);
}

test('axe-core finds nothing wrong, with both menus closed and with each open', async (t) => {
  const screens = engineName === 'chromium' ? [kWindow, kPhone] : [kWindow];
  for (const screen of screens) {
    const page = await openPage(t, site.url, screen);
    const how = screen.touch ? 'tap' : 'click';
    assert.deepEqual(await axeViolations(page), [], 'menus closed');
    for (const menu of expected.menus) {
      await pointAt(page, topItem(menu.caption), how);
      // From the keyboard too, where the first item has the focus.
      await page.press('ArrowDown');
      assert.deepEqual(await axeViolations(page), [], `"${menu.caption}" open`);
      await page.press('Escape');
    }
  }
});

test('the page keeps the screen on while it is seen, and lets it sleep when hidden', async (t) => {
  const page = await openPage(t);
  // The page is made to think itself hidden and seen again, as when another tab comes
  // forward and goes.
  const seen = (visible) => page.evaluate(`(() => {
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => '${visible ? 'visible' : 'hidden'}' });
    document.dispatchEvent(new Event('visibilitychange'));
  })()`);
  const hasApi = await page.evaluate(`'wakeLock' in navigator`);
  if (!hasApi) t.diagnostic(`${engineName} has no Screen Wake Lock API`);
  // Chromium grants the lock to a page that is seen; the others may not, to a headless one.
  if (engineName === 'chromium') await waitFor(page, 'animatsiya.screenKeptOn');
  await seen(false);
  assert.equal(await page.evaluate('animatsiya.screenKeptOn'), false);
  await seen(true);
  if (engineName === 'chromium') await waitFor(page, 'animatsiya.screenKeptOn');
  else t.diagnostic(`the screen is kept on: ${await page.evaluate('animatsiya.screenKeptOn')}`);
  assertNoErrors(page);
});

test('a browser without the Screen Wake Lock API plays all the same', async (t) => {
  const page = await openPage(t, `${site.url}no-wake-lock.html`);
  const ticks = await page.evaluate('animatsiya.ticks');
  await waitFor(page, `animatsiya.ticks > ${ticks}`);
  assert.equal(await page.evaluate('animatsiya.screenKeptOn'), false);
  assertNoErrors(page);
});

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
  // A second's stall owes a thousand fast ticks: the first frame after it makes up only
  // what Timer1's schedule allows, and the frames after it a frame's worth each. The counts
  // are the schedule's own (app/tick_schedule.h), woken as the page is here: armed at the
  // fast speed, then at the stall's end and at two display frames after it.
  const [stall, ...frames] = JSON.parse(runJudge(['ticks', '1', '1000', '1016', '1032']));
  assert.ok(stall < 1000, `the schedule races through ${stall} ticks`);
  assert.equal(await page.evaluate('testClock.advance(1000)'), ticks + stall);
  await showsTrace(page, kSeed, `speed fast\ntick ${ticks + stall}\n`, 'after-stall');
  const later = ticks + stall + frames[0] + frames[1];
  assert.equal(await advance(page, 32), later);
  await showsTrace(page, kSeed, `speed fast\ntick ${later}\n`, 'after-stall-frames');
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
    // Installed, it opens with no browser around it, in either orientation.
    const manifest = await page.evaluate(`fetch(document.querySelector('link[rel="manifest"]').href).then((r) => r.json())`);
    assert.deepEqual([manifest.display, manifest.orientation], ['fullscreen', 'any']);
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
