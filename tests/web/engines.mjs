// The three browser engines the page is tested and measured in, each Debian's own build
// driven by a maintained client: Chromium over the DevTools protocol and Firefox ESR over
// WebDriver BiDi, both through puppeteer-core, and WebKitGTK's MiniBrowser through
// WebKitWebDriver with selenium-webdriver. Nothing is downloaded. Behind one small
// interface, so that each test and the bench run alike in all three.
//
// WebKitGTK draws into a real window: it needs an X display (xvfb-run), and one
// WebKitWebDriver with its own browser per page, since the device scale and whether
// scripts run are settings of the browser's process there.
import { spawn } from 'node:child_process';
import { existsSync, readdirSync } from 'node:fs';
import { createServer } from 'node:net';

// tools/setup.sh installs the clients into tests/web/node_modules.
const clients = await Promise.all([import('puppeteer-core'), import('selenium-webdriver')]).catch((error) => {
  throw new Error(`the browser clients are missing: run tools/setup.sh (${error.message})`);
});
const puppeteer = clients[0].default;
const { Builder, Key, Origin } = clients[1];

export const kEngineNames = ['chromium', 'firefox', 'webkit'];

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function executable(variable, candidates) {
  const found = [process.env[variable], ...candidates].find((path) => path && existsSync(path));
  if (!found) throw new Error(`no browser at ${candidates.join(' or ')} (set ${variable})`);
  return found;
}

function miniBrowser() {
  const lib = '/usr/lib';
  const arches = readdirSync(lib).map((dir) => `${lib}/${dir}/webkit2gtk-4.1/MiniBrowser`);
  return executable('WEBKIT_MINIBROWSER', arches);
}

// Key names as the tests write them: the DOM's `key` values, and 'Space'.
const kSeleniumKeys = {
  Tab: Key.TAB, Enter: Key.ENTER, Escape: Key.ESCAPE, Alt: Key.ALT, Space: ' ',
  ArrowUp: Key.ARROW_UP, ArrowDown: Key.ARROW_DOWN, ArrowLeft: Key.ARROW_LEFT,
  ArrowRight: Key.ARROW_RIGHT, Home: Key.HOME, End: Key.END,
};

// What puppeteer emulates for a screen: its size in CSS pixels, the device pixels to a CSS
// pixel, and for a phone or a tablet (`touch`) a touch screen whose browser honours the
// page's viewport, as a mobile browser does.
const viewportOf = ({ width, height, deviceScaleFactor = 1, touch = false }) =>
  ({ width, height, deviceScaleFactor, isMobile: touch, hasTouch: touch, isLandscape: touch && width > height });

// A page in a puppeteer-driven engine; the engine's console is read.
class PuppeteerPage {
  constructor(page) {
    this.page = page;
    this.messages = [];
    this.errors = [];
    page.on('console', (message) => {
      this.messages.push({ type: message.type(), text: message.text() });
      if (message.type() === 'error') this.errors.push(message.text());
    });
    page.on('pageerror', (error) => this.errors.push(String(error?.message ?? error)));
  }

  async goto(url) { await this.page.goto(url, { waitUntil: 'load' }); }
  async reload() { await this.page.reload({ waitUntil: 'load' }); }
  evaluate(expression) { return this.page.evaluate(expression); }
  // Runs a whole script, a library say, in the page.
  async inject(source) { await this.page.addScriptTag({ content: source }); }
  async click(x, y) { await this.page.mouse.click(x, y); }
  async tap(x, y) { await this.page.touchscreen.tap(x, y); }
  // The same page on another screen, as when a phone turns.
  async setScreen(metrics) { await this.page.setViewport(viewportOf(metrics)); }
  async press(key) { await this.page.keyboard.press(key === 'Space' ? ' ' : key); }
  async screenshot() { return Buffer.from(await this.page.screenshot({ type: 'png' })); }

  // The ids of the elements that the engine's accessibility tree shows with this role (and
  // name), in document order ('' for an element without one).
  async accessible(role, name) {
    const query = name === undefined ? `[role="${role}"]` : `[name="${name}"][role="${role}"]`;
    const found = await this.page.$$(`::-p-aria(${query})`);
    return Promise.all(found.map((element) => element.evaluate((node) => node.id)));
  }

  // What keeps Chromium from offering to install the page as an app, as its DevTools
  // protocol tells; nothing when it offers.
  async installabilityErrors() {
    const session = await this.page.createCDPSession();
    try {
      const { installabilityErrors } = await session.send('Page.getInstallabilityErrors');
      return installabilityErrors.map((e) => e.errorId);
    } finally {
      await session.detach();
    }
  }

  close() { return this.page.close(); }
}

// A page of its own WebKitGTK browser under WebKitWebDriver. WebDriver has no console, so
// `messages` and `errors` are null there.
class WebDriverPage {
  constructor(driver, service) {
    this.driver = driver;
    this.service = service;
    this.messages = null;
    this.errors = null;
  }

  async goto(url) { await this.driver.get(url); }
  async reload() { await this.driver.navigate().refresh(); }
  evaluate(expression) { return this.driver.executeScript(`return (${expression});`); }
  async inject(source) { await this.driver.executeScript(source); }

  async click(x, y) {
    await this.driver.actions()
      .move({ x: Math.round(x), y: Math.round(y), origin: Origin.VIEWPORT })
      .press().release().perform();
  }

  async press(key) {
    const value = kSeleniumKeys[key] ?? key;
    await this.driver.actions().keyDown(value).keyUp(value).perform();
  }

  async screenshot() { return Buffer.from(await this.driver.takeScreenshot(), 'base64'); }

  // WebDriver asks the engine's accessibility tree for one element's computed role and
  // name; elements that are not rendered are left out, as a screen reader never meets them.
  async accessible(role, name) {
    const ids = [];
    for (const element of await this.driver.findElements({ css: '[id], [role]' })) {
      if (!(await element.isDisplayed())) continue;
      if ((await element.getAriaRole()) !== role) continue;
      if (name !== undefined && (await element.getAccessibleName()) !== name) continue;
      ids.push(await element.getAttribute('id'));
    }
    return ids;
  }

  async close() {
    try {
      await this.driver.quit();
    } finally {
      await this.service.stop();
    }
  }
}

async function freePort() {
  const server = createServer();
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  await new Promise((resolve) => server.close(resolve));
  return port;
}

// WebKitWebDriver on a free port, ready for a session.
async function startWebKitDriver(env) {
  const port = await freePort();
  const child = spawn(executable('WEBKIT_WEBDRIVER', ['/usr/bin/WebKitWebDriver']),
                      [`--port=${port}`], { env, stdio: ['ignore', 'ignore', 'pipe'] });
  let stderr = '';
  child.stderr.on('data', (chunk) => { stderr = (stderr + chunk).slice(-2000); });
  const exited = new Promise((resolve) => child.on('exit', resolve));
  // A test that dies takes its drivers with it.
  const orphan = () => child.kill('SIGKILL');
  process.on('exit', orphan);
  exited.then(() => process.off('exit', orphan));
  const url = `http://127.0.0.1:${port}`;
  for (let i = 0; ; ++i) {
    try {
      if ((await fetch(`${url}/status`)).ok) break;
    } catch {
      // Not listening yet.
    }
    if (child.exitCode !== null || i === 100) throw new Error(`WebKitWebDriver did not start: ${stderr}`);
    await pause(50);
  }
  return {
    url,
    pid: child.pid,
    stop: async () => {
      if (child.exitCode === null) child.kill('SIGTERM');
      await exited;
    },
  };
}

class PuppeteerEngine {
  static async launch(name) {
    const options = PuppeteerEngine.options(name);
    const engine = new PuppeteerEngine(name, await puppeteer.launch(options));
    engine.options = options;
    return engine;
  }

  static options(name, { javascript = true } = {}) {
    if (name === 'chromium') {
      return {
        executablePath: executable('CHROMIUM', ['/usr/bin/chromium']),
        headless: true,
        // The tests run as root on CI, where Chromium's sandbox cannot start.
        args: ['--no-sandbox', '--hide-scrollbars', '--mute-audio'],
      };
    }
    return {
      browser: 'firefox',
      executablePath: executable('FIREFOX', ['/usr/bin/firefox-esr', '/usr/bin/firefox']),
      headless: true,
      extraPrefsFirefox: javascript ? {} : { 'javascript.enabled': false },
    };
  }

  constructor(name, browser) {
    this.name = name;
    this.browser = browser;
    this.others = [];
  }

  get pids() { return [this.browser.process().pid]; }

  // Touch is Chromium's alone: Firefox's WebDriver BiDi has no touch screen to emulate.
  async newPage({ javascript = true, ...metrics }) {
    if (metrics.touch && this.name !== 'chromium') throw new Error(`${this.name} emulates no touch screen`);
    let browser = this.browser;
    if (!javascript) {
      if (this.name === 'chromium') {
        const page = await browser.newPage();
        await page.setJavaScriptEnabled(false);
        await page.setViewport(viewportOf(metrics));
        return new PuppeteerPage(page);
      }
      // Firefox turns scripts off for the whole browser only.
      browser = await puppeteer.launch(PuppeteerEngine.options(this.name, { javascript }));
      this.others.push(browser);
    }
    const page = await browser.newPage();
    await page.setViewport(viewportOf(metrics));
    return new PuppeteerPage(page);
  }

  async close() {
    for (const browser of [...this.others, this.browser]) await browser.close();
  }
}

class WebKitEngine {
  constructor() {
    this.name = 'webkit';
    this.binary = miniBrowser();
    this.services = new Set();
  }

  get pids() { return [...this.services].map((service) => service.pid); }

  async newPage({ width, height, deviceScaleFactor = 1, javascript = true }) {
    if (!Number.isInteger(deviceScaleFactor)) {
      throw new Error(`WebKitGTK scales a window by whole factors only, not ${deviceScaleFactor}`);
    }
    if (!process.env.DISPLAY) throw new Error('WebKitGTK needs an X display: run under xvfb-run');
    const env = { ...process.env, GDK_BACKEND: 'x11', GDK_SCALE: String(deviceScaleFactor) };
    const service = await startWebKitDriver(env);
    this.services.add(service);
    const stop = service.stop;
    service.stop = async () => {
      this.services.delete(service);
      await stop();
    };
    const args = ['--automation'];
    if (!javascript) args.push('--enable-javascript=false');
    let driver;
    try {
      driver = await new Builder().usingServer(service.url).withCapabilities({
        browserName: 'MiniBrowser',
        'webkitgtk:browserOptions': { binary: this.binary, args },
      }).build();
      // The window's size is set from outside; the viewport is what is left of it.
      await driver.manage().window().setRect({ width, height });
      const [innerWidth, innerHeight] = await driver.executeScript('return [innerWidth, innerHeight];');
      await driver.manage().window().setRect({ width: 2 * width - innerWidth, height: 2 * height - innerHeight });
    } catch (error) {
      await driver?.quit().catch(() => {});
      await service.stop();
      throw error;
    }
    return new WebDriverPage(driver, service);
  }

  async close() {
    for (const service of [...this.services]) await service.stop();
  }
}

export async function launchEngine(name) {
  if (name === 'chromium' || name === 'firefox') return PuppeteerEngine.launch(name);
  if (name === 'webkit') return new WebKitEngine();
  throw new Error(`unknown engine '${name}': one of ${kEngineNames.join(', ')}`);
}

// Polls until the expression is true in the page, or fails after `ms` milliseconds.
export async function waitFor(page, expression, ms = 15000) {
  const end = Date.now() + ms;
  while (!(await page.evaluate(expression))) {
    if (Date.now() > end) throw new Error(`timed out waiting for ${expression}`);
    await pause(20);
  }
}
