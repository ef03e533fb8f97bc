// The browser build's frame time: plays bench/web/play_2000.txt in the page
// in headless Chromium (headless=1, so the virtual clock runs the cycles as
// fast as they go) and prints the wall time between its two marks per game
// cycle, over a few runs. The native figure comes from the same script
// (bench/web/frame_time.sh runs both).
//
//   node frame_time.js PUPPETEER_DIR PAGE_DIR [RUNS]
'use strict';
const path = require('path');

const [puppeteerDir, pageDir, runs = '3'] = process.argv.slice(2);
const puppeteer = require(path.join(puppeteerDir, 'node_modules', 'puppeteer-core'));
const { servePage, launchChromium, scriptedUrl, waitForEnd } =
  require(path.join(__dirname, '..', '..', 'tests', 'web', 'page_server'));
const cycles = 2000;

(async () => {
  const server = await servePage(pageDir, __dirname);
  const browser = await launchChromium(puppeteer);
  const base = 'http://127.0.0.1:' + server.address().port;
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(() => {
    window.vtlMarks = {};
    window.addEventListener('vtl-print', (e) => {
      const m = /\] mark (\S+)$/.exec(e.detail);
      if (m) window.vtlMarks[m[1]] = performance.now();
    });
  });
  const times = [];
  for (let i = 0; i < Number(runs); i++) {
    await page.goto(scriptedUrl(base, 'play_2000.txt'));
    await waitForEnd(page);
    const marks = await page.evaluate(() => window.vtlMarks);
    times.push((marks.end - marks.start) / cycles);
  }
  times.sort((a, b) => a - b);
  console.log('browser: ' + times.map((t) => t.toFixed(3)).join(' ') + ' ms per cycle (median ' +
    times[Math.floor(times.length / 2)].toFixed(3) + ')');
  await browser.close();
  server.close();
})().catch((e) => { console.error(e.stack || String(e)); process.exit(1); });
