// Smoke test of the page in headless Chromium as a phone: a portrait viewport at 3x with touch.
// Loads the page, finds its sound held back, taps to aim, drags, releases, hears the sound
// start and the full screen asked for, sees the launch count drop, feels the phone buzz on a
// tap with no launch left, sees the run end, then reloads and finds the saved balance. The
// browser's Back reaches the game as Escape; on its side the phone shows the card to turn it.
// Offline: the service worker starts the game with no network, a repeat visit costs a few
// hundred bytes, and a new build deployed is what the next load runs. Two tabs: the second
// says the game is open elsewhere until it takes over. Prints the figures (bytes over the
// wire, first frame on an open and a slow 4G line, frame rate and density at scale 3 and 1)
// and a closing "N passed, N failed" line; exits 1 when a check fails.
//
// Usage: node web/smoke-test.cjs PAGE_DIR [SCREENSHOT_DIR]
// (playwright-core is found through NODE_PATH; CHROMIUM names the browser, default chromium.
// The page is served from a copy, with the build's stage folder beside PAGE_DIR
// (PAGE_DIR/../page-stage) packed again for the deploy; PYTHON names Debian's python3.)
'use strict';
const fs = require('fs');
const http = require('http');
const net = require('net');
const os = require('os');
const path = require('path');
const { execFileSync, spawn } = require('child_process');
const { chromium } = require('playwright-core');
const { serve } = require('./serve.cjs');

const pageDir = process.argv[2];
const shots = process.argv[3] || '';
const executablePath = process.env.CHROMIUM || '/usr/bin/chromium';
const python = process.env.PYTHON || '/usr/bin/python3';
// A phone: 390 x 844 points at 3 pixels a point.
const phone = { width: 390, height: 844 };
// The start screen's Store button, in CSS pixels.
const storeButton = [48, 630];
// The page's budgets over the wire: a first visit (a decimal megabyte, as phone plans count),
// and a visit with the game already kept.
const firstVisitBudget = 1000000;
const repeatVisitBudget = 10240;
// Slow 4G as Lighthouse and the issue measure it: 1.6 Mbit/s down, 150 ms round trips.
const slow4g = { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8,
  uploadThroughput: 0.75e6 / 8 };
const chromiumArgs = ['--no-sandbox', '--enable-unsafe-swiftshader', '--use-angle=swiftshader'];

// Before any script of the page: what the page asks of the phone is written down (and
// vibrating says yes, as a phone's browser would after a tap).
function hooks() {
  window.orbflingAsked = { vibrate: [], fullscreen: 0, lock: [] };
  navigator.vibrate = function (pattern) {
    window.orbflingAsked.vibrate.push(pattern);
    return true;
  };
  const request = Element.prototype.requestFullscreen;
  Element.prototype.requestFullscreen = function (options) {
    window.orbflingAsked.fullscreen++;
    return request ? request.call(this, options) : Promise.resolve();
  };
  if (screen.orientation) {
    screen.orientation.lock = function (how) {
      window.orbflingAsked.lock.push(how);
      return Promise.resolve();
    };
  }
}

let passed = 0;
let failed = 0;
function check(ok, what, detail) {
  if (ok) {
    passed++;
    console.log(`ok: ${what}`);
  } else {
    failed++;
    console.log(`FAILED: ${what}${detail ? ` (${detail})` : ''}`);
  }
  return ok;
}

// The page is read through the DevTools protocol with no user gesture: Playwright's own
// evaluate counts as one, and would let the page's sound start before any tap.
async function js(cdp, expression) {
  const r = await cdp.send('Runtime.evaluate', { expression, returnByValue: true,
    awaitPromise: true });
  if (r.exceptionDetails) {
    const d = r.exceptionDetails;
    throw new Error(`${expression}: ${d.text}${d.exception ? ` ${d.exception.description}` : ''}`);
  }
  return r.result.value;
}

async function state(cdp) {
  return js(cdp, 'window.orbflingState()');
}

// The state of the game's audio output ('suspended', 'running'), or 'none' before it opens.
async function audio(cdp) {
  return js(cdp, '(Module.SDL2 && Module.SDL2.audioContext) ? ' +
    'Module.SDL2.audioContext.state : "none"');
}

function number(value) {
  return value ? value.value : undefined;
}

// Polls `read` until `test` holds of what it returns or `ms` pass; returns the last value.
async function poll(read, test, ms) {
  const end = Date.now() + ms;
  let v = await read();
  while (!test(v) && Date.now() < end) {
    await new Promise((done) => setTimeout(done, 50));
    v = await read();
  }
  return v;
}

// Polls `test` on the page's state until it holds or `ms` pass; returns the last state.
async function until(cdp, test, ms) {
  return poll(() => state(cdp), test, ms);
}

async function touch(cdp, type, points) {
  await cdp.send('Input.dispatchTouchEvent', {
    type,
    touchPoints: points.map(([x, y]) => ({ x, y, id: 0, radiusX: 4, radiusY: 4, force: 1 })),
  });
}

async function load(page, cdp, url) {
  await page.goto(url);
  const firstFrame = await poll(
    () => js(cdp, 'window.orbflingTimes && window.orbflingTimes.firstFrame'), (t) => t, 60000);
  if (!firstFrame) throw new Error('the page drew no frame in 60 s');
  return firstFrame;
}

async function shot(page, name) {
  if (!shots) return;
  fs.mkdirSync(shots, { recursive: true });
  await page.screenshot({ path: path.join(shots, name) });
}

// Bytes the server sends, by the test's own count.
const wire = { bytes: 0, responses: [] };
function sent(url, status, bytes) {
  wire.bytes += bytes;
  wire.responses.push(`${url} ${status} ${bytes}`);
}
function wireFrom() {
  wire.bytes = 0;
  wire.responses = [];
}

// The page's game frames a second over `ms`, by its own frame counter.
async function frameRate(cdp, ms) {
  const t0 = await js(cdp, 'performance.now()');
  const f0 = (await state(cdp)).frame;
  await new Promise((done) => setTimeout(done, ms));
  const t1 = await js(cdp, 'performance.now()');
  const f1 = (await state(cdp)).frame;
  return (f1 - f0) / ((t1 - t0) / 1000);
}

// Waits for the frame governor to settle (no change of density for `still` ms, at most `ms`),
// then measures; returns { fps, density }.
async function settled(cdp, still, ms) {
  const end = Date.now() + ms;
  let last = await js(cdp, 'window.orbflingDensity()');
  let since = Date.now();
  while (Date.now() < end && Date.now() - since < still) {
    await new Promise((done) => setTimeout(done, 250));
    const d = await js(cdp, 'window.orbflingDensity()');
    if (d !== last) {
      last = d;
      since = Date.now();
    }
  }
  const fps = await frameRate(cdp, 4000);
  // Taps, each timed by the page from its event to the end of the frame that saw it begin.
  const answers = [];
  for (let i = 0; i < 5; i++) {
    await js(cdp, 'delete window.orbflingTimes.touchAnswer');
    await touch(cdp, 'touchStart', [[195, 200]]);
    const answer = await poll(() => js(cdp, 'window.orbflingTimes.touchAnswer'), (a) => a, 2000);
    await touch(cdp, 'touchEnd', []);
    if (answer) answers.push(answer);
    await new Promise((done) => setTimeout(done, 150));
  }
  return { fps, density: await js(cdp, 'window.orbflingDensity()'), answers };
}

async function phonePage(context) {
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(e.message));
  page.on('console', (m) => { if (m.type() === 'error') problems.push(m.text()); });
  const cdp = await context.newCDPSession(page);
  return { page, cdp, problems };
}

async function visible(cdp, id) {
  return js(cdp, `getComputedStyle(document.getElementById('${id}')).display !== 'none'`);
}

// The page folder packed again from its stage with a mark in the module's script: a new build
// as a deploy would bring it.
function deployChanged(stage, served) {
  const next = fs.mkdtempSync(path.join(os.tmpdir(), 'orbfling-stage-'));
  fs.cpSync(stage, next, { recursive: true });
  fs.appendFileSync(path.join(next, 'index.js'), '\nwindow.orbflingBuild = "next";\n');
  execFileSync(python, [path.join(__dirname, 'pack-page.py'), next, served,
    path.join(__dirname, 'sw.js')], { stdio: 'pipe' });
  fs.rmSync(next, { recursive: true, force: true });
}

async function phoneSession(browser, url, stage, served) {
  const context = await browser.newContext({
    viewport: phone, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
  });
  await context.addInitScript(hooks);
  try {
    const { page, cdp, problems } = await phonePage(context);
    wireFrom();
    const firstFrame = await load(page, cdp, url);
    check(true, 'the page loads and draws its first frame');
    console.log(`figure: first frame ${firstFrame.toFixed(0)} ms after navigation (no throttling)`);
    // The service worker has the build once it controls the page.
    const kept = await poll(() => js(cdp, '!!navigator.serviceWorker.controller'), (c) => c, 30000);
    check(kept, 'the service worker takes the page');
    await page.waitForTimeout(300);
    console.log(`figure: first visit ${wire.bytes} bytes over the wire`);
    check(wire.bytes < firstVisitBudget, `a first visit costs under ${firstVisitBudget} bytes`,
      `${wire.bytes}: ${wire.responses.join(', ')}`);
    const canvas = await js(cdp, `(() => {
      const c = document.getElementById('canvas');
      return { w: c.width, h: c.height, cssW: c.clientWidth, cssH: c.clientHeight,
        density: window.orbflingDensity(),
        hidden: getComputedStyle(document.getElementById('loading')).display === 'none' };
    })()`);
    check(canvas.cssW === phone.width && canvas.cssH === phone.height,
      'the canvas fills the phone\'s screen', `${canvas.cssW} x ${canvas.cssH}`);
    check(canvas.density >= 1.5 && canvas.density <= 3 &&
      Math.abs(canvas.w - phone.width * canvas.density) <= 1 &&
      Math.abs(canvas.h - phone.height * canvas.density) <= 1,
      'the canvas draws at the density the game chose, from 1.5 to the device\'s 3',
      `${canvas.w} x ${canvas.h} at ${canvas.density}`);
    check(canvas.hidden, 'the loading bar is gone once the game shows');
    const overscroll = await js(cdp, `['html', 'body', '#loading', '#elsewhere', '#rotate']
      .map((q) => getComputedStyle(document.querySelector(q)).overscrollBehaviorY)`);
    check(overscroll.every((o) => o === 'none'),
      'the page, the loading bar and the cards stop pull-to-refresh', overscroll.join(' '));
    // The browser holds the sound back until the player's first tap; the game plays on silent.
    const held = await audio(cdp);
    check(held === 'suspended', 'the sound waits for the first tap', held);
    let s = await state(cdp);
    check(s.texts && s.texts.LaunchText === 'X3', 'three launches in stock', s.texts && s.texts.LaunchText);
    await shot(page, 'phone-start.png');

    // Aim: press below the ball, drag down toward the bottom border, release. The ball flies
    // down, into the border's "Death" zone, and the run ends.
    const t0 = await js(cdp, 'performance.now()');
    await touch(cdp, 'touchStart', [[195, 560]]);
    const firstTouch = await poll(() => js(cdp, 'window.orbflingTimes.firstTouch'), (t) => t, 5000);
    check(firstTouch !== undefined, 'the game takes the first touch');
    if (firstTouch !== undefined)
      console.log(`figure: first touch accepted ${firstTouch.toFixed(0)} ms after navigation, ` +
        `${(firstTouch - t0).toFixed(0)} ms after it was sent`);
    for (let i = 1; i <= 10; i++) {
      await touch(cdp, 'touchMove', [[195, 560 + 14 * i]]);
      await page.waitForTimeout(30);
    }
    await shot(page, 'phone-aiming.png');
    await touch(cdp, 'touchEnd', []);
    // A touch's end is what a phone's browser counts as the tap that lets sound play.
    const unlocked = await poll(() => audio(cdp), (a) => a === 'running', 3000);
    check(unlocked === 'running', 'the first tap starts the sound', unlocked);
    const asked = await poll(() => js(cdp, 'window.orbflingAsked'),
      (a) => a.fullscreen > 0 && a.lock.length > 0, 3000);
    check(asked.fullscreen === 1 && asked.lock.join() === 'portrait',
      'the first tap asks for the full screen, held in portrait', JSON.stringify(asked));
    s = await until(cdp, (x) => x.texts && x.texts.LaunchText === 'X2', 3000);
    check(s.texts && s.texts.LaunchText === 'X2', 'the launch count drops on release',
      s.texts && s.texts.LaunchText);
    // Two more taps toward the same border spend the stock; the next finds none and buzzes.
    for (const left of ['X1', 'X0']) {
      await touch(cdp, 'touchStart', [[195, 800]]);
      await page.waitForTimeout(40);
      await touch(cdp, 'touchEnd', []);
      s = await until(cdp, (x) => x.texts && x.texts.LaunchText === left, 2000);
    }
    const before = await js(cdp, 'window.orbflingAsked.vibrate.length');
    await touch(cdp, 'touchStart', [[195, 800]]);
    await page.waitForTimeout(40);
    await touch(cdp, 'touchEnd', []);
    const buzzed = await poll(() => js(cdp, 'window.orbflingAsked.vibrate'),
      (v) => v.length > before, 2000);
    // Hits tick the phone too (a few milliseconds); the refusal is the long buzz.
    check(s.texts && s.texts.LaunchText === 'X0' && buzzed.slice(before).includes(250),
      'a tap with no launch left vibrates the phone for 250 ms',
      `${s.texts && s.texts.LaunchText}, ${JSON.stringify(buzzed)}`);
    s = await until(cdp, (x) => number(x.store && x.store.Deaths) >= 1, 20000);
    check(number(s.store && s.store.Deaths) === 1, 'the run ends in the border');
    await page.waitForTimeout(700);
    await shot(page, 'phone-game-over.png');

    // A adds 100 to the balance; the frame's commit goes out to IndexedDB.
    const balance = number(s.store.Currency) || 0;
    await page.keyboard.press('a');
    s = await until(cdp, (x) => number(x.store && x.store.Currency) === balance + 100, 3000);
    check(number(s.store.Currency) === balance + 100, 'the balance grows by 100');
    // The copy to IndexedDB is asynchronous; a moment is plenty.
    await page.waitForTimeout(500);

    wireFrom();
    await load(page, cdp, url);
    s = await until(cdp, (x) => x.store && x.store.Currency, 3000);
    check(number(s.store.Currency) === balance + 100, 'a reload keeps the balance',
      JSON.stringify(s.store.Currency));
    check(number(s.store.Deaths) === 1, 'a reload keeps the finished run');
    await page.waitForTimeout(500);
    console.log(`figure: repeat visit ${wire.bytes} bytes over the wire`);
    check(wire.bytes < repeatVisitBudget, `a repeat visit costs under ${repeatVisitBudget} bytes`,
      wire.responses.join(', '));
    await shot(page, 'phone-reloaded.png');

    // The browser's Back, as a phone's Back button sends it: it closes the topmost panel (the
    // store, opened from the start screen) as Escape does, and the page stays where it is.
    const where = await js(cdp, 'location.href');
    const shut = Object.keys((await state(cdp)).texts);
    await touch(cdp, 'touchStart', [storeButton]);
    await page.waitForTimeout(60);
    await touch(cdp, 'touchEnd', []);
    s = await until(cdp, (x) => Object.keys(x.texts).length > shut.length + 2, 3000);
    const opened = Object.keys(s.texts).filter((k) => !shut.includes(k));
    await shot(page, 'phone-store.png');
    await js(cdp, 'history.back()');
    s = await until(cdp, (x) => opened.every((k) => !(k in x.texts)), 3000);
    const keys = await js(cdp, 'window.orbflingKeys');
    check(opened.length > 2 && opened.every((k) => !(k in s.texts)) && keys.Escape === 1 &&
      (await js(cdp, 'location.href')) === where,
      'the browser\'s Back reaches the game as Escape and closes the store, and the page stays',
      `${opened.length} labels of the store, ${JSON.stringify(keys)}`);
    await js(cdp, 'history.back()');
    const again = await poll(() => js(cdp, 'window.orbflingKeys'), (k) => k.Escape >= 2, 3000);
    check(again.Escape === 2 && (await js(cdp, 'location.href')) === where,
      'and so does the next Back', JSON.stringify(again));

    // On its side the phone shows the card and the game waits behind it.
    await page.setViewportSize({ width: phone.height, height: phone.width });
    const turned = await poll(() => visible(cdp, 'rotate'), (v) => v, 2000);
    await page.waitForTimeout(200);
    const f0 = (await state(cdp)).frame;
    await page.waitForTimeout(400);
    const f1 = (await state(cdp)).frame;
    await shot(page, 'phone-sideways.png');
    check(turned && f1 === f0, 'on its side the phone asks to be turned, and the game waits',
      `card ${turned}, frames ${f0} to ${f1}`);
    await page.setViewportSize(phone);
    const upright = await poll(() => visible(cdp, 'rotate'), (v) => !v, 2000);
    const f2 = (await until(cdp, (x) => x.frame > f1 + 5, 3000)).frame;
    check(!upright && f2 > f1 + 5, 'upright again, the card goes and the game plays on');

    // No network: the service worker starts the game, and the save is there.
    await context.setOffline(true);
    await load(page, cdp, url);
    s = await until(cdp, (x) => x.store && x.store.Currency, 3000);
    check(number(s.store.Currency) === balance + 100, 'offline, the game starts with its save');
    await context.setOffline(false);

    // Two tabs on one save: the second waits until it takes over; the first hands over what it
    // wrote last.
    const second = await phonePage(context);
    await second.page.goto(url);
    const waiting = await poll(() => visible(second.cdp, 'elsewhere'), (v) => v, 10000);
    const text = await js(second.cdp, "document.getElementById('elsewhere-text').textContent");
    const notStarted = !(await js(second.cdp, 'window.orbflingTimes.firstFrame'));
    await shot(second.page, 'phone-open-elsewhere.png');
    check(waiting && notStarted && /open in another tab/.test(text),
      'a second tab says the game is open in another tab and does not start', text);
    await page.keyboard.press('a');
    await until(cdp, (x) => number(x.store && x.store.Currency) === balance + 200, 3000);
    await second.page.tap('#take-over');
    await poll(() => js(second.cdp, 'window.orbflingTimes.firstFrame'), (t) => t, 20000);
    s = await until(second.cdp, (x) => x.store && x.store.Currency, 3000);
    const firstStopped = await poll(() => visible(cdp, 'elsewhere'), (v) => v, 5000);
    const firstFrames = (await state(cdp)).frame;
    await page.waitForTimeout(300);
    check(number(s.store.Currency) === balance + 200 && firstStopped &&
      (await state(cdp)).frame === firstFrames,
      'taking over: the second tab plays with all the first wrote, the first stops',
      `${JSON.stringify(s.store.Currency)}, first stopped ${firstStopped}`);
    await second.page.close();

    // A new build deployed: the next load runs it, and its worker replaces the old files.
    const cachesOf = "caches.keys().then((k) => k.filter((n) => n.startsWith('orbfling-')))";
    const old = await js(cdp, cachesOf);
    deployChanged(stage, served);
    await load(page, cdp, url);
    const build = await js(cdp, 'window.orbflingBuild');
    const caches = await poll(() => js(cdp, cachesOf),
      (k) => k.length === 1 && k[0] !== old[0], 20000);
    const version = /const VERSION = '([0-9a-f]+)'/.exec(fs.readFileSync(path.join(served, 'sw.js'), 'utf8'))[1];
    check(build === 'next' && old.length === 1 && caches.length === 1 &&
      caches[0] === `orbfling-${version}`,
      'a new build deployed is what the next load runs, and its cache replaces the old one',
      `${build}, ${caches.join(' ')}`);
    await context.setOffline(true);
    await load(page, cdp, url);
    check((await js(cdp, 'window.orbflingBuild')) === 'next',
      'offline after the deploy, the new build starts (never the old page on new data)');
    await context.setOffline(false);

    check(problems.length === 0, 'no errors on the page', problems.join(' | '));
  } finally {
    await context.close();
  }
}

// Frame rate and the density the game settles at, on a fresh page at `scale` pixels a point.
async function frameFigures(browser, url, scale) {
  const context = await browser.newContext({
    viewport: phone, deviceScaleFactor: scale, isMobile: true, hasTouch: true,
  });
  try {
    const { page, cdp } = await phonePage(context);
    await load(page, cdp, url);
    // Each step down takes a second or two on a slow machine; the first waits for the sounds.
    const rate = await settled(cdp, 8000, 45000);
    const frames = Math.max(...rate.answers.map((a) => a.frames));
    const each = rate.answers.map((a) => `${a.ms.toFixed(1)} (${a.handedMs.toFixed(1)})`);
    console.log(`figure: scale ${scale}: ${rate.fps.toFixed(1)} frames a second at density ` +
      `${rate.density}; touches answered ${each.join(', ')} ms after their events (in brackets: ` +
      `before the browser handed them to the page), at most ${frames} frame(s) later`);
    check(rate.answers.length === 5 && frames === 1,
      `at scale ${scale}, every touch is answered in the next frame`,
      JSON.stringify(rate.answers));
  } finally {
    await context.close();
  }
}

// [SECTION] The games server

// orbfling-server on this machine, on a SQLite file of its own; resolves { url, stop } once it
// listens (at most 20 s). stop() ends it (SIGTERM, then SIGKILL after 3 s) and removes its files.
function startServer(binary) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'orbfling-server-'));
  const child = spawn(binary, ['--listen', '127.0.0.1:0', '--db', path.join(dir, 'games.db')],
    { stdio: ['ignore', 'ignore', 'pipe'] });
  let exited = false;
  const gone = new Promise((done) => child.once('exit', () => { exited = true; done(); }));
  const stop = async () => {
    if (!exited) {
      child.kill('SIGTERM');
      const late = setTimeout(() => child.kill('SIGKILL'), 3000);
      await gone;
      clearTimeout(late);
    }
    fs.rmSync(dir, { recursive: true, force: true });
  };
  return new Promise((resolve, reject) => {
    let said = '';
    const fail = (why) => { stop().then(() => reject(new Error(`orbfling-server: ${why}`))); };
    const late = setTimeout(() => fail(`not listening after 20 s: ${said}`), 20000);
    const early = (code) => { clearTimeout(late); fail(`stopped (${code}): ${said}`); };
    child.on('error', (e) => { clearTimeout(late); fail(e.message); });
    child.once('exit', early);
    child.stderr.on('data', (chunk) => {
      said += chunk;
      const m = /listening on 127\.0\.0\.1:(\d+)/.exec(said);
      if (!m) return;
      clearTimeout(late);
      child.off('exit', early);
      resolve({ url: `http://127.0.0.1:${m[1]}`, stop });
    });
  });
}

// A request to the games server from the test itself (bounded at 5 s); { status, body }.
function ask(url) {
  return new Promise((resolve, reject) => {
    const req = http.get(url, { timeout: 5000 }, (res) => {
      let body = '';
      res.on('data', (c) => { body += c; });
      res.on('end', () => resolve({ status: res.statusCode, body }));
    });
    req.on('timeout', () => req.destroy(new Error(`${url}: no answer in 5 s`)));
    req.on('error', reject);
  });
}

// The page names a games server (the one behind its own origin, as a reverse proxy serves them):
// the game signs a new player in through the browser's fetch, keeps the token in its save,
// and on the next visit is the same player. A page naming no server's address plays as before.
async function onlineSession(browser, pageDir) {
  const binary = process.env.ORBFLING_SERVER;
  if (!check(binary && fs.existsSync(binary), 'an orbfling-server to play against',
    `ORBFLING_SERVER=${binary || ''}: build the native game first`)) return;
  const games = await startServer(binary);
  const calls = [];
  let site = null;
  let other = null;
  const context = await browser.newContext({
    viewport: phone, deviceScaleFactor: 1, isMobile: true, hasTouch: true,
  });
  try {
    site = await serve(pageDir, 0, {
      api: games.url,
      onSent: (url, status) => { if (url.startsWith('/v1/')) calls.push(`${url} ${status}`); },
    });
    const origin = site.url.replace(/\/$/, '');
    const address = `${site.url}?server=${encodeURIComponent(origin)}`;
    const { page, cdp, problems } = await phonePage(context);
    await load(page, cdp, address);
    const registered = () => calls.filter((c) => c.startsWith('/v1/players ')).length;
    await poll(async () => registered(), (n) => n > 0, 10000);
    let s = await until(cdp, (x) => x.store && x.store.GamesServer, 5000);
    check(registered() === 1 && calls.includes('/v1/players 201'),
      'named by the page, the games server signs a new player in through fetch', calls.join(', '));
    check(s.store && s.store.GamesServer && s.store.GamesServer.value === origin &&
      !('GamesToken' in s.store), 'the token is kept in the save (and out of the state dump)',
      JSON.stringify(s.store && s.store.GamesServer));
    await page.waitForTimeout(600);  // the copy to IndexedDB
    await load(page, cdp, address);
    await page.waitForTimeout(1500);
    check(registered() === 1, 'the next visit is the same player: no second sign-up',
      calls.join(', '));
    const health = await ask(`${games.url}/v1/health`);
    check(health.status === 200, 'the server is up throughout', `${health.status} ${health.body}`);

    // Another server named (any link can name one): the kept token is not sent there; that
    // server gets a player for the visit, and the save keeps its own.
    other = await serve(pageDir, 0, {
      api: games.url, cors: true,
      onSent: (url, status) => { if (url.startsWith('/v1/')) calls.push(`other ${url} ${status}`); },
    });
    const elsewhere = other.url.replace(/\/$/, '');
    await load(page, cdp, `${site.url}?server=${encodeURIComponent(elsewhere)}`);
    await poll(async () => calls.filter((c) => c.startsWith('other /v1/players ')).length,
      (n) => n > 0, 10000);
    await page.waitForTimeout(600);
    s = await state(cdp);
    check(calls.includes('other /v1/players 201') &&
      s.store.GamesServer && s.store.GamesServer.value === origin,
      'a page naming another server signs up there anew and keeps the first server\'s player',
      `${calls.join(', ')}; ${JSON.stringify(s.store.GamesServer)}`);

    // A page that names no server's address keeps the scores on the device, saying why.
    const before = calls.length;
    const said = [];
    page.on('console', (m) => said.push(m.text()));
    await load(page, cdp, `${site.url}?server=${encodeURIComponent('file:///etc/passwd')}`);
    await page.waitForTimeout(1000);
    check(calls.length === before && said.some((t) => t.includes('server parameter is left out')),
      'a server parameter that is no address is left out, with a line saying why',
      said.join(' | '));
    check(problems.length === 0, 'no errors on the page', problems.join(' | '));

    await clientChecks(context, path.join(pageDir, '..', 'checks'), games.url);
  } finally {
    await context.close();
    if (site) site.server.close();
    if (other) other.server.close();
    await games.stop();
  }
}

// Taps the button on the object named `name` where the page draws it, as a finger would (the
// game's screen counts pixels from the bottom left); false when no such button is up in `ms`.
async function tapButton(cdp, name, ms = 10000) {
  const at = await poll(() => js(cdp, `(() => {
    const b = JSON.parse(Module.ccall('orbfling_button_json', 'string', ['string'], [${JSON.stringify(name)}]));
    const c = document.getElementById('canvas');
    return b && b.live ? { x: b.x * c.clientWidth / c.width, y: (c.height - b.y) * c.clientHeight / c.height } : null;
  })()`), (b) => b, ms);
  if (!at) return false;
  await touch(cdp, 'touchStart', [[at.x, at.y]]);
  await new Promise((done) => setTimeout(done, 80));
  await touch(cdp, 'touchEnd', []);
  return true;
}

// Today's daily run end to end: the page, its games server behind its own origin, the bot
// playing today's run (the page's "autoplay=daily"), its replay verified by the server's
// verifier (the native build playing the browser's run), the score on today's board as
// verified, on the Ranks screen's Today tab too, where "Watch" plays the run again in the page.
async function dailyEndToEnd(browser, pageDir) {
  const binary = process.env.ORBFLING_SERVER;
  if (!check(binary && fs.existsSync(binary), 'an orbfling-server for the daily run',
    `ORBFLING_SERVER=${binary || ''}`)) return;
  const started = Date.now();
  const seconds = () => ((Date.now() - started) / 1000).toFixed(1);
  const games = await startServer(binary);
  let site = null;
  const context = await browser.newContext({
    viewport: phone, deviceScaleFactor: 1, isMobile: true, hasTouch: true,
  });
  await context.addInitScript(hooks);
  try {
    site = await serve(pageDir, 0, { api: games.url });
    const origin = site.url.replace(/\/$/, '');
    const { page, cdp, problems } = await phonePage(context);
    const today = new Date().toISOString().slice(0, 10);
    const board = `daily-${today}`;
    // The bot's run is the day's own, but the frames are the browser's: a run that ends on
    // level 0 (nothing to report) is played again, up to three times.
    let s = null;
    for (let attempt = 0; attempt < 3; ++attempt) {
      await load(page, cdp, `${site.url}?server=${encodeURIComponent(origin)}&autoplay=daily`);
      const deaths = number((await state(cdp)).store.Deaths) || 0;
      s = await until(cdp, (x) => x.store && (number(x.store.DailyLevel) > 0 ||
        (number(x.store.Deaths) || 0) > deaths), 180000);
      if (number(s.store && s.store.DailyLevel) > 0) break;
    }
    const level = number(s.store && s.store.DailyLevel);
    if (!check(level > 0 && s.store.DailyDate && s.store.DailyDate.value === today,
      'the bot plays today\'s daily run in the page to a level', JSON.stringify(s.store))) return;
    console.log(`figure: the daily run played to level ${level} in ${seconds()} s`);
    const top = await poll(() => ask(`${games.url}/v1/boards/${board}/top`).catch(() => null),
      (a) => a && a.status === 200 && (JSON.parse(a.body).entries || []).some((e) => e.verified),
      60000);
    const entries = top && top.status === 200 ? JSON.parse(top.body).entries || [] : [];
    const entry = entries[0] || {};
    check(entries.length === 1 && entry.verified === true && entry.level === level &&
      /^Player ?\d{4}$/.test(entry.name || ''),
      'the browser\'s daily run is verified by the server and shows on today\'s board',
      `${top && top.status} ${top && top.body}; level ${level}`);
    const name = entry.name;
    console.log(`figure: verified on ${board} ${seconds()} s after the page opened`);

    // The same player without the bot: today's board on the Ranks screen, then its run watched.
    await page.waitForTimeout(600);  // the save's copy to IndexedDB
    await load(page, cdp, `${site.url}?server=${encodeURIComponent(origin)}`);
    check(await tapButton(cdp, 'LeaderBoardButton') && await tapButton(cdp, 'LeaderBoardTodayTab'),
      'the Ranks screen opens on its Today tab');
    s = await until(cdp, (x) => x.texts && x.texts.LeaderBoardRowVerified1 &&
      x.texts.LeaderBoardWatchLabel1, 20000);
    check(s.texts && s.texts.LeaderBoardRowName1 === name &&
      s.texts.LeaderBoardRowLevel1 === `Level ${level}` && s.texts.LeaderBoardRowVerified1,
      'the Ranks screen shows the run on today\'s board, marked verified', JSON.stringify(s.texts));
    await shot(page, 'ranks-today.png');
    // The session's audio node, which must go quiet when its device closes for the watched run.
    await js(cdp, 'window.sessionAudioNode = Module.SDL2 && Module.SDL2.audio && ' +
      'Module.SDL2.audio.scriptProcessorNode; true');
    const watchStart = Date.now();
    check(await tapButton(cdp, 'LeaderBoardWatch1'), 'the board offers "Watch" on the entry');
    s = await until(cdp, (x) => x.watching, 20000);
    check(s.watching && s.watching.frames > 0, 'Watch fetches the entry\'s run and plays it in the page',
      JSON.stringify(s.watching || s.texts));
    // An audio event still queued for the closed device's node, as a busy frame leaves one,
    // must not reach the module: SDL's handler would run on the device it freed.
    const late = await js(cdp, `(() => {
      const old = window.sessionAudioNode;
      const now = Module.SDL2 && Module.SDL2.audio;
      if (!old || !now || now.scriptProcessorNode === old) return 'no second device: ' + !!old;
      const buffer = new AudioBuffer({ length: 256, numberOfChannels: 1, sampleRate: 44100 });
      old.dispatchEvent(new AudioProcessingEvent('audioprocess',
        { playbackTime: 0, inputBuffer: buffer, outputBuffer: buffer }));
      return now.currentOutputBuffer === buffer ? 'the closed node ran the device handler' : 'quiet';
    })()`);
    check(late === 'quiet', 'a late audio event of the session\'s closed device reaches nothing', late);
    await page.waitForTimeout(1500);
    await shot(page, 'watching.png');
    // At four times the speed, as the window's 4 sets it.
    await cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', key: '4', code: 'Digit4',
      windowsVirtualKeyCode: 52, text: '4' });
    await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', key: '4', code: 'Digit4',
      windowsVirtualKeyCode: 52 });
    const frames = s.watching ? s.watching.frames : 0;
    s = await until(cdp, (x) => !x.watching || x.watching.played >= frames, 240000);
    const watched = s.watching || {};
    check(!s.watching || (watched.played === frames && watched.level === level),
      'the watched run plays to its end, at the level on the board', JSON.stringify(watched));
    s = await until(cdp, (x) => !x.watching && x.store, 20000);
    check(!s.watching && s.store && number(s.store.DailyLevel) === level,
      'after the run the game is back on the same save', JSON.stringify(s.watching || {}));
    console.log(`figure: a ${frames}-frame run watched in ${((Date.now() - watchStart) / 1000).toFixed(1)} s`);
    // The browser's own line for an answer such as "not on this board" (a 404 the game reads)
    // is no error of the page.
    const errors = problems.filter((p) => !p.startsWith('Failed to load resource'));
    check(errors.length === 0, 'no errors on the page through the daily run', errors.join(' | '));
  } finally {
    await context.close();
    if (site) site.server.close();
    await games.stop();
  }
}

// The games client's own page (checks/games.html) against the server and three faults: no
// server at the address, one that takes the connection and never answers, one answering 500
// with garbage. Each fault's server lives only for this check.
async function clientChecks(context, checksDir, gamesUrl) {
  const held = [];
  const silent = net.createServer((socket) => { held.push(socket); });
  const broken = http.createServer((req, res) => {
    req.resume();
    res.writeHead(500, { 'Content-Type': 'text/plain' }).end('<html>oops');
  });
  const listen = (server) => new Promise((done) => server.listen(0, '127.0.0.1', done));
  await Promise.all([listen(silent), listen(broken)]);
  const closed = net.createServer();
  await listen(closed);
  const deadPort = closed.address().port;
  await new Promise((done) => closed.close(done));
  const sites = [];
  try {
    // The live server behind the page's own origin, the broken one behind another that lets
    // the page read its answers; the others as they are.
    sites.push(await serve(checksDir, 0, { api: gamesUrl }));
    sites.push(await serve(checksDir, 0, { api: `http://127.0.0.1:${broken.address().port}`,
      cors: true }));
    const origin = (site) => site.url.replace(/\/$/, '');
    const query = new URLSearchParams({
      server: origin(sites[0]), broken: origin(sites[1]),
      dead: `http://127.0.0.1:${deadPort}`, silent: `http://127.0.0.1:${silent.address().port}`,
    });
    const page = await context.newPage();
    await page.goto(`${sites[0].url}games.html?${query}`);
    const found = await page.waitForFunction(() => window.gamesChecks, null, { timeout: 60000 })
      .then((h) => h.jsonValue(), () => null);
    check(found && found.length === 7, 'the games client\'s page runs all its checks',
      JSON.stringify(found));
    for (const c of found || []) {
      check(c.ok, `in the browser, ${c.name}`, c.detail);
      if (c.detail) console.log(`figure: ${c.name}: ${c.detail}`);
    }
    await page.close();
  } finally {
    for (const site of sites) site.server.close();
    for (const socket of held) socket.destroy();
    silent.close();
    broken.close();
  }
}

// A first visit on slow 4G: the time to the first frame.
async function slowLine(browser, url) {
  const context = await browser.newContext({
    viewport: phone, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
  });
  try {
    const { page, cdp } = await phonePage(context);
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', slow4g);
    const firstFrame = await load(page, cdp, url);
    console.log(`figure: first frame ${firstFrame.toFixed(0)} ms after navigation on slow 4G ` +
      '(1.6 Mbit/s, 150 ms)');
  } finally {
    await context.close();
  }
}

async function main() {
  if (!pageDir || !fs.existsSync(path.join(pageDir, 'index.html'))) {
    console.error(`smoke-test: no page in ${pageDir}: run scripts/web-build.sh first`);
    process.exit(2);
  }
  const stage = path.join(pageDir, '..', 'page-stage');
  // Served from a copy: the deploy below packs a changed build into it.
  const served = fs.mkdtempSync(path.join(os.tmpdir(), 'orbfling-page-'));
  fs.cpSync(pageDir, served, { recursive: true });
  const { server, url } = await serve(served, 0, { onSent: sent });
  const browser = await chromium.launch({
    executablePath,
    headless: true,
    // Root has no sandbox here; WebGL on the CPU, as on a machine with no GPU.
    args: chromiumArgs,
  });
  try {
    await phoneSession(browser, url, stage, served);
    await onlineSession(browser, pageDir);
    await dailyEndToEnd(browser, pageDir);
    await frameFigures(browser, url, 3);
    await frameFigures(browser, url, 1);
    await slowLine(browser, url);
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(served, { recursive: true, force: true });
  }
}

main().then(() => {
  console.log(`smoke: ${passed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
}, (e) => {
  console.log(`FAILED: ${e.message}`);
  console.log(`smoke: ${passed} passed, ${failed + 1} failed`);
  process.exit(1);
});
