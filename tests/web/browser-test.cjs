// Drives the web page in Chromium through playwright-core: the page draws its intro, a real click
// reaches the book, a read button starts a Web Audio source, and every replay script gives in the page
// exactly what the native replay tool printed for it.
// On further pages: the pictures of a small book are probed on the canvas pixel by pixel, and with
// room for one decoded sound only, a word played again is fetched again.
// Usage: node browser-test.cjs URL CASES_DIR PICTURES_URL
//   (CASES_DIR holds NAME.txt scripts and NAME.native outputs; PICTURES_URL serves tests/web/pictures)
'use strict';
const fs = require('fs');
const path = require('path');
const { execFileSync } = require('child_process');
const { chromium } = require('playwright-core');

const [url, casesDir, picturesUrl] = process.argv.slice(2);
const READ_PANEL = 'root/UnitsArea/Book_data0/Unit1_A/U1_P1/Symbol54copy37_UU_14';
let failures = 0;

function report(name, problem) {
  if (problem) {
    failures++;
    console.log(`not ok - ${name}: ${problem}`);
  } else {
    console.log(`ok - ${name}`);
  }
}

// Waits are long: on a loaded machine the book's frames come slowly, and its clock with them.
async function until(page, what, test, ms = 60000, arg = null) {
  const end = Date.now() + ms;
  for (;;) {
    const value = await page.evaluate(test, arg);
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await page.waitForTimeout(50);
  }
}

// A real pointer click at the node's place on the screen, through the browser's own input.
async function clickNode(page, nodePath) {
  await until(page, `${nodePath} on the stage`, (p) => window.ebook.query(`has ${p}`).endsWith('yes\n'), 60000, nodePath);
  const at = await page.evaluate((p) => window.ebook.pointOf(p), nodePath);
  if (!at) throw new Error(`no ${nodePath} in the running book`);
  await page.mouse.click(at.x, at.y);
}

const RED = [255, 0, 0], GREEN = [0, 255, 0], BLUE = [0, 0, 255], YELLOW = [255, 255, 0], WHITE = [255, 255, 255];
// Stage points of tests/web/pictures and the colour each must show: the quarters of each picture,
// and the translucent pair of blue boxes, whose overlap (x 200 to 300) is no darker as one group.
const quarters = (x, y, size, tolerance) => [[x + size / 4, y + size / 4, RED], [x + 3 * size / 4, y + size / 4, GREEN],
  [x + size / 4, y + 3 * size / 4, BLUE], [x + 3 * size / 4, y + 3 * size / 4, YELLOW]].map(([px, py, c]) => [px, py, c, tolerance]);
const HALF_BLUE = [128, 128, 255];
const PROBES = {
  'a PNG at its own size': quarters(100, 100, 100, 2),
  'a JPEG drawn at twice its size': quarters(300, 100, 200, 24),
  'an SVG drawn at twice its size': quarters(600, 100, 200, 2),
  'a large PNG drawn small': quarters(900, 400, 200, 2),
  'a translucent group of two overlapping boxes': [[150, 450, HALF_BLUE, 3], [250, 450, HALF_BLUE, 3], [350, 450, HALF_BLUE, 3]],
  'the white page around them': [[50, 50, WHITE, 0], [250, 650, WHITE, 0]],
  // Each outline centred on its box's edge, 6 either side; a square corner's outline is square too.
  'outlined boxes: the outline on the edge, the fill within, the page beyond': [
    [480, 665, BLUE, 3], [560, 665, RED, 3], [468, 665, WHITE, 3],
    [790, 665, BLUE, 3], [760, 665, GREEN, 3], [800, 665, WHITE, 3],
    [880, 665, BLUE, 3], [875, 625, BLUE, 3], [940, 665, YELLOW, 3], [868, 665, WHITE, 3]],
};

// The probes that the canvas does not show (yet): what each shows instead.
function probeCanvas(probes) {
  const c = document.getElementById('stage');
  const g = c.getContext('2d');
  const wrong = [];
  for (const [name, points] of Object.entries(probes)) {
    for (const [x, y, want, tolerance] of points) {
      const got = [...g.getImageData(x, y, 1, 1).data.slice(0, 3)];
      if (got.some((v, i) => Math.abs(v - want[i]) > tolerance)) wrong.push(`${name}: (${x}, ${y}) is ${got}, not ${want}`);
    }
  }
  return wrong;
}

async function checkPictures(browser) {
  const page = await browser.newPage({ viewport: { width: 1280, height: 720 }, deviceScaleFactor: 1 });
  try {
    await page.goto(`${picturesUrl}index.html`);
    await page.evaluate(() => window.ebook.ready);
    // Its first frame holds pictures, which only the browser decodes: the build records none, and the
    // module draws it.
    const recorded = await page.evaluate(() => document.getElementById('first-frame').textContent.trim());
    const marks = await page.evaluate(() => ['ebook-first-frame', 'ebook-module-frame'].map((m) => performance.getEntriesByName(m)[0]?.startTime));
    report('a first frame with pictures is left to the module', recorded !== 'null' ? 'the build recorded it' :
      marks[0] === undefined || marks[0] < marks[1] ? `the first frame was marked at ${marks[0]}, the module's at ${marks[1]}` : null);
    // Pictures arrive after the first frame; each one has the canvas drawn again.
    let wrong = [];
    for (const end = Date.now() + 20000; Date.now() < end; await page.waitForTimeout(100)) {
      wrong = await page.evaluate(probeCanvas, PROBES);
      if (wrong.length === 0) break;
    }
    for (const name of Object.keys(PROBES)) {
      const mine = wrong.filter((w) => w.startsWith(`${name}:`));
      report(`the page shows ${name}`, mine.length ? mine.join('; ') : null);
    }
    // Each drawn from a rendition near the pixels it covers: the 1024-pixel PNG over 200 from one
    // halved twice (no further: 128 would not cover them), the SVG made at 200, the others their own.
    const RENDITIONS = { 'art/big.png': [256, 256], 'art/quad.svg': [200, 200], 'art/quad.png': [100, 100], 'art/quad.jpg': [100, 100] };
    for (const [source, want] of Object.entries(RENDITIONS)) {
      const got = await page.evaluate((s) => window.ebook.pictureRendition(s), source);
      report(`${source} is drawn from ${want.join(' x ')} pixels`, JSON.stringify(got) === JSON.stringify(want) ? null : `from ${got}`);
    }
    // The PNG with no width and height, once it arrives, has its own box painted again, not the canvas.
    const paints = await page.evaluate(() => window.ebook.recentPaints());
    const whole = 1280 * 720;
    const ownBox = paints.find((rects) => rects.some(([x, y, w, h]) => x <= 100 && y <= 100 && x + w >= 200 && y + h >= 200) &&
      rects.reduce((sum, [, , w, h]) => sum + w * h, 0) < whole / 2);
    report('a picture with no size of its own in the book is painted again in its own box when it arrives',
      ownBox ? null : `no such paint among ${JSON.stringify(paints)}`);
  } finally {
    await page.close();
  }
}

// The canvas as the page's marks find it: right after the first frame is painted from the build's
// recording, and right after the module has drawn its own first frame.
function keepCanvasAtMarks() {
  window.canvasAt = {};
  const mark = performance.mark.bind(performance);
  performance.mark = (name, ...rest) => {
    if (name === 'ebook-first-frame' || name === 'ebook-module-frame') {
      const c = document.getElementById('stage');
      const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      window.canvasAt[name] = { width: c.width, height: c.height, colours: new Set(new Uint32Array(data.buffer)).size,
        running: performance.getEntriesByName('ebook-running').length > 0, pixels: data };
    }
    return mark(name, ...rest);
  };
}

// How the canvas after the early paint differs from the canvas after the module's first frame; null
// when they are the same pixels.
async function earlyFrameDifference(page) {
  return page.evaluate(() => {
    const early = window.canvasAt['ebook-first-frame'], drawn = window.canvasAt['ebook-module-frame'];
    if (!early) return 'the page painted no first frame before the module';
    if (!drawn) return 'the module drew no first frame';
    if (early.running) return 'the first frame was painted after the book ran';
    if (early.colours < 3) return `the early first frame has only ${early.colours} colours`;
    if (early.width !== drawn.width || early.height !== drawn.height) return 'the canvas changed size';
    const at = early.pixels.findIndex((v, i) => v !== drawn.pixels[i]);
    if (at < 0) return null;
    const px = at >> 2;
    return `pixel (${px % early.width}, ${Math.floor(px / early.width)}) differs: ${early.pixels.slice(px * 4, px * 4 + 4)} early, ` +
      `${drawn.pixels.slice(px * 4, px * 4 + 4)} from the module`;
  });
}

// The first frame painted while the module is held back, at another size and pixel ratio; a click on
// the exit button meanwhile must reach the book once it runs.
async function checkEarlyFrame(browser, exitAt) {
  const page = await browser.newPage({ viewport: { width: 1024, height: 640 }, deviceScaleFactor: 1.5 });
  try {
    await page.addInitScript(keepCanvasAtMarks);
    let release;
    const held = new Promise((resolve) => { release = resolve; });
    await page.route('**/ebook-web.wasm', async (route) => { await held; await route.continue(); });
    await page.goto(url);
    await until(page, 'the early first frame', () => window.canvasAt['ebook-first-frame'], 20000);
    await page.mouse.click(exitAt.x, exitAt.y);
    const early = await page.evaluate(() => performance.getEntriesByName('ebook-running').length === 0);
    release();
    await page.evaluate(() => window.ebook.ready);
    report('the early first frame is the module\'s own, at another size and pixel ratio', await earlyFrameDifference(page));
    let reached = null;
    try {
      await until(page, 'the exit dialog', () => window.ebook.query('find Exit_mov') === 'root/Exit_mov\n', 10000);
    } catch (e) {
      reached = e.message;
    }
    report('a click made before the module is in reaches the book', early ? reached : 'the book ran before the click');
  } finally {
    await page.close();
  }
}

// With room for one decoded sound only, a word played again after another is fetched again.
async function checkSoundBudget(browser) {
  const page = await browser.newPage({ viewport: { width: 1024, height: 640 } });
  const name = 'decoded sounds beyond the budget are let go and fetched again when played';
  try {
    await page.addInitScript(() => {
      window.ebookKeptSoundBytes = 1;
      window.started = [];
      const start = AudioBufferSourceNode.prototype.start;
      AudioBufferSourceNode.prototype.start = function (...args) {
        window.started.push(this.ebookPath);
        return start.apply(this, args);
      };
    });
    const fetched = [];
    page.on('request', (r) => fetched.push(new URL(r.url()).pathname));
    await page.goto(url);
    await page.evaluate(() => window.ebook.ready);
    await until(page, 'the end of the intro', () => /frame=(\d+)\/\1 /.test(window.ebook.query('state root/IntroClip')));
    await clickNode(page, 'root/IntroClip/play_btn');
    await clickNode(page, 'root/UnitsArea/index/btn0');
    const word = 'AllUn/un1/sounds/read10.mp3';
    const playings = (p) => window.started.filter((s) => s === p).length;
    for (const [button, sound, times] of [['read0', word, 1], ['read1', 'AllUn/un1/sounds/read11.mp3', 1], ['read0', word, 2]]) {
      await clickNode(page, `${READ_PANEL}/${button}`);
      await until(page, `${sound} started`, ([p, n]) => window.started.filter((s) => s === p).length >= n, 20000, [sound, times]);
    }
    const fetches = fetched.filter((f) => f.endsWith(word)).length;
    report(name, fetches >= 2 ? null : `${word} fetched ${fetches} times, played ${await page.evaluate(playings, word)} times`);
  } catch (e) {
    report(name, e.message);
  } finally {
    await page.close();
  }
}

function firstDifference(want, got) {
  const a = want.split('\n'), b = got.split('\n');
  for (let i = 0; i < Math.max(a.length, b.length); ++i)
    if (a[i] !== b[i]) return `line ${i + 1}: native ${JSON.stringify(a[i])}, page ${JSON.stringify(b[i])}`;
  return 'they differ';
}

async function main() {
  const executablePath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  const browser = await chromium.launch({ executablePath, args: ['--no-sandbox'] });
  try {
    const page = await browser.newPage({ viewport: { width: 1024, height: 640 } });
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    // Every buffer source the page starts, with the sound it plays.
    await page.addInitScript(keepCanvasAtMarks);
    // What the page measures, fetches and writes on its canvas within each release of the pointer,
    // and the texts written before it, on any canvas (each with its font and where it lands).
    await page.addInitScript(() => {
      window.inRelease = { measured: 0, fetched: [], written: [] };
      window.writtenBefore = new Set();
      let releasing = false;
      addEventListener('pointerup', () => { releasing = true; window.inRelease = { measured: 0, fetched: [], written: [] }; }, true);
      addEventListener('pointerup', () => { releasing = false; });
      const fillText = CanvasRenderingContext2D.prototype.fillText;
      CanvasRenderingContext2D.prototype.fillText = function (text, x, y, ...rest) {
        const t = this.getTransform();
        const key = JSON.stringify([text, this.font, t.a, t.b, t.c, t.d, t.e, t.f, x, y]);
        if (releasing && this.canvas.id === 'stage') window.inRelease.written.push(key);
        else window.writtenBefore.add(key);
        return fillText.call(this, text, x, y, ...rest);
      };
      const measure = CanvasRenderingContext2D.prototype.measureText;
      CanvasRenderingContext2D.prototype.measureText = function (s) {
        if (releasing) window.inRelease.measured++;
        return measure.call(this, s);
      };
      const get = window.fetch;
      window.fetch = function (what, ...rest) {
        if (releasing) window.inRelease.fetched.push(String(what));
        return get.call(this, what, ...rest);
      };
    });
    await page.addInitScript(() => {
      window.startedSounds = [];
      const start = AudioBufferSourceNode.prototype.start;
      AudioBufferSourceNode.prototype.start = function (...args) {
        window.startedSounds.push({ path: this.ebookPath, state: this.context.state });
        return start.apply(this, args);
      };
    });
    await page.goto(url);
    await page.evaluate(() => window.ebook.ready);
    report('the early first frame is the module\'s own', await earlyFrameDifference(page));
    const exitAt = await page.evaluate(() => window.ebook.pointOf('root/exit_btn'));

    await page.waitForTimeout(1500);  // the intro plays in
    const colours = await page.evaluate(() => {
      const c = document.getElementById('stage');
      const px = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      const seen = new Set();
      for (let i = 0; i < px.length; i += 4 * 7) seen.add((px[i] >> 3) << 10 | (px[i + 1] >> 3) << 5 | px[i + 2] >> 3);
      return seen.size;
    });
    report('the page draws its intro', colours > 16 ? null : `only ${colours} colours on the canvas`);

    try {
      // The button takes clicks once the intro has come to rest on its last frame.
      await until(page, 'the end of the intro', () => /frame=(\d+)\/\1 /.test(window.ebook.query('state root/IntroClip')));
      await clickNode(page, 'root/IntroClip/play_btn');
      await until(page, 'the units menu', () => window.ebook.query('has root/UnitsArea/index').endsWith('yes\n'));
      report('a real click on the play button reaches the book', null);
    } catch (e) {
      report('a real click on the play button reaches the book', e.message);
    }

    try {
      await clickNode(page, 'root/UnitsArea/index/btn0');
      await until(page, 'unit 1 page 1', (p) => window.ebook.query(`has ${p}/read0`).endsWith('yes\n'), 60000, READ_PANEL);
      await page.evaluate(() => new Promise((resolve) => requestIdleCallback(resolve, { timeout: 2000 })));
      await clickNode(page, `${READ_PANEL}/read0`);
      const started = await until(page, 'a Web Audio source of the word',
        () => window.startedSounds.find((s) => s.path === 'AllUn/un1/sounds/read10.mp3'));
      report('a read button starts a Web Audio source', started.state === 'running' ? null : `the audio context is ${started.state}`);
      // The page's words were fetched once it was shown, not when the pupil clicks one.
      const fetched = (await page.evaluate(() => window.inRelease.fetched)).filter((f) => f.endsWith('.mp3'));
      report('a read button\'s word was fetched before its click', fetched.length ? `fetched in the release: ${fetched.join(', ')}` : null);
    } catch (e) {
      report('a read button starts a Web Audio source', e.message);
    }

    try {
      // Once the page is idle, the texts of the next page are laid out and its narration is in.
      const idle = () => page.evaluate(() => new Promise((resolve) => requestIdleCallback(resolve, { timeout: 2000 })));
      await page.waitForTimeout(500);
      await until(page, 'the texts ahead laid out', () => window.ebook.laidOutAhead(), 10000);
      await idle();
      await clickNode(page, 'root/UnitsArea/Book_data0/Unit1_A/next_mc');
      await until(page, 'unit 1 page 2', () => /frame=2\//.test(window.ebook.query('state root/UnitsArea/Book_data0/Unit1_A')), 10000);
      const { measured, fetched, written } = await page.evaluate(() => window.inRelease);
      const sounds = fetched.filter((f) => f.endsWith('.mp3'));
      report('a turn to a page laid out and narrated ahead measures no text and fetches no sound',
        measured || sounds.length ? `${measured} texts measured, sounds fetched: ${sounds.join(', ') || 'none'}` : null);
      // Its new texts were drawn ahead on a canvas never shown, in the same font at the same pixels,
      // so that the turn rasterises no glyph of its own.
      const notAhead = await page.evaluate((keys) => keys.filter((k) => !window.writtenBefore.has(k)), written);
      report('the texts a turn writes were written ahead, in the same font at the same pixels',
        written.length === 0 ? 'the turn wrote no text' : notAhead.length ? `not ahead: ${notAhead.slice(0, 3).join('; ')}` : null);
      // The unit's page covers the units menu but for the home button's corner: the menu is not drawn.
      const beneath = written.filter((k) => JSON.parse(k)[0] === 'Choose a unit').length;
      report('a turn on a unit page draws nothing of the units menu beneath it', beneath ? `"Choose a unit" written ${beneath} times` : null);
    } catch (e) {
      report('a turn to a page laid out and narrated ahead measures no text and fetches no sound', e.message);
    }

    try {
      const fill = 'root/UnitsArea/Book_data0/Unit3_A/Symbol54copy23_193';
      await clickNode(page, 'root/UnitsArea/Book_data0/home_btn');
      await clickNode(page, 'root/UnitsArea/index/btn2');
      await clickNode(page, 'root/UnitsArea/Book_data0/Unit3_A/btn1');
      await clickNode(page, `${fill}/inPut0`);
      await page.keyboard.type('b');
      const typed = await until(page, 'the letter in the field',
        (p) => / text="b"$/.test(window.ebook.query(`state ${p}/inPut0`).trim()), 10000, fill);
      report('keys typed in the browser reach the focused field', typed ? null : 'the field is empty');
    } catch (e) {
      report('keys typed in the browser reach the focused field', e.message);
    }

    const names = fs.readdirSync(casesDir).filter((f) => f.endsWith('.txt')).sort();
    if (names.length === 0) report('replay scripts', `none in ${casesDir}`);
    for (const name of names) {
      const script = fs.readFileSync(path.join(casesDir, name), 'utf8');
      const native = fs.readFileSync(path.join(casesDir, name.replace(/\.txt$/, '.native')), 'utf8');
      let got;
      try {
        got = await page.evaluate((s) => window.ebookReplay(s), script);
      } catch (e) {
        report(`replay ${name} as the native tool`, e.message);
        continue;
      }
      report(`replay ${name} as the native tool`, got === native ? null : firstDifference(native, got));
    }
    report('no script errors in the page', errors.length ? errors.join('; ') : null);
    await checkEarlyFrame(browser, exitAt);
    await checkPictures(browser);
    await checkSoundBudget(browser);
  } finally {
    await browser.close();
  }
  process.exit(failures ? 1 : 0);
}

main().catch((e) => {
  console.log(`not ok - the browser test: ${e.stack || e}`);
  process.exit(1);
});
