// Serves the player's page and a folder of files beside it (input scripts)
// on the loopback address only, at a port the system picks.
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };

// Resolves to the server; its address is http://127.0.0.1:PORT.
function servePage(pageDir, fileDir) {
  const server = http.createServer((req, res) => {
    const name = path.basename(decodeURIComponent(new URL(req.url, 'http://x').pathname));
    const file = [fileDir, pageDir].map((d) => path.join(d, name)).find((f) => fs.existsSync(f));
    if (!file) { res.writeHead(404); res.end(); return; }
    res.writeHead(200, { 'Content-Type': types[path.extname(name)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// Headless Chromium, quiet and without a sandbox (the test may run as root).
function launchChromium(puppeteer) {
  return puppeteer.launch({
    executablePath: process.env.VTL_CHROMIUM || '/usr/bin/chromium', headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--no-first-run', '--mute-audio'],
  });
}

// The address of the page playing `script` (fetched beside it) headless,
// on the virtual clock, with a fixed seed.
function scriptedUrl(base, script, extra = []) {
  const args = ['headless=1', 'random_seed=1', 'input_script=' + script, ...extra];
  return base + '/vantorel.html?' + args.map((a) => 'arg=' + encodeURIComponent(a)).join('&') +
    '&file=' + encodeURIComponent(script);
}

// Waits for the player to end; its status line.
async function waitForEnd(page) {
  await page.waitForFunction(() => /has ended/.test(document.getElementById('status').textContent),
    { timeout: 300000 });
  return page.$eval('#status', (e) => e.textContent);
}

module.exports = { servePage, launchChromium, scriptedUrl, waitForEnd };
