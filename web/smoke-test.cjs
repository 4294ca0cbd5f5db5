// Smoke test of the page in headless Chromium as a phone: a portrait viewport at 3x with touch.
// Loads the page, finds its sound held back, taps to aim, drags, releases, hears the sound
// start, sees the launch count drop and the run end, then reloads and finds the saved balance. Prints the load figures and a closing
// "N passed, N failed" line; exits 1 when a check fails.
//
// Usage: node web/smoke-test.cjs PAGE_DIR [SCREENSHOT_DIR]
// (playwright-core is found through NODE_PATH; CHROMIUM names the browser, default chromium.)
'use strict';
const fs = require('fs');
const path = require('path');
const { chromium } = require('playwright-core');
const { serve } = require('./serve.cjs');

const pageDir = process.argv[2];
const shots = process.argv[3] || '';
const executablePath = process.env.CHROMIUM || '/usr/bin/chromium';
// A phone: 390 x 844 points at 3 pixels a point.
const phone = { width: 390, height: 844 };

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
  const r = await cdp.send('Runtime.evaluate', { expression, returnByValue: true });
  if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.text}`);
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

async function main() {
  if (!pageDir || !fs.existsSync(path.join(pageDir, 'index.html'))) {
    console.error(`smoke-test: no page in ${pageDir}: run scripts/web-build.sh first`);
    process.exit(2);
  }
  const { server, url } = await serve(pageDir, 0);
  const browser = await chromium.launch({
    executablePath,
    headless: true,
    // Root has no sandbox here; WebGL on the CPU, as on a machine with no GPU.
    args: ['--no-sandbox', '--enable-unsafe-swiftshader', '--use-angle=swiftshader'],
  });
  try {
    const context = await browser.newContext({
      viewport: phone, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
    });
    const page = await context.newPage();
    const problems = [];
    page.on('pageerror', (e) => problems.push(e.message));
    page.on('console', (m) => { if (m.type() === 'error') problems.push(m.text()); });

    const cdp = await context.newCDPSession(page);
    const firstFrame = await load(page, cdp, url);
    check(true, 'the page loads and draws its first frame');
    console.log(`figure: first frame ${firstFrame.toFixed(0)} ms after navigation`);
    const canvas = await js(cdp, `(() => {
      const c = document.getElementById('canvas');
      return { w: c.width, h: c.height, cssW: c.clientWidth, cssH: c.clientHeight,
        hidden: getComputedStyle(document.getElementById('loading')).display === 'none' };
    })()`);
    check(canvas.cssW === phone.width && canvas.cssH === phone.height,
      'the canvas fills the phone\'s screen', `${canvas.cssW} x ${canvas.cssH}`);
    check(canvas.w === phone.width * 3 && canvas.h === phone.height * 3,
      'the canvas draws at the device-pixel ratio', `${canvas.w} x ${canvas.h}`);
    check(canvas.hidden, 'the loading bar is gone once the game shows');
    // The browser holds the sound back until the player's first tap; the game plays on silent.
    const held = await audio(cdp);
    check(held === 'suspended', 'the sound waits for the first tap', held);
    let s = await state(cdp);
    check(s.texts && s.texts.LaunchText === 'X3', 'three launches in stock', s.texts && s.texts.LaunchText);
    await shot(page, 'phone-start.png');

    // Aim: press below the ball, drag out toward the left border, release. The ball flies
    // left, into the border's "Death" zone, and the run ends.
    const t0 = await js(cdp, 'performance.now()');
    await touch(cdp, 'touchStart', [[195, 560]]);
    const firstTouch = await poll(() => js(cdp, 'window.orbflingTimes.firstTouch'), (t) => t, 5000);
    check(firstTouch !== undefined, 'the game takes the first touch');
    if (firstTouch !== undefined)
      console.log(`figure: first touch accepted ${firstTouch.toFixed(0)} ms after navigation, ` +
        `${(firstTouch - t0).toFixed(0)} ms after it was sent`);
    for (let i = 1; i <= 10; i++) {
      await touch(cdp, 'touchMove', [[195 - 15 * i, 560 - 14 * i]]);
      await page.waitForTimeout(30);
    }
    await shot(page, 'phone-aiming.png');
    await touch(cdp, 'touchEnd', []);
    // A touch's end is what a phone's browser counts as the tap that lets sound play.
    const unlocked = await poll(() => audio(cdp), (a) => a === 'running', 3000);
    check(unlocked === 'running', 'the first tap starts the sound', unlocked);
    s = await until(cdp, (x) => x.texts && x.texts.LaunchText === 'X2', 3000);
    check(s.texts && s.texts.LaunchText === 'X2', 'the launch count drops on release',
      s.texts && s.texts.LaunchText);
    s = await until(cdp, (x) => number(x.store && x.store.Deaths) >= 1, 20000);
    check(number(s.store && s.store.Deaths) === 1, 'the run ends in the border');
    await page.waitForTimeout(700);
    await shot(page, 'phone-game-over.png');

    // A adds 100 to the balance; the frame's commit goes out to IndexedDB.
    const before = number(s.store.Currency) || 0;
    await page.keyboard.press('a');
    s = await until(cdp, (x) => number(x.store && x.store.Currency) === before + 100, 3000);
    check(number(s.store.Currency) === before + 100, 'the balance grows by 100');
    // The copy to IndexedDB is asynchronous; a moment is plenty.
    await page.waitForTimeout(500);

    await load(page, cdp, url);
    s = await until(cdp, (x) => x.store && x.store.Currency, 3000);
    check(number(s.store.Currency) === before + 100, 'a reload keeps the balance',
      JSON.stringify(s.store.Currency));
    check(number(s.store.Deaths) === 1, 'a reload keeps the finished run');
    await shot(page, 'phone-reloaded.png');
    check(problems.length === 0, 'no errors on the page', problems.join(' | '));
  } finally {
    await browser.close();
    server.close();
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
