'use strict';
// The browser player in headless Chromium against the native player:
//   node web_test.js sample-frames|sample-audio|sample-live|tutorial-frames
// Settings come from the environment (tests/web/CMakeLists.txt sets them):
//   QUORVEX_WEB_PAGES   folder of the pages scripts/test-web made (sample/)
//   QUORVEX_PLAYER      the native player
//   QUORVEX_SAMPLE_DEMO the sample demo's folder (its data.pak)
//   QUORVEX_SOURCE_DIR  the repository (docs/tutorial.md, scripts/quorvex-web)
//   QUORVEX_WEB_OUT     where the frames compared and their difference maps
//                       are saved as PNG files for a person to look at
// Prints what it compared and ends with "N passed, N failed".
const assert = require('assert');
const childProcess = require('child_process');
const fs = require('fs');
const path = require('path');
const { PNG } = require('pngjs');
const s = require('./support');

const env = (name) => {
  const v = process.env[name];
  if (!v) throw new Error(`${name} is not set`);
  return v;
};

// A dozen times across the sample demo's sections (demo/script.txt): intro,
// build, theme A, A', drive, breakdown, landscape, rise, theme B, helix,
// helix', finale, outro.
const kSampleTimes = [3000, 11000, 19000, 27000, 34000, 50000, 57000, 72000, 80000, 103000, 111000, 118000, 126000];
// The frames are stepped at this rate in both players (the scenes' state
// follows the steps, so both must take the same ones); 30 halves the
// software rasterizer's work against the player's 60.
const kFps = 30;
// A pixel matches when each channel is within this many levels, and a frame
// when this share of its pixels match.
const kTolerance = 16;
const kMatchShare = 0.95;

const results = [];
function report(name, ok, detail) {
  results.push(ok);
  console.log(`${ok ? 'PASS' : 'FAIL'} ${name}${detail ? ': ' + detail : ''}`);
}

// Draws `times` in the page (its test mode) and in the native player, and
// compares each pair.
async function compareFrames(label, pageDir, demo, times) {
  const out = path.join(env('QUORVEX_WEB_OUT'), label);
  fs.mkdirSync(out, { recursive: true });
  const native = s.scratch(`${label}-native`);
  const server = await s.serve(pageDir);
  const browser = await s.launch();
  try {
    const list = times.join(',');
    let began = Date.now();
    s.nativeCapture(env('QUORVEX_PLAYER'), demo, native, ['--frames', list, '--fps', String(kFps)]);
    console.log(`${label}: native capture in ${((Date.now() - began) / 1000).toFixed(1)} s`);
    began = Date.now();
    const page = await s.openPage(browser, `${server.url}?frames=${list}&fps=${kFps}`);
    await s.waitFor(page, 'window.quorvex && window.quorvex.state === "ended"', 1500000);
    const state = await page.evaluate(() => ({
      frames: window.quorvex.frames, status: window.quorvex.exitStatus, errors: window.quorvex.errors,
      messages: window.quorvex.messages,
    }));
    console.log(`${label}: page drew in ${((Date.now() - began) / 1000).toFixed(1)} s`);
    report(`${label}: the page's capture ends with status 0 and no error`, state.status === 0 && state.errors.length === 0 &&
      page.errors.length === 0, `status ${state.status}, errors ${JSON.stringify(state.errors.concat(page.errors))}`);
    for (const t of times) {
      const webUrl = state.frames && state.frames[String(t)];
      const nativeFile = path.join(native, `frame-${t}.png`);
      if (!webUrl || !fs.existsSync(nativeFile)) {
        report(`${label} at ${t} ms`, false, `frame missing (page: ${!!webUrl}, native: ${fs.existsSync(nativeFile)})`);
        continue;
      }
      const web = s.readPng(s.fromDataUrl(webUrl));
      const nat = s.readPng(fs.readFileSync(nativeFile));
      fs.writeFileSync(path.join(out, `web-${t}.png`), s.fromDataUrl(webUrl));
      fs.copyFileSync(nativeFile, path.join(out, `native-${t}.png`));
      const c = s.comparePictures(web, nat, kTolerance);
      s.writePng(path.join(out, `diff-${t}.png`), c.map);
      report(`${label} at ${t} ms`, c.share >= kMatchShare,
        `${(c.share * 100).toFixed(2)} % of pixels within ${kTolerance} levels, mean difference ${c.mean.toFixed(2)}, ` +
        `largest ${c.largest}`);
    }
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(native, { recursive: true, force: true });
  }
}

// The samples the page hands to Web Audio in its first seconds against the
// native capture's audio.wav of the same demo.
async function sampleAudio() {
  const seconds = 4;
  const native = s.scratch('audio-native');
  const server = await s.serve(path.join(env('QUORVEX_WEB_PAGES'), 'sample'));
  const browser = await s.launch();
  try {
    s.nativeCapture(env('QUORVEX_PLAYER'), env('QUORVEX_SAMPLE_DEMO'), native,
      ['--frame-sums', '--to', String((seconds + 3) * 1000), '--size', '64x48']);
    const wav = s.readWav(path.join(native, 'audio.wav'));
    assert.strictEqual(wav.rate, 44100);
    assert.strictEqual(wav.channels, 2);
    // A small picture: the page's one thread draws it quickly, so the audio
    // callbacks that share the thread keep up, as on a real screen.
    const page = await s.openPage(browser, `${server.url}?audio=${seconds}&size=160x120`);
    await s.waitFor(page, 'window.quorvex && window.quorvex.state === "ready"', 120000);
    await page.click('#start');
    await s.waitFor(page, 'window.quorvex.audio !== null || window.quorvex.state === "ended"', 120000);
    const got = await page.evaluate(() => {
      const a = window.quorvex.audio || [];
      const pcm = new Int16Array(a.length);
      for (let i = 0; i < a.length; ++i) pcm[i] = Math.max(-32768, Math.min(32767, Math.round(a[i] * 32768)));
      let text = '';
      const bytes = new Uint8Array(pcm.buffer);
      for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      return { rate: window.quorvex.audioRate, pcm: btoa(text), errors: window.quorvex.errors };
    });
    const buf = Buffer.from(got.pcm, 'base64');
    const web = new Int16Array(buf.buffer, buf.byteOffset, buf.length / 2);
    report('sample audio: the page plays at 44100 Hz without an error', got.rate === 44100 && got.errors.length === 0 &&
      page.errors.length === 0, `rate ${got.rate}, errors ${JSON.stringify(got.errors.concat(page.errors))}`);
    const result = compareAudio(web, wav.samples, 44100);
    report('sample audio: the page\'s samples are the native render\'s', result.ok, result.detail);
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(native, { recursive: true, force: true });
  }
}

// Stereo 16-bit `web` against `native` from where each first sounds. The
// page's player may skip ahead to stay on its clock (a slow frame holds up
// the audio callbacks that share its thread): each tenth of a second is
// looked for at the place it should be or up to a second further on, never
// back. A tenth matches when 99.9 % of its samples are within 2 levels:
// libopenmpt computes in wasm what it computes natively, with its own
// floating point resampling, and SDL hands the 16-bit samples to Web Audio
// as floats x / 32768, exactly.
function compareAudio(web, native, rate) {
  const loud = (a) => { for (let i = 0; i < a.length; ++i) if (Math.abs(a[i]) > 256) return Math.floor(i / 2); return -1; };
  const w0 = loud(web);
  const n0 = loud(native);
  if (w0 < 0 || n0 < 0) return { ok: false, detail: `no sound (page from ${w0}, native from ${n0})` };
  const chunk = rate / 10;
  const frames = Math.floor(web.length / 2) - w0;
  let skip = 0;
  let matched = 0;
  let chunks = 0;
  let worst = 0;
  const skips = [];
  const matches = (wStart, nStart) => {
    if (nStart + chunk > native.length / 2) return -1;
    let close = 0;
    let largest = 0;
    for (let i = 0; i < chunk * 2; ++i) {
      const d = Math.abs(web[(wStart * 2) + i] - native[(nStart * 2) + i]);
      if (d <= 2) ++close;
      if (d > largest) largest = d;
    }
    return close >= chunk * 2 * 0.999 ? largest : -1;
  };
  for (let k = 0; (k + 1) * chunk <= frames; ++k) {
    ++chunks;
    const w = w0 + k * chunk;
    let found = -1;
    for (let d = skip; d <= skip + rate; ++d) {
      const largest = matches(w, n0 + k * chunk + d);
      if (largest >= 0) {
        found = d;
        worst = Math.max(worst, largest);
        break;
      }
    }
    if (found < 0) continue;
    if (found !== skip) skips.push(`${((k * chunk) / rate).toFixed(1)} s: ${found - skip} frames`);
    skip = found;
    ++matched;
  }
  const ok = chunks >= 20 && matched === chunks;
  return {
    ok,
    detail: `${matched} of ${chunks} tenths of a second match (largest difference ${worst} levels), ` +
      `page from frame ${w0}, native from ${n0}; skips: ${skips.length ? skips.join(', ') : 'none'}`,
  };
}

// A click, a few seconds of play: the canvas shows the demo and nothing
// went wrong.
async function sampleLive() {
  const server = await s.serve(path.join(env('QUORVEX_WEB_PAGES'), 'sample'));
  const browser = await s.launch();
  try {
    const page = await s.openPage(browser, server.url);
    await s.waitFor(page, 'window.quorvex && window.quorvex.state === "ready"', 120000);
    await page.click('#start');
    await s.waitFor(page, 'window.quorvex.state === "running"', 60000);
    await new Promise((r) => setTimeout(r, 6000));
    const state = await page.evaluate(() => ({
      state: window.quorvex.state, errors: window.quorvex.errors, title: document.title,
      width: document.getElementById('canvas').width, height: document.getElementById('canvas').height,
      audio: window.Module.SDL2 && window.Module.SDL2.audioContext && window.Module.SDL2.audioContext.state,
    }));
    const out = path.join(env('QUORVEX_WEB_OUT'), 'live');
    fs.mkdirSync(out, { recursive: true });
    const shot = path.join(out, 'sample-live.png');
    await page.screenshot({ path: shot });
    const png = s.readPng(fs.readFileSync(shot));
    let lit = 0;
    for (let i = 0; i < png.width * png.height; ++i) if (png.data[i * 4] + png.data[i * 4 + 1] + png.data[i * 4 + 2] > 60) ++lit;
    report('sample live: still playing after 6 s', state.state === 'running', `state ${state.state}`);
    report('sample live: no error on the page or its console', state.errors.length === 0 && page.errors.length === 0,
      JSON.stringify(state.errors.concat(page.errors)));
    report('sample live: the canvas is the script\'s 800 x 600 and the title its window title',
      state.width === 800 && state.height === 600 && state.title === 'Quorvex - sample demo',
      `${state.width} x ${state.height}, "${state.title}"`);
    report('sample live: the sound plays', state.audio === 'running', `audio context ${state.audio}`);
    report('sample live: the screen shows the demo', lit > png.width * png.height * 0.05,
      `${((lit * 100) / (png.width * png.height)).toFixed(1)} % of the screenshot lit (${shot})`);
  } finally {
    await browser.close();
    server.close();
  }
}

// docs/tutorial.md's demo, made as its reader makes it (the script from the
// page, the two pictures, twenty seconds of a tone) and turned into a page
// by scripts/quorvex-web.
async function tutorialFrames() {
  const root = env('QUORVEX_SOURCE_DIR');
  const dir = s.scratch('tutorial');
  try {
    const doc = fs.readFileSync(path.join(root, 'docs/tutorial.md'), 'utf8');
    const open = doc.indexOf('```\n# My first demo');
    assert(open >= 0, 'docs/tutorial.md has no script');
    const script = doc.slice(open + 4, doc.indexOf('```', open + 4));
    fs.writeFileSync(path.join(dir, 'script.txt'), script);
    const sky = new PNG({ width: 64, height: 64 });
    const logo = new PNG({ width: 64, height: 64 });
    for (let y = 0; y < 64; ++y) {
      for (let x = 0; x < 64; ++x) {
        const i = (y * 64 + x) * 4;
        sky.data.set([255 - y * 3, 128 - y * 2, (y * 96) >> 6, 255], i);
        const inside = (x - 32) * (x - 32) + (y - 32) * (y - 32) < 28 * 28;
        logo.data.set([255, 255, 255, inside ? 255 : 0], i);
      }
    }
    s.writePng(path.join(dir, 'sky.png'), sky);
    s.writePng(path.join(dir, 'logo.png'), logo);
    const tone = childProcess.spawnSync('ffmpeg', ['-v', 'error', '-f', 'lavfi', '-i', 'sine=frequency=220:duration=20',
      '-ac', '2', path.join(dir, 'song.ogg')]);
    assert.strictEqual(tone.status, 0, `ffmpeg: ${tone.stderr}`);
    const page = path.join(dir, 'page');
    const made = childProcess.spawnSync(path.join(root, 'scripts/quorvex-web'), [dir, page], { encoding: 'utf8' });
    report('tutorial: scripts/quorvex-web makes its page', made.status === 0 &&
      ['index.html', 'quorvex.js', 'quorvex.wasm', 'data.pak'].every((f) => fs.existsSync(path.join(page, f))),
      made.status === 0 ? '' : made.stderr.slice(-2000));
    if (made.status !== 0) return;
    // The fade in, the logo fading in, gliding, and the fade out.
    await compareFrames('tutorial', page, dir, [1000, 2500, 6000, 11000, 19000]);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

const cases = {
  'sample-frames': () => compareFrames('sample', path.join(env('QUORVEX_WEB_PAGES'), 'sample'),
    env('QUORVEX_SAMPLE_DEMO'), kSampleTimes),
  'sample-audio': sampleAudio,
  'sample-live': sampleLive,
  'tutorial-frames': tutorialFrames,
};

(async () => {
  const name = process.argv[2];
  if (!cases[name]) throw new Error(`usage: node web_test.js ${Object.keys(cases).join('|')}`);
  await cases[name]();
})().catch((e) => {
  console.log(`FAIL ${process.argv[2]}: ${e.stack || e}`);
  results.push(false);
}).finally(() => {
  const failed = results.filter((ok) => !ok).length;
  console.log(`${results.length - failed} passed, ${failed} failed`);
  process.exitCode = failed === 0 && results.length > 0 ? 0 : 1;
});
