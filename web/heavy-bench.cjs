// Opens the heavy field's timing page (page/heavy.html) in headless Chromium and prints its
// figures. Usage: NODE_PATH=<playwright-core's node_modules> node web/heavy-bench.cjs PAGE_DIR
'use strict';
const { chromium } = require('playwright-core');
const { serve } = require('./serve.cjs');

(async () => {
  const { server, url } = await serve(process.argv[2], 0);
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium', args: ['--no-sandbox'],
  });
  try {
    const page = await browser.newPage();
    page.on('console', (m) => console.log(m.text()));
    await page.goto(url + 'heavy.html');
    await page.waitForFunction(() => window.heavyField, null, { timeout: 120000 });
  } finally {
    await browser.close();
    server.close();
  }
})().catch((e) => {
  console.error(`heavy-bench: ${e.message}`);
  process.exit(1);
});
