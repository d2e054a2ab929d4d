'use strict';
// What the browser tests share: a static server for a page's folder,
// Debian's headless Chromium with software WebGL, the native player's
// capture to compare with, and PNG and WAV readers.
const childProcess = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const { PNG } = require('pngjs');
const puppeteer = require('puppeteer-core');

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.wasm': 'application/wasm',
  '.pak': 'application/octet-stream',
};

// Serves `dir` on a free port of 127.0.0.1; resolves to { url, close }.
function serve(dir) {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
    const file = path.join(dir, name === '/' ? 'index.html' : name);
    if (!file.startsWith(dir) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      res.end('not found');
      return;
    }
    res.writeHead(200, { 'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      resolve({ url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close() });
    });
  });
}

// WebGL without a GPU (SwiftShader through ANGLE), nothing reached beyond
// this machine, and a profile of its own.
async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'quorvex-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: process.env.QUORVEX_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    userDataDir: profile,
    // A wait for the page runs as one call into it; puppeteer's own limit on
    // a call (three minutes) would end a long capture on a loaded machine
    // before the test's own time limits do.
    protocolTimeout: 1800000,
    args: [
      '--headless=new', '--no-sandbox', '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
      '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
      '--disable-quic', '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
      '--disable-backgrounding-occluded-windows', '--window-size=1024,800',
    ],
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

// A page with every console line and page error kept in `log` and `errors`.
async function openPage(browser, url) {
  const page = await browser.newPage();
  page.log = [];
  page.errors = [];
  page.on('console', (m) => {
    page.log.push(`${m.type()}: ${m.text()}`);
    if (m.type() === 'error') page.errors.push(m.text());
  });
  page.on('pageerror', (e) => page.errors.push(String(e.message || e)));
  await page.setViewport({ width: 1024, height: 768 });
  await page.goto(url, { waitUntil: 'load' });
  return page;
}

// On failure the page's last console lines and errors go with the error.
async function waitFor(page, expression, timeoutMs) {
  try {
    await page.waitForFunction(expression, { timeout: timeoutMs, polling: 250 });
  } catch (e) {
    console.log(`waiting for ${expression} failed; the page's last lines:`);
    for (const line of page.log.slice(-20)) console.log(`  ${line}`);
    for (const error of page.errors) console.log(`  page error: ${error}`);
    throw e;
  }
}

function scratch(name) { return fs.mkdtempSync(path.join(os.tmpdir(), `quorvex-${name}-`)); }

// The native player's `--capture DIR --frames ...` of the same demo.
function nativeCapture(player, demo, dir, extra) {
  const args = ['--capture', dir].concat(extra, [demo]);
  const run = childProcess.spawnSync(player, args, { encoding: 'utf8', env: Object.assign({}, process.env) });
  if (run.status !== 0) throw new Error(`${player} ${args.join(' ')} failed (${run.status}): ${run.stderr}`);
  return run;
}

function readPng(bytes) { return PNG.sync.read(bytes); }

function writePng(file, png) { fs.writeFileSync(file, PNG.sync.write(png)); }

function fromDataUrl(url) { return Buffer.from(url.slice(url.indexOf(',') + 1), 'base64'); }

// How two pictures of one size differ: the share of pixels whose every
// channel is within `tolerance` levels, the largest difference, and a map
// of the pixels beyond it (white) for a person to look at.
function comparePictures(a, b, tolerance) {
  if (a.width !== b.width || a.height !== b.height)
    throw new Error(`sizes differ: ${a.width}x${a.height} and ${b.width}x${b.height}`);
  const map = new PNG({ width: a.width, height: a.height });
  let close = 0;
  let largest = 0;
  let sum = 0;
  const n = a.width * a.height;
  for (let i = 0; i < n; ++i) {
    let d = 0;
    for (let c = 0; c < 3; ++c) d = Math.max(d, Math.abs(a.data[i * 4 + c] - b.data[i * 4 + c]));
    largest = Math.max(largest, d);
    sum += d;
    if (d <= tolerance) ++close;
    const v = d <= tolerance ? 0 : 255;
    map.data[i * 4] = map.data[i * 4 + 1] = map.data[i * 4 + 2] = v;
    map.data[i * 4 + 3] = 255;
  }
  return { share: close / n, largest, mean: sum / n, map };
}

// 16-bit PCM of a WAV file, interleaved.
function readWav(file) {
  const b = fs.readFileSync(file);
  if (b.toString('ascii', 0, 4) !== 'RIFF' || b.toString('ascii', 8, 12) !== 'WAVE') throw new Error(`${file}: not a WAV`);
  let at = 12;
  let format = null;
  while (at + 8 <= b.length) {
    const id = b.toString('ascii', at, at + 4);
    const size = b.readUInt32LE(at + 4);
    if (id === 'fmt ') format = { channels: b.readUInt16LE(at + 10), rate: b.readUInt32LE(at + 12), bits: b.readUInt16LE(at + 22) };
    if (id === 'data') {
      const samples = new Int16Array(size / 2);
      for (let i = 0; i < samples.length; ++i) samples[i] = b.readInt16LE(at + 8 + i * 2);
      return Object.assign(format, { samples });
    }
    at += 8 + size + (size & 1);
  }
  throw new Error(`${file}: no data`);
}

module.exports = {
  serve, launch, openPage, waitFor, scratch, nativeCapture, readPng, writePng, fromDataUrl, comparePictures, readWav,
};
