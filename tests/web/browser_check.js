// Plays the player's page in headless Chromium and checks it against the
// native headless run: the canvas at each "snap NAME" line the input script
// logs must equal the native NAME.png pixel for pixel. The first page plays
// save_run.txt (which quicksaves); the page is then loaded again, in the
// same browser, to play load_run.txt, which quickloads: so the second
// picture also shows the save outlived the reload. The page's export
// button must then give the bytes of the native quicksave (NATIVE_DIR/
// SAVED.sav), and in a browser profile of its own, that native save, put in
// through the import button, must quickload to the same picture. Last the
// open button is given NATIVE_DIR/example.vtl, and that world, started from
// the browser's storage, plays open_run.txt.
//
//   node browser_check.js PUPPETEER_DIR PAGE_DIR SCRIPT_DIR NATIVE_DIR
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const [puppeteerDir, pageDir, scriptDir, nativeDir] = process.argv.slice(2);
const puppeteer = require(path.join(puppeteerDir, 'node_modules', 'puppeteer-core'));
const { servePage, launchChromium, scriptedUrl, waitForEnd } = require('./page_server');

function fail(message) {
  console.error('web test: ' + message);
  process.exit(1);
}

// The RGB pixels of an 8-bit palette or truecolour PNG, as the native
// player writes its screenshots.
function readPng(file) {
  const data = fs.readFileSync(file);
  let pos = 8, width = 0, height = 0, type = 0, palette = null;
  const idat = [];
  while (pos < data.length) {
    const length = data.readUInt32BE(pos);
    const kind = data.toString('latin1', pos + 4, pos + 8);
    const body = data.subarray(pos + 8, pos + 8 + length);
    if (kind === 'IHDR') {
      width = body.readUInt32BE(0); height = body.readUInt32BE(4); type = body[9];
      if (body[8] !== 8 || body[12] !== 0) fail(file + ': not an 8-bit, non-interlaced PNG');
    } else if (kind === 'PLTE') palette = body;
    else if (kind === 'IDAT') idat.push(body);
    pos += 12 + length;
  }
  const bpp = { 3: 1, 2: 3, 6: 4 }[type];
  if (!bpp) fail(file + ': PNG colour type ' + type + ' not read here');
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * bpp;
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; i++) {
      const a = i >= bpp ? rows[y * stride + i - bpp] : 0;
      const b = y > 0 ? rows[(y - 1) * stride + i] : 0;
      const c = i >= bpp && y > 0 ? rows[(y - 1) * stride + i - bpp] : 0;
      let v = line[i];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      rows[y * stride + i] = v & 255;
    }
  }
  const rgb = Buffer.alloc(width * height * 3);
  for (let i = 0; i < width * height; i++) {
    for (let k = 0; k < 3; k++)
      rgb[i * 3 + k] = type === 3 ? palette[rows[i] * 3 + k] : rows[i * bpp + k];
  }
  return { width, height, rgb };
}

// Runs in the page before its own script: at each "snap NAME" line the
// canvas is read while the player still waits in its print.
function listen() {
  window.vtlSnaps = {};
  window.addEventListener('vtl-print', (e) => {
    const m = /\] snap (\S+)$/.exec(e.detail);
    if (!m) return;
    const canvas = document.getElementById('canvas');
    const image = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
    let rgb = '';
    for (let i = 0; i < image.data.length; i += 4)
      rgb += String.fromCharCode(image.data[i], image.data[i + 1], image.data[i + 2]);
    window.vtlSnaps[m[1]] = { width: canvas.width, height: canvas.height, rgb: btoa(rgb) };
  });
}

async function play(page, base, script, query = '') {
  await page.goto(scriptedUrl(base, script) + query);
  const status = await waitForEnd(page);
  if (!/status 0\)/.test(status)) fail(script + ': ' + status);
  // The quicksave reaches the browser's storage after the player's write.
  await page.evaluate(() => Module.vtlStorageSettled());
  return page.evaluate(() => window.vtlSnaps);
}

// The page's own way in: the file picker of its open button, after which
// the page starts again with the world.
async function openWorld(page, base, file) {
  await openPage(page, base);
  const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#open')]);
  await Promise.all([page.waitForNavigation(), chooser.accept([file])]);
  if (!/[?&]world=example\.vtl$/.test(page.url())) fail('opening a world led to ' + page.url());
}

// The page opened without a script: The Hollows playing for a person.
async function openPage(page, base) {
  await page.goto(base + '/vantorel.html');
  await page.waitForFunction(() => typeof Module !== 'undefined' && Module.calledRun);
}

async function exportSave(page, base, into) {
  await openPage(page, base);
  fs.mkdirSync(into, { recursive: true });
  const cdp = await page.createCDPSession();
  await cdp.send('Page.setDownloadBehavior', { behavior: 'allow', downloadPath: into });
  await page.click('#export');
  for (let i = 0; i < 200 && !fs.readdirSync(into).some((f) => /\.sav$/i.test(f)); i++)
    await new Promise((r) => setTimeout(r, 50));
  const saved = fs.readdirSync(into).filter((f) => /\.sav$/i.test(f));
  if (saved.length !== 1) fail('the export gave ' + JSON.stringify(fs.readdirSync(into)));
  const native = fs.readFileSync(path.join(nativeDir, 'SAVED.sav'));
  if (!native.equals(fs.readFileSync(path.join(into, saved[0]))))
    fail('the exported ' + saved[0] + ' differs from the native quicksave');
  console.log('web test: export: ' + saved[0] + ' has the native quicksave\'s ' + native.length + ' bytes');
}

async function importSave(page, base, file) {
  await openPage(page, base);
  const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#import')]);
  await chooser.accept([file]);
  await page.waitForFunction(() => /^Imported/.test(document.getElementById('status').textContent));
}

function compare(name, snap) {
  if (!snap) fail('the page never logged "snap ' + name + '"');
  const native = readPng(path.join(nativeDir, name + '.png'));
  const rgb = Buffer.from(snap.rgb, 'base64');
  if (snap.width !== native.width || snap.height !== native.height)
    fail(name + ': canvas ' + snap.width + 'x' + snap.height + ', native ' + native.width + 'x' + native.height);
  let differ = 0, first = -1;
  for (let i = 0; i < rgb.length; i += 3) {
    if (rgb[i] !== native.rgb[i] || rgb[i + 1] !== native.rgb[i + 1] || rgb[i + 2] !== native.rgb[i + 2]) {
      if (first < 0) first = i / 3;
      differ++;
    }
  }
  if (differ) {
    fs.writeFileSync(path.join(nativeDir, name + '.canvas.rgb'), rgb);
    fail(name + ': ' + differ + ' pixels differ from the native screenshot, the first at (' +
      (first % snap.width) + ', ' + Math.floor(first / snap.width) + ')');
  }
  console.log('web test: ' + name + ': the canvas equals the native screenshot (' +
    snap.width + 'x' + snap.height + ')');
}

(async () => {
  const server = await servePage(pageDir, scriptDir);
  const base = 'http://127.0.0.1:' + server.address().port;
  const browser = await launchChromium(puppeteer);
  try {
    const page = await browser.newPage();
    page.on('console', (m) => { if (m.type() === 'error' && !/404/.test(m.text())) console.error('page: ' + m.text()); });
    page.on('pageerror', (e) => console.error('page: ' + e.message));
    await page.evaluateOnNewDocument(listen);
    compare('save', (await play(page, base, 'save_run.txt')).save);
    compare('load', (await play(page, base, 'load_run.txt')).load);
    await exportSave(page, base, path.join(nativeDir, 'download'));
    const fresh = await browser.createBrowserContext();
    const other = await fresh.newPage();
    await other.evaluateOnNewDocument(listen);
    await importSave(other, base, path.join(nativeDir, 'SAVED.sav'));
    const imported = (await play(other, base, 'load_run.txt')).load;
    console.log('web test: import: the native quicksave, imported into an empty profile:');
    compare('load', imported);
    await fresh.close();
    await openWorld(page, base, path.join(nativeDir, 'example.vtl'));
    compare('open', (await play(page, base, 'open_run.txt', '&world=example.vtl')).open);
  } finally {
    await browser.close();
    server.close();
  }
})().catch((e) => fail(e.stack || String(e)));
