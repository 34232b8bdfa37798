// The browser build played in headless Chromium, as a player meets it: the page served on
// localhost reaches the main menu, taps on PLAY, a mode and a level start the level, an input
// script from the page address lets the autopilot park it, and the coins it paid are in the save
// store after the page is reloaded. Screenshots of the menu and the level must be as varied in
// colour as the desktop game's. Sound starts with the first tap; a browser without storage gets
// the game with a notice; the canvas follows the window into portrait. Run by `scripts/test web`
// (which builds both games first).
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { Browser } from './cdp.mjs';
import { colourVariety, decodePng } from './png.mjs';

const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const page = join(root, 'build-web', 'web');
const desktopGame = join(root, 'build', 'curbside');
const shots = join(root, 'build-web', 'test-shots');
const chromium = process.env.CURBSIDE_CHROMIUM || 'chromium';
const script = '0 autoplay\n';  // the autopilot takes the first level car that appears

let server, address, browser, tab, earned;

function figure(name, value) { console.log(`figure: ${name} = ${value}`); }

before(async () => {
  mkdirSync(shots, { recursive: true });
  server = spawn('python3', [join(root, 'scripts', 'serve'), '--port', '0', '--dir', page], { stdio: ['ignore', 'pipe', 'inherit'] });
  address = await new Promise((resolve, reject) => {
    server.stdout.on('data', (d) => { const m = /http:\/\/\S+/.exec(String(d)); if (m) resolve(m[0]); });
    server.on('exit', (code) => reject(new Error(`scripts/serve exited with ${code}`)));
  });
  browser = Browser.launch(chromium);
  tab = await browser.newPage();
  await tab.send('Runtime.enable');
  await tab.send('Page.enable');
  await tab.send('Emulation.setDeviceMetricsOverride', { width: 1280, height: 720, deviceScaleFactor: 1, mobile: false });
  await tab.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  for (const f of ['curbside.wasm', 'curbside.data', 'curbside.js']) figure(`${f} bytes`, statSync(join(page, f)).size);
});

after(async () => {
  // The server is stopped whatever the browser does: a live child would keep the test runner waiting.
  try {
    if (browser) await browser.close();
  } finally {
    if (server) server.kill();
  }
});

// A desktop screenshot of the same moment, made under a virtual display.
function desktopShot(name, args) {
  const out = join(shots, `desktop-${name}.png`);
  const dataDir = mkdtempSync(join(tmpdir(), 'curbside-desktop-'));
  const r = spawnSync('xvfb-run', ['-a', '-s', '-screen 0 1280x720x24', desktopGame, ...args, '--data-dir', dataDir], { encoding: 'utf8', timeout: 120000 });
  assert.ok(existsSync(out), `the desktop game wrote no ${out}: ${r.stderr}`);
  return colourVariety(decodePng(readFileSync(out)));
}

async function shot(name) {
  const png = await tab.screenshot();
  writeFileSync(join(shots, `web-${name}.png`), png);
  return colourVariety(decodePng(png));
}

function assertVariedLike(web, desktop, what) {
  console.log(`${what}: web ${JSON.stringify(web)}, desktop ${JSON.stringify(desktop)}`);
  assert.ok(web.colours >= 0.6 * desktop.colours, `${what}: ${web.colours} colours in the browser, ${desktop.colours} on the desktop`);
  assert.ok(web.dominant <= Math.max(0.6, desktop.dominant + 0.15), `${what}: one colour covers ${(100 * web.dominant).toFixed(0)}% of the browser's picture`);
}

const audioState = 'Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : "none"';
const rectOf = (name, page = tab) => page.evaluate(`Module.ccall('curbside_object_rect', 'string', ['string'], [${JSON.stringify(name)}])`);

async function tapCentre(rect) {
  const [x, y, w, h] = rect.split(' ').map(Number);
  await tab.tap(x + w / 2, y + h / 2);
}

// A full-screen test ad covers the game now and then, as on a phone: a player closes it.
async function closeAdIfShown() {
  const close = await rectOf('AdCloseBtn');
  if (!close) return false;
  await tapCentre(close);
  await new Promise((r) => setTimeout(r, 300));
  return true;
}

// A finger's tap on the middle of the named interface object, once it shows (within 20 s).
async function tapObject(name) {
  let rect = '';
  for (let i = 0; i < 200 && !rect; ++i) {
    if (await closeAdIfShown()) continue;
    rect = await rectOf(name);
    if (!rect) await new Promise((r) => setTimeout(r, 100));
  }
  assert.ok(rect, `no active ${name} on the page; it said:\n${tab.console.slice(-20).join('\n')}`);
  await tapCentre(rect);
}

// Waits for a console line while closing the ads that show meanwhile.
async function waitClosingAds(pattern, seconds, from) {
  const line = tab.waitForLine(pattern, seconds, from);
  let done = false;
  line.then(() => { done = true; }, () => { done = true; });
  while (!done) {
    await closeAdIfShown();
    await new Promise((r) => setTimeout(r, 250));
  }
  return line;
}

test('the page loads and reaches the main menu with a fresh, persistent store', async () => {
  await tab.send('Page.navigate', { url: `${address}?input=${encodeURIComponent(script)}` });
  assert.match(await tab.waitForLine(/^store /, 120), /^store persistent coins=0$/);
  const drawn = await tab.waitForLine(/^menu drawn at \d+ ms$/, 120);
  figure('first menu frame (ms after the page began to load)', /\d+/.exec(drawn)[0]);
  // The menu's music waits for the first tap, as browsers want.
  for (let i = 0; i < 50 && await tab.evaluate(audioState) === 'none'; ++i) await new Promise((r) => setTimeout(r, 100));
  assert.equal(await tab.evaluate(audioState), 'suspended', 'sound before any tap');
  // The app-open ad of a first start shows once its load answers: closed, the menu is left.
  for (let i = 0; i < 40 && !(await closeAdIfShown()); ++i) await new Promise((r) => setTimeout(r, 100));
  await new Promise((r) => setTimeout(r, 1500));  // the menu's own entrance settles
  // The desktop's menu offline, so that no ad covers it at that moment.
  assertVariedLike(await shot('menu'), desktopShot('menu', ['run', '--offline', '--run-for', '6', '--screenshot', join(shots, 'desktop-menu.png')]), 'menu');
});

test('taps on PLAY, a mode and a level start the level, and the script\'s autopilot parks it', async () => {
  const from = tab.console.length;
  await tapObject('StartBtn');
  for (let i = 0; i < 50 && await tab.evaluate(audioState) !== 'running'; ++i) await new Promise((r) => setTimeout(r, 100));
  assert.equal(await tab.evaluate(audioState), 'running', 'sound after the first taps');
  await tapObject('ClassicMode');
  await tapObject('Level1');
  await waitClosingAds(/scene 3 /, 60, from);
  await waitClosingAds(/autoplay: the autopilot drives/, 60, from);
  await new Promise((r) => setTimeout(r, 2000));
  await closeAdIfShown();
  assertVariedLike(await shot('level'), desktopShot('level', ['screenshot', '--mode', 'ClassicMode', '--level', '1', '--frames', '150', '--out', join(shots, 'desktop-level.png')]), 'level');
  // Frame time while the car drives: the page's frame interval and the game's own work per frame.
  const frames = await tab.evaluate(`new Promise((done) => { const t = []; const step = (now) => { t.push(now); if (t.length < 121) requestAnimationFrame(step); else done((t[120] - t[0]) / 120); }; requestAnimationFrame(step); })`);
  figure('level frame interval (ms)', frames.toFixed(1));
  figure('level game work per frame (ms)', (await tab.evaluate(`Module.ccall('curbside_mean_tick_ms', 'number', [], [])`)).toFixed(1));
  const complete = await waitClosingAds(/ complete coins=\d+$/, 240, from);
  earned = Number(/coins=(\d+)/.exec(complete)[1]);
  assert.ok(earned > 0, complete);
});

test('the coins are in the store after the page is reloaded', async () => {
  assert.ok(earned > 0, 'the level was not completed');
  // Every write so far has reached the browser's storage.
  for (let i = 0; i < 100 && await tab.evaluate('Module.curbside.flushBusy()'); ++i) await new Promise((r) => setTimeout(r, 100));
  const from = tab.console.length;
  await tab.send('Page.navigate', { url: address });
  assert.equal(await tab.waitForLine(/^store /, 120, from), `store persistent coins=${earned}`);
});

test('without the browser\'s storage the game still plays, and the page says progress will not be kept', async () => {
  const other = await browser.newPage();
  await other.send('Runtime.enable');
  await other.send('Page.enable');
  await other.send('Emulation.setDeviceMetricsOverride', { width: 1280, height: 720, deviceScaleFactor: 1, mobile: false });
  await other.send('Page.addScriptToEvaluateOnNewDocument', { source: "Object.defineProperty(window, 'indexedDB', { get() { return undefined; } });" });
  await other.send('Page.navigate', { url: address });
  assert.match(await other.waitForLine(/^store /, 120), /^store in-memory coins=0$/);
  await other.waitForLine(/^menu drawn at/, 120);
  const notice = await other.evaluate("getComputedStyle(document.getElementById('notice')).display + ' ' + document.querySelector('#notice span').textContent");
  assert.match(notice, /^block Progress cannot be saved in this browser/);

  // Turned to portrait, the canvas takes the new size and the menu lays itself out inside it.
  await other.send('Emulation.setDeviceMetricsOverride', { width: 540, height: 960, deviceScaleFactor: 1, mobile: false });
  let size = '';
  for (let i = 0; i < 50 && size !== '540x960'; ++i) {
    await new Promise((r) => setTimeout(r, 100));
    size = await other.evaluate("document.getElementById('canvas').width + 'x' + document.getElementById('canvas').height");
  }
  assert.equal(size, '540x960');
  await new Promise((r) => setTimeout(r, 1000));
  const [x, y, w, h] = (await rectOf('StartBtn', other)).split(' ').map(Number);
  assert.ok(x >= 0 && y >= 0 && x + w <= 540 + 1 && y + h <= 960 + 1, `PLAY at ${x} ${y} ${w} ${h} lies outside the portrait page`);
  writeFileSync(join(shots, 'web-menu-portrait.png'), await other.screenshot());
});
