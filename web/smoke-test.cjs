// Smoke test of the page in headless Chromium as a phone: a portrait viewport at 3x with touch.
// Loads the page, taps to aim, drags, releases, sees the launch count drop and the run end,
// then reloads and finds the saved balance. Prints the load figures and a closing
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

async function state(page) {
  return page.evaluate(() => window.orbflingState());
}

function number(value) {
  return value ? value.value : undefined;
}

// Polls `test` on the page's state until it holds or `ms` pass; returns the last state.
async function until(page, test, ms) {
  const end = Date.now() + ms;
  let s = await state(page);
  while (!test(s) && Date.now() < end) {
    await page.waitForTimeout(50);
    s = await state(page);
  }
  return s;
}

async function touch(cdp, type, points) {
  await cdp.send('Input.dispatchTouchEvent', {
    type,
    touchPoints: points.map(([x, y]) => ({ x, y, id: 0, radiusX: 4, radiusY: 4, force: 1 })),
  });
}

async function load(page, url) {
  await page.goto(url);
  await page.waitForFunction(() => window.orbflingTimes && window.orbflingTimes.firstFrame, null,
    { timeout: 60000 });
  return page.evaluate(() => window.orbflingTimes.firstFrame);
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

    const firstFrame = await load(page, url);
    check(true, 'the page loads and draws its first frame');
    console.log(`figure: first frame ${firstFrame.toFixed(0)} ms after navigation`);
    const canvas = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      return { w: c.width, h: c.height, cssW: c.clientWidth, cssH: c.clientHeight,
        hidden: getComputedStyle(document.getElementById('loading')).display === 'none' };
    });
    check(canvas.cssW === phone.width && canvas.cssH === phone.height,
      'the canvas fills the phone\'s screen', `${canvas.cssW} x ${canvas.cssH}`);
    check(canvas.w === phone.width * 3 && canvas.h === phone.height * 3,
      'the canvas draws at the device-pixel ratio', `${canvas.w} x ${canvas.h}`);
    check(canvas.hidden, 'the loading bar is gone once the game shows');
    let s = await state(page);
    check(s.texts && s.texts.LaunchText === 'X3', 'three launches in stock', s.texts && s.texts.LaunchText);
    await shot(page, 'phone-start.png');

    // Aim: press below the ball, drag out toward the left border, release. The ball flies
    // left, into the border's "Death" zone, and the run ends.
    const cdp = await context.newCDPSession(page);
    const t0 = await page.evaluate(() => performance.now());
    await touch(cdp, 'touchStart', [[195, 560]]);
    await page.waitForFunction(() => window.orbflingTimes.firstTouch, null, { timeout: 5000 })
      .catch(() => {});
    const firstTouch = await page.evaluate(() => window.orbflingTimes.firstTouch);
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
    s = await until(page, (x) => x.texts && x.texts.LaunchText === 'X2', 3000);
    check(s.texts && s.texts.LaunchText === 'X2', 'the launch count drops on release',
      s.texts && s.texts.LaunchText);
    s = await until(page, (x) => number(x.store && x.store.Deaths) >= 1, 20000);
    check(number(s.store && s.store.Deaths) === 1, 'the run ends in the border');
    await page.waitForTimeout(700);
    await shot(page, 'phone-game-over.png');

    // A adds 100 to the balance; the frame's commit goes out to IndexedDB.
    const before = number(s.store.Currency) || 0;
    await page.keyboard.press('a');
    s = await until(page, (x) => number(x.store && x.store.Currency) === before + 100, 3000);
    check(number(s.store.Currency) === before + 100, 'the balance grows by 100');
    // The copy to IndexedDB is asynchronous; a moment is plenty.
    await page.waitForTimeout(500);

    await load(page, url);
    s = await until(page, (x) => x.store && x.store.Currency, 3000);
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
