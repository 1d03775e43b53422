// Drives the web page in Chromium through playwright-core: the page draws its intro, a real click
// reaches the book, a read button starts a Web Audio source, and every replay script gives in the page
// exactly what the native replay tool printed for it.
// Usage: node browser-test.cjs URL CASES_DIR   (CASES_DIR holds NAME.txt scripts and NAME.native outputs)
'use strict';
const fs = require('fs');
const path = require('path');
const { execFileSync } = require('child_process');
const { chromium } = require('playwright-core');

const [url, casesDir] = process.argv.slice(2);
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
      await clickNode(page, `${READ_PANEL}/read0`);
      const started = await until(page, 'a Web Audio source of the word',
        () => window.startedSounds.find((s) => s.path === 'AllUn/un1/sounds/read10.mp3'));
      report('a read button starts a Web Audio source', started.state === 'running' ? null : `the audio context is ${started.state}`);
    } catch (e) {
      report('a read button starts a Web Audio source', e.message);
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
  } finally {
    await browser.close();
  }
  process.exit(failures ? 1 : 0);
}

main().catch((e) => {
  console.log(`not ok - the browser test: ${e.stack || e}`);
  process.exit(1);
});
