// The web test (run by scripts/web-test): kelpmoor-cli under node against the native build,
// --dump-ui listings of the game in Chromium against the native game, and a scripted path
// through the page in Debian's Chromium. Fails (exit 1) at the first step that does not hold,
// with a screenshot of the page in build/web-test/failures/.
import { spawn, spawnSync } from 'node:child_process';
import { createRequire } from 'node:module';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const env = (name) => {
  const v = process.env[name];
  if (!v) throw new Error(`${name} is not set (run scripts/web-test)`);
  return v;
};
const root = env('KELPMOOR_ROOT');
const site = env('KELPMOOR_WEB_SITE');
const testDir = env('KELPMOOR_WEB_TEST_DIR');
const nativeCli = env('KELPMOOR_NATIVE_CLI');
const nativeGame = env('KELPMOOR_NATIVE_GAME');
const webCli = env('KELPMOOR_WEB_CLI');
const only = process.env.KELPMOOR_WEB_TEST_ONLY || '';
const { chromium } = createRequire(join(testDir, 'package.json'))('playwright-core');

const failures = join(testDir, 'failures');
const shots = join(testDir, 'shots');
mkdirSync(failures, { recursive: true });
mkdirSync(shots, { recursive: true });
let failed = 0;
const results = {};

function check(ok, what) {
  if (!ok) throw new Error(what);
}

async function step(name, fn) {
  if (only && !name.startsWith(only)) return;
  const started = Date.now();
  try {
    await fn();
    console.log(`ok   ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
  } catch (e) {
    failed++;
    console.log(`FAIL ${name}: ${e.message}`);
  }
}

// --- kelpmoor-cli under node, byte for byte ---------------------------------------------------
function runCli(command, args, data) {
  rmSync(data, { recursive: true, force: true });
  mkdirSync(data, { recursive: true });
  const r = spawnSync(command[0], [...command.slice(1), ...args], {
    cwd: root, maxBuffer: 1 << 28, encoding: 'buffer',
  });
  return { status: r.status, stdout: r.stdout, stderr: r.stderr };
}

const cliCases = [
  ['validate'],
  ['run', '--data', '@DATA', 'scripts/demo.script'],
  ['run', '--data', '@DATA', 'tests/cli/scripts/early_game.script'],
  ['run', '--data', '@DATA', 'tests/cli/scripts/buffs_and_offline.script'],
  ['balance', '--days', '100'],
];

async function cliSame() {
  const data = mkdtempSync(join(tmpdir(), 'kelpmoor-web-cli-'));
  try {
    for (const args of cliCases) {
      const a = args.map((x) => (x === '@DATA' ? data : x));
      const t0 = Date.now();
      const native = runCli([nativeCli], a, data);
      const t1 = Date.now();
      const web = runCli(['node', '--no-experimental-fetch', webCli], a, data);
      const t2 = Date.now();
      const label = args.filter((x) => x !== '@DATA').join(' ');
      results[`cli ${label}`] = { nativeSeconds: (t1 - t0) / 1000, nodeSeconds: (t2 - t1) / 1000 };
      if (native.status !== web.status || Buffer.compare(native.stdout, web.stdout) !== 0) {
        const base = join(failures, label.replace(/[^a-z0-9]+/gi, '_'));
        writeFileSync(`${base}.native.txt`, native.stdout);
        writeFileSync(`${base}.node.txt`, web.stdout);
        writeFileSync(`${base}.node.stderr.txt`, web.stderr);
        throw new Error(`kelpmoor-cli ${label}: exit ${native.status} native, ${web.status} ` +
          `under node; output ${native.stdout.length} and ${web.stdout.length} bytes ` +
          `(${base}.*.txt)`);
      }
    }
  } finally {
    rmSync(data, { recursive: true, force: true });
  }
}

// --- the page ---------------------------------------------------------------------------------
function startServer() {
  return new Promise((resolve, reject) => {
    const server = spawn('node', [join(site, 'serve.mjs'), '0', site], {
      stdio: ['ignore', 'pipe', 'inherit'],
    });
    // Port 0: the system picks one; the server prints its address.
    server.stdout.on('data', (chunk) => {
      const m = /localhost:(\d+)/.exec(String(chunk));
      if (m) resolve({ server, url: `http://localhost:${m[1]}/` });
    });
    server.on('exit', (code) => reject(new Error(`the server stopped (${code})`)));
  });
}

const viewport = { width: 390, height: 845 };

async function openGame(context, url, query = '') {
  const page = await context.newPage();
  const logs = [];
  page.on('console', (m) => logs.push(m.text()));
  page.on('pageerror', (e) => logs.push(`pageerror: ${e.message}`));
  await page.goto(url + query);
  page.logs = logs;
  return page;
}

async function shot(page, name) {
  const file = join(failures, `${name}.png`);
  try {
    await page.screenshot({ path: file });
  } catch {
    // the page may be gone
  }
  return file;
}

async function ui(page) {
  return JSON.parse(await page.evaluate(() => Module.UTF8ToString(Module._kelpmoor_web_ui())));
}

// A node of the listing, with the screen's size in pixels (the page's CSS pixels times the
// device pixel ratio) beside it.
function node(listing, suffix) {
  const n = (listing.nodes || []).find((n) => n.active && (n.path === suffix ||
    n.path.endsWith('/' + suffix)));
  return n && { ...n, size: listing.size };
}

async function waitForNode(page, suffix, timeout = 60000) {
  const until = Date.now() + timeout;
  for (;;) {
    const listing = await ui(page).catch(() => ({}));
    const n = node(listing, suffix);
    if (n) return n;
    if (Date.now() > until) throw new Error(`no active node ${suffix} after ${timeout / 1000} s`);
    await page.waitForTimeout(250);
  }
}

// The middle of a node, in the page's CSS pixels.
async function centre(page, n) {
  const box = await page.locator('#canvas').boundingBox();
  const scale = n.size && n.size[0] ? box.width / n.size[0] : 1;
  const [x, y, w, h] = n.rect;
  return { x: box.x + (x + w / 2) * scale, y: box.y + (y + h / 2) * scale };
}

async function tap(page, n) {
  const p = await centre(page, n);
  await page.mouse.click(p.x, p.y);
}

async function running(page) {
  await page.waitForFunction(() => window.Module && Module.calledRun &&
    Module.frameTimes.length > 30, null, { timeout: 120000 });
}

function woodOf(listing) {
  const n = node(listing, 'TopBar/ResourceChip_0/Text');
  const m = n && /(\d+)\/(\d+)/.exec(n.text || '');
  return m ? Number(m[1]) : NaN;
}

// One headless run of the game in the page and natively; each listing must be the same bytes.
async function dumpsSame(browser, url) {
  const args = ['--headless', '--frames', '1200', '--size', '390x845',
    '--tap-node', 'SkipButton@100', '--tap-node', 'Card_0@140'];
  const frames = [60, 100, 139, 600, 1200];
  const dir = mkdtempSync(join(tmpdir(), 'kelpmoor-web-ui-'));
  try {
    const nativeArgs = [...args, '--screenshot', join(dir, 'shot.png')];
    const webArgs = [...args, '--screenshot', '/tmp/shot.png'];
    for (const f of frames) {
      nativeArgs.push('--dump-ui', join(dir, `ui${f}.json@${f}`));
      webArgs.push('--dump-ui', `/tmp/ui${f}.json@${f}`);
    }
    const r = spawnSync(nativeGame, nativeArgs, { cwd: root, encoding: 'utf8' });
    check(r.status === 0, `native game exited ${r.status}: ${r.stderr}`);
    const context = await browser.newContext({ viewport });
    const page = await openGame(context, url,
      '?' + webArgs.map((a) => 'arg=' + encodeURIComponent(a)).join('&'));
    try {
      await page.waitForFunction((last) => window.Module && Module.FS &&
        Module.FS.analyzePath(last).exists, `/tmp/ui${frames.at(-1)}.json`, { timeout: 180000 });
      for (const f of frames) {
        const web = await page.evaluate((p) => Module.FS.readFile(p, { encoding: 'utf8' }),
          `/tmp/ui${f}.json`);
        const native = readFileSync(join(dir, `ui${f}.json`), 'utf8');
        if (web !== native) {
          writeFileSync(join(failures, `ui${f}.page.json`), web);
          writeFileSync(join(failures, `ui${f}.native.json`), native);
          throw new Error(`--dump-ui at frame ${f} differs (${failures}/ui${f}.*.json)`);
        }
      }
      // The last frame's pictures, pixel by pixel (decoded by the browser).
      const webShot = await page.evaluate(() => {
        const bytes = Module.FS.readFile('/tmp/shot.png');
        let text = '';
        for (let i = 0; i < bytes.length; i += 0x8000) {
          text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
        }
        return btoa(text);
      });
      const nativeShot = readFileSync(join(dir, 'shot.png')).toString('base64');
      const diff = await page.evaluate(async ([a, b]) => {
        const pixels = async (b64) => {
          const blob = new Blob([Uint8Array.from(atob(b64), (c) => c.charCodeAt(0))]);
          const bitmap = await createImageBitmap(blob);
          const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
          const g = canvas.getContext('2d');
          g.drawImage(bitmap, 0, 0);
          return g.getImageData(0, 0, bitmap.width, bitmap.height);
        };
        const [x, y] = [await pixels(a), await pixels(b)];
        if (x.width !== y.width || x.height !== y.height) return { sizes: false };
        let differing = 0;
        let largest = 0;
        for (let i = 0; i < x.data.length; i += 4) {
          let d = 0;
          for (let c = 0; c < 4; c++) d = Math.max(d, Math.abs(x.data[i + c] - y.data[i + c]));
          if (d) differing++;
          largest = Math.max(largest, d);
        }
        return { sizes: true, pixels: x.width * x.height, differing, largest };
      }, [webShot, nativeShot]);
      results.screenshot = diff;
      writeFileSync(join(shots, 'headless-page-390x845.png'), Buffer.from(webShot, 'base64'));
      writeFileSync(join(shots, 'headless-native-390x845.png'), Buffer.from(nativeShot, 'base64'));
      // Tolerance: the same size, no channel more than 8 levels apart (rounding in scaling and
      // blending), and such small differences in at most 2 % of the pixels.
      check(diff.sizes, 'the page\'s screenshot has another size than the native one');
      check(diff.largest <= 8, `a pixel differs by ${diff.largest} levels from the native one`);
      check(diff.differing <= diff.pixels / 50,
        `${diff.differing} of ${diff.pixels} pixels differ from the native screenshot`);
    } catch (e) {
      await shot(page, 'dump-ui');
      throw e;
    } finally {
      await context.close();
    }
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// Skip the intro, start a job by tapping its card, see the wood chip rise, open and close a
// panel, reload and find the game where it was; a second tab says the game is open elsewhere.
async function playPath(browser, url) {
  const context = await browser.newContext({ viewport, hasTouch: true });
  let page = await openGame(context, url);
  try {
    await running(page);
    const skip = await waitForNode(page, 'HUD_IntroStoryPanel/SkipButton', 120000);
    await page.waitForTimeout(500);
    await tap(page, skip);
    await page.waitForFunction(() => {
      const l = JSON.parse(Module.UTF8ToString(Module._kelpmoor_web_ui()));
      return !l.nodes.some((n) => n.active && n.path.endsWith('HUD_IntroStoryPanel/SkipButton'));
    }, null, { timeout: 20000 }).catch(() => { throw new Error('the intro stayed after its skip button was tapped'); });
    await page.screenshot({ path: join(shots, 'main-390x845.png') });

    const before = woodOf(await ui(page));
    check(Number.isFinite(before), 'no wood chip on the main screen');
    const card = await waitForNode(page, 'BottomCards/Viewport/Content/Card_0');
    // A touch, as on a phone.
    const at = await centre(page, card);
    await page.touchscreen.tap(at.x, at.y);
    let wood = before;
    const until = Date.now() + 30000;
    while (wood <= before && Date.now() < until) {
      await page.waitForTimeout(500);
      wood = woodOf(await ui(page));
    }
    check(wood > before, `the wood chip stayed at ${before} for 30 s after the job card was tapped`);
    results.wood = { before, after: wood };

    // A panel: the settings button opens one, its close button closes it.
    await tap(page, await waitForNode(page, 'specialBottom/Nav_设置'));
    await waitForNode(page, 'HUD_settingsPanel/Dialog', 10000);
    await page.waitForTimeout(800);
    await page.screenshot({ path: join(shots, 'panel-390x845.png') });
    await tap(page, await waitForNode(page, 'HUD_settingsPanel/Dialog/closeButton'));
    await page.waitForFunction(() => {
      const l = JSON.parse(Module.UTF8ToString(Module._kelpmoor_web_ui()));
      return !l.nodes.some((n) => n.active && n.path.endsWith('HUD_settingsPanel/Dialog'));
    }, null, { timeout: 10000 }).catch(() => { throw new Error('the settings panel stayed open after its close button was tapped'); });

    // A second tab on the same profile.
    const second = await openGame(context, url);
    await second.waitForFunction(() => window.kelpmoorOpenElsewhere === true, null,
      { timeout: 20000 }).catch(() => { throw new Error('a second tab started a second game'); });
    check((await second.textContent('#message')).includes('another tab'), 'no message in the second tab');
    await second.close();

    // Reload: the page saves as it goes and finds the game where it was.
    const woodAtReload = woodOf(await ui(page));
    await page.reload();
    await running(page);
    await page.waitForTimeout(3000);
    const listing = await ui(page);
    check(!node(listing, 'HUD_IntroStoryPanel/SkipButton'), 'the intro came back after a reload');
    const woodAfter = woodOf(listing);
    check(woodAfter >= woodAtReload, `wood ${woodAtReload} before the reload, ${woodAfter} after`);
    results.reload = { woodAtReload, woodAfter };
  } catch (e) {
    await shot(page, 'play-path');
    throw e;
  } finally {
    await context.close();
  }
}

// A save made in the last moment before the tab closes is found by the next visit.
async function lastMomentSave(browser, url) {
  const context = await browser.newContext({ viewport });
  let page = await openGame(context, url);
  let closedLogs = [];
  try {
    await running(page);
    await tap(page, await waitForNode(page, 'HUD_IntroStoryPanel/SkipButton', 120000));
    await tap(page, await waitForNode(page, 'BottomCards/Viewport/Content/Card_0'));
    let wood = 0;
    const until = Date.now() + 30000;
    while (!(wood > 20) && Date.now() < until) {
      await page.waitForTimeout(300);
      wood = woodOf(await ui(page));
    }
    check(wood > 20, 'no wood came in');
    // The settings panel's save button, then the tab closes at once: the save (or the one
    // pagehide makes) must reach storage.
    await tap(page, await waitForNode(page, 'specialBottom/Nav_设置'));
    const save = await waitForNode(page, 'HUD_settingsPanel/Dialog/saveBtn', 10000);
    wood = woodOf(await ui(page));
    await tap(page, save);
    await page.close({ runBeforeUnload: true });
    closedLogs = page.logs;
    page = await openGame(context, url);
    await running(page);
    await page.waitForTimeout(2000);
    const listing = await ui(page);
    check(!node(listing, 'HUD_IntroStoryPanel/SkipButton'), 'the closed tab\'s game was lost (the intro came back)');
    const again = woodOf(listing);
    check(again >= wood, `wood ${wood} when the tab closed, ${again} when it came back`);
    results.lastMoment = { woodAtClose: wood, woodAfter: again };
  } catch (e) {
    if (!page.isClosed()) await shot(page, 'last-moment');
    writeFileSync(join(failures, 'last-moment.log'), [...closedLogs, '--- reopened', ...page.logs]
      .join('\n') + '\n');
    throw e;
  } finally {
    await context.close();
  }
}

// The tab hidden for two hours (the page's wall clock moved on while no frame ran), then shown:
// the game comes back to the foreground and offers the offline reward, once. A tab shown after
// awaySeconds finds the wall clock that much later.
async function setHidden(page, hidden, awaySeconds = 0) {
  await page.evaluate(([hidden, away]) => {
    if (away) {
      const now = Date.now;
      Date.now = () => now() + away * 1000;
    }
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => hidden });
    Object.defineProperty(document, 'visibilityState', { configurable: true,
      get: () => (hidden ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, [hidden, awaySeconds]);
}

async function backAfterHours(browser, url) {
  const context = await browser.newContext({ viewport });
  const page = await openGame(context, url);
  try {
    await running(page);
    await tap(page, await waitForNode(page, 'HUD_IntroStoryPanel/SkipButton', 120000));
    await waitForNode(page, 'BottomCards/Viewport/Content/Card_0');
    await page.waitForTimeout(1000);
    const duration = 'OfflineRewardPanel/Dialog/DurationText';
    check(!node(await ui(page), duration), 'an offline reward before the tab was hidden');

    // A short time hidden earns nothing.
    await setHidden(page, true);
    await page.waitForTimeout(500);
    await setHidden(page, false);
    await page.waitForTimeout(1500);
    check(!node(await ui(page), duration), 'an offline reward after half a second hidden');

    await setHidden(page, true);
    await setHidden(page, false, 7200);
    const text = (await waitForNode(page, duration, 10000)).text;
    check(text === '离线时长：2小时0分钟', `the offline panel says "${text}"`);
    await page.waitForTimeout(800);
    await page.screenshot({ path: join(shots, 'back-after-hours-390x845.png') });

    // Hidden two hours more while that reward waits: still the one reward, for the first time.
    await setHidden(page, true);
    await setHidden(page, false, 7200);
    await page.waitForTimeout(1500);
    const again = node(await ui(page), duration);
    check(again && again.text === text, `after a second time away the panel says "${again && again.text}"`);
    results.backAfterHours = { duration: text };
  } catch (e) {
    await shot(page, 'back-after-hours');
    writeFileSync(join(failures, 'back-after-hours.log'), page.logs.join('\n') + '\n');
    throw e;
  } finally {
    await context.close();
  }
}

// Audio starts on the first tap (the browser's rule): the page's AudioContext is made suspended
// and runs only after a click or a touch. Playwright's page.evaluate counts as a user gesture, so
// until the tap the page is only watched: an init script records each AudioContext's state when
// made and each change, and the first real input; the game's log says when it is up.
function watchAudio() {
  const record = { made: [], changes: [], firstInput: null };
  window.kelpmoorAudioWatch = record;
  const Native = window.AudioContext;
  window.AudioContext = class extends Native {
    constructor(...args) {
      super(...args);
      record.made.push({ state: this.state, activated: navigator.userActivation.hasBeenActive });
      this.addEventListener('statechange', () => record.changes.push({
        state: this.state, at: performance.now() }));
    }
  };
  for (const type of ['pointerdown', 'touchstart', 'mousedown', 'keydown']) {
    addEventListener(type, (e) => {
      if (e.isTrusted && record.firstInput === null) record.firstInput = performance.now();
    }, true);
  }
}

async function audioOnFirstTap(browser, url) {
  for (const input of ['mouse', 'touch']) {
    const context = await browser.newContext({ viewport, hasTouch: input === 'touch' });
    await context.addInitScript(watchAudio);
    const page = await context.newPage();
    const logs = [];
    page.on('console', (m) => logs.push(m.text()));
    try {
      await page.goto(url);
      const until = Date.now() + 120000;
      while (!logs.some((l) => l.includes('[IntroStory] Show intro') ||
        l.includes('Compliance callback')) && Date.now() < until) {
        await page.waitForTimeout(250);
      }
      await page.waitForTimeout(3000);
      // The middle of the canvas (the whole window in portrait): the intro, which takes taps.
      const at = { x: viewport.width / 2, y: viewport.height / 2 };
      if (input === 'touch') await page.touchscreen.tap(at.x, at.y);
      else await page.mouse.click(at.x, at.y);
      await page.waitForTimeout(1500);
      const watched = await page.evaluate(() => ({ ...window.kelpmoorAudioWatch,
        now: (window.Module && Module.SDL2 && Module.SDL2.audioContext || {}).state }));
      results[`audio ${input}`] = watched;
      check(watched.made.length > 0, 'the game made no AudioContext');
      const first = watched.made[0];
      check(first.state === 'suspended' && !first.activated,
        `the AudioContext was made "${first.state}" (activation ${first.activated})`);
      check(watched.firstInput !== null, `the ${input} tap reached no listener`);
      const early = watched.changes.find((c) => c.state === 'running' && c.at < watched.firstInput);
      check(!early, 'the audio ran before the first tap');
      check(watched.now === 'running', `after the first ${input} tap the audio is "${watched.now}"`);
    } catch (e) {
      await shot(page, `audio-${input}`);
      throw e;
    } finally {
      await context.close();
    }
  }
}

// The page's safe-area insets (a notch and a gesture bar, set here as the probe's padding, as
// env(safe-area-inset-*) sets it on a phone) keep the HUD out of them: the top bar moves down
// by the top inset and the bottom row up by the bottom one, at one and at three device pixels
// per CSS pixel.
async function edges(page) {
  const listing = await ui(page);
  const top = node(listing, 'MainHudOverlayPrototype/TopBar');
  const bottom = node(listing, 'MainHudOverlayPrototype/LeftNavigation');
  check(top && bottom, 'no top bar or bottom row in the listing');
  const scale = 845 / listing.size[1];
  return { top: top.rect[1] * scale, bottom: (bottom.rect[1] + bottom.rect[3]) * scale };
}

async function safeArea(browser, url) {
  for (const deviceScaleFactor of [1, 3]) {
    const context = await browser.newContext({ viewport, deviceScaleFactor });
    const page = await openGame(context, url, '?arg=--no-gate');
    try {
      await running(page);
      await tap(page, await waitForNode(page, 'HUD_IntroStoryPanel/SkipButton', 120000));
      await waitForNode(page, 'BottomCards/Viewport/Content/Card_0');
      const plain = await edges(page);
      await page.addStyleTag({ content: '#safe-probe { padding: 47px 0 34px 0 !important; }' });
      await page.evaluate(() => window.dispatchEvent(new Event('resize')));
      await page.waitForTimeout(1000);
      const inset = await edges(page);
      results[`safe area at ${deviceScaleFactor}x`] = { plain, inset };
      check(inset.top >= 47 && Math.abs(inset.top - plain.top - 47) <= 1,
        `the top bar at ${inset.top} CSS px with a 47 px inset, ${plain.top} without`);
      check(inset.bottom <= 845 - 34 && Math.abs(plain.bottom - inset.bottom - 34) <= 1,
        `the bottom row ends at ${inset.bottom} CSS px with a 34 px inset, ${plain.bottom} without`);
      await page.screenshot({ path: join(shots, `safe-area-390x845@${deviceScaleFactor}x.png`) });
    } catch (e) {
      await shot(page, `safe-area-${deviceScaleFactor}x`);
      throw e;
    } finally {
      await context.close();
    }
  }
}

// On a screen of three device pixels per CSS pixel the game draws every device pixel: the
// canvas and the game's screen are three times the page's CSS size, and a tap still lands.
async function highDpi(browser, url) {
  const context = await browser.newContext({ viewport, deviceScaleFactor: 3, hasTouch: true });
  const page = await openGame(context, url, '?arg=--no-gate');
  try {
    await running(page);
    const skip = await waitForNode(page, 'HUD_IntroStoryPanel/SkipButton', 120000);
    const canvas = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
    results.highDpi = { canvas, screen: skip.size };
    check(canvas[0] === 1170 && canvas[1] === 2535, `the canvas is ${canvas.join('x')} pixels`);
    check(skip.size[0] === 1170 && skip.size[1] === 2535, `the game's screen is ${skip.size.join('x')}`);
    const at = await centre(page, skip);
    await page.touchscreen.tap(at.x, at.y);
    await page.waitForFunction(() => {
      const l = JSON.parse(Module.UTF8ToString(Module._kelpmoor_web_ui()));
      return !l.nodes.some((n) => n.active && n.path.endsWith('HUD_IntroStoryPanel/SkipButton'));
    }, null, { timeout: 20000 }).catch(() => { throw new Error('a touch on the skip button at 3x missed'); });
    await waitForNode(page, 'BottomCards/Viewport/Content/Card_0');
    await page.waitForTimeout(1000);
    await page.screenshot({ path: join(shots, 'main-390x845@3x.png') });
  } catch (e) {
    await shot(page, 'high-dpi');
    throw e;
  } finally {
    await context.close();
  }
}

// Frame times and screenshots at a second size.
async function frames(browser, url) {
  for (const size of [{ width: 390, height: 845 }, { width: 1280, height: 800 }]) {
    const context = await browser.newContext({ viewport: size });
    const page = await openGame(context, url, '?arg=--no-gate');
    try {
      await running(page);
      const skip = await waitForNode(page, 'HUD_IntroStoryPanel/SkipButton', 120000);
      await tap(page, skip);
      await page.waitForTimeout(1000);
      await page.evaluate(() => { Module.frameTimes.length = 0; });
      await page.waitForTimeout(5000);
      const times = await page.evaluate(() => Module.frameTimes.slice());
      times.sort((a, b) => a - b);
      const q = (p) => times[Math.min(times.length - 1, Math.floor(p * times.length))];
      results[`frames ${size.width}x${size.height}`] = {
        frames: times.length, median: q(0.5), p99: q(0.99), max: times.at(-1),
      };
      await page.screenshot({ path: join(shots, `main-${size.width}x${size.height}.png`) });
    } catch (e) {
      await shot(page, `frames-${size.width}x${size.height}`);
      throw e;
    } finally {
      await context.close();
    }
  }
}

// The game's own frame-time percentiles (--bench, headless, the software renderer) in the page
// and natively, for the note: the path of bench/scripts/main-scene at 540 x 1170.
async function bench(browser, url) {
  // The page decodes its pictures more slowly than a native run: the intro is up later.
  const args = ['--headless', '--frames', '1500', '--size', '540x1170', '--bench',
    '--tap-node', 'HUD_IntroStoryPanel/SkipButton@400'];
  const r = spawnSync(nativeGame, args, { cwd: root, encoding: 'utf8' });
  check(r.status === 0, `native bench exited ${r.status}`);
  const context = await browser.newContext({ viewport });
  const page = await openGame(context, url, '?' + args.map((a) => 'arg=' + encodeURIComponent(a)).join('&'));
  try {
    await page.waitForFunction(() => window.Module && Module.calledRun, null, { timeout: 180000 });
    const until = Date.now() + 180000;
    while (!page.logs.some((l) => l.startsWith('before the first frame') ||
      l.startsWith('kelpmoor:')) && Date.now() < until) {
      await page.waitForTimeout(250);
    }
    const lines = page.logs.filter((l) => /^(bench|\s+p50|update|render|frame|first|start-up)/.test(l));
    check(lines.length >= 5, 'no bench figures from the page: ' + page.logs.slice(-5).join(' / '));
    results.bench = { page: lines, native: r.stdout.split('\n').filter((l) =>
      /^(bench|\s+p50|update|render|frame|first|start-up)/.test(l)) };
  } finally {
    await context.close();
  }
}

await step('cli', cliSame);
// The server and the browser are stopped on every path, also when a step or the launch fails.
const { server, url } = await startServer();
for (const signal of ['SIGINT', 'SIGTERM', 'SIGHUP']) {
  process.on(signal, () => {
    server.kill();
    process.exit(1);
  });
}
let browser;
try {
  browser = await chromium.launch({
    executablePath: process.env.KELPMOOR_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
      '--ignore-gpu-blocklist',
      // Desktop Chrome's rule for sound ("user-gesture-required" lets Web Audio run at once).
      '--autoplay-policy=document-user-activation-required'],
  });
  await step('dump-ui', () => dumpsSame(browser, url));
  await step('play', () => playPath(browser, url));
  await step('audio', () => audioOnFirstTap(browser, url));
  await step('safe-area', () => safeArea(browser, url));
  await step('high-dpi', () => highDpi(browser, url));
  await step('last-moment-save', () => lastMomentSave(browser, url));
  await step('back-after-hours', () => backAfterHours(browser, url));
  await step('frames', () => frames(browser, url));
  await step('bench', () => bench(browser, url));
} finally {
  if (browser) await browser.close();
  server.kill();
}
writeFileSync(join(testDir, 'results.json'), JSON.stringify(results, null, 1) + '\n');
console.log(JSON.stringify(results, null, 1));
if (failed) {
  console.log(`web-test: ${failed} step(s) failed; screenshots and outputs in ${failures}`);
  process.exit(1);
}
console.log('web-test: every step held');
