// The e-book's web page beside the hand-written HTML5 page of the same kind, both in the system's
// Chromium, served by one local server: load to first frame, the browser's memory, click to page
// shown, click to sound started, idle CPU. Prints a table of medians.
// Usage: node web-bench.cjs BASE_URL   (BASE_URL serves ebook/ and reference/)
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const { chromium } = require('playwright-core');
const { TRACE_CATEGORIES, swappedAfter, inOrder } = require('./frame-shown.cjs');

const base = process.argv[2];
const RUNS = Number(process.env.RUNS || 7);
const step = (...words) => console.error(`  ${words.join(' ')}`);
const READ_PANEL = 'root/UnitsArea/Book_data0/Unit1_A/U1_P1/Symbol54copy37_UU_14';
const VIEWPORT = { width: 1280, height: 720 };
const IDLE_MS = 10000;
const IDLE_WINDOWS = 3;

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length ? (s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2) : NaN;
};

// What both pages are watched by: the time of each pointer release, the second animation frame after
// it (begun once the first one's drawing was handed on), how long the release took to reach the page
// (its mark in a trace is set when it does), and the moment each sound is handed to the audio system.
function watch() {
  window.bench = { shown: [], reached: [], sounds: [], lastUp: 0 };
  addEventListener('pointerup', (e) => {
    const t0 = e.timeStamp;
    window.bench.lastUp = t0;
    performance.mark('bench-up');
    window.bench.reached.push(performance.now() - t0);
    requestAnimationFrame(() => requestAnimationFrame(() => window.bench.shown.push(performance.now() - t0)));
  }, true);
  const start = AudioBufferSourceNode.prototype.start;
  AudioBufferSourceNode.prototype.start = function (...args) {
    window.bench.sounds.push({ path: this.ebookPath, after: performance.now() - window.bench.lastUp });
    return start.apply(this, args);
  };
  const play = HTMLMediaElement.prototype.play;
  HTMLMediaElement.prototype.play = function () {
    const asked = window.bench.lastUp;
    this.addEventListener('playing', () => window.bench.sounds.push({ path: this.src, after: performance.now() - asked }), { once: true });
    return play.call(this);
  };
}

// Milliseconds from the start of navigation to the browser's paint of that name; NaN if none in 20 s.
function paintTime(page, name) {
  return page.evaluate((wanted) => new Promise((resolve) => {
    setTimeout(() => resolve(NaN), 20000);
    new PerformanceObserver((list) => {
      const e = list.getEntries().find((x) => x.name === wanted);
      if (e) resolve(e.startTime);
    }).observe({ type: 'paint', buffered: true });
  }), name);
}

function descendants(pid) {
  const all = [pid];
  for (let i = 0; i < all.length; ++i) {
    let kids = '';
    try { kids = fs.readFileSync(`/proc/${all[i]}/task/${all[i]}/children`, 'utf8'); } catch { continue; }
    all.push(...kids.trim().split(/\s+/).filter(Boolean).map(Number));
  }
  return all;
}

function pssBytes(pids) {
  let kb = 0;
  for (const p of pids) {
    try {
      const m = /^Pss:\s+(\d+) kB/m.exec(fs.readFileSync(`/proc/${p}/smaps_rollup`, 'utf8'));
      if (m) kb += Number(m[1]);
    } catch { /* gone */ }
  }
  return kb * 1024;
}

function cpuTicks(pids) {
  let ticks = 0;
  for (const p of pids) {
    try {
      const fields = fs.readFileSync(`/proc/${p}/stat`, 'utf8').split(') ')[1].split(' ');
      ticks += Number(fields[11]) + Number(fields[12]);  // utime, stime
    } catch { /* gone */ }
  }
  return ticks;
}

// The CPU time of every thread of a process now alive, in seconds (the scheduler's own count, in
// nanoseconds, where ticks would round a quiet tab's few milliseconds to 0 or 10).
function threadSeconds(pid) {
  let ns = 0;
  let tasks = [];
  try { tasks = fs.readdirSync(`/proc/${pid}/task`); } catch { return 0; }
  for (const t of tasks) {
    try { ns += Number(fs.readFileSync(`/proc/${pid}/task/${t}/schedstat`, 'utf8').split(' ')[0]); } catch { /* gone */ }
  }
  return ns / 1e9;
}

const isRenderer = (pid) => {
  // Chromium writes its arguments over its command line, separated by spaces rather than NULs.
  try { return /(^|[\s\0])--type=renderer([\s\0]|$)/.test(fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8')); } catch { return false; }
};

// The renderer process that runs the page: of the browser's renderers (a spare one may wait beside
// it), the one whose CPU time grows while the page's own script spins for a moment.
async function tabRenderer(page, pids) {
  const renderers = pids.filter(isRenderer);
  const before = renderers.map(threadSeconds);
  await page.evaluate(() => { for (const end = performance.now() + 400; performance.now() < end;); });
  const grown = renderers.map((p, i) => threadSeconds(p) - before[i]);
  const best = grown.indexOf(Math.max(...grown));
  if (best < 0 || grown[best] < 0.2) throw new Error(`no renderer ran the page's script (${renderers.length} renderers)`);
  return renderers[best];
}

const TICKS_PER_SECOND = Number(execFileSync('getconf', ['CLK_TCK'], { encoding: 'utf8' }));

// How each page is driven: where its buttons are, and when it is ready for them.
const kinds = {
  ebook: {
    url: `${base}ebook/index.html`,
    // The first paint with content is the canvas's first frame: the page's own first paint is its
    // black background, before the book has drawn anything. The browser stamps a paint with the
    // start of the frame it belongs to, which on a busy machine may come before the page drew what
    // it shows; the frame is taken as shown no sooner than the page's mark that it was drawn.
    firstFrame: 'first-contentful-paint',
    async shown(page, paint) {
      const drawn = await page.evaluate(() => window.ebook.ready.then(() => performance.getEntriesByName('ebook-first-frame')[0].startTime));
      return Math.max(paint, drawn);
    },
    // The book's clock runs and input reaches it (input before then waits, and is not lost).
    running: (page) => page.evaluate(() => window.ebook.ready.then(() => performance.getEntriesByName('ebook-running')[0].startTime)),
    async ready(page) {
      await page.evaluate(() => window.ebook.ready);
      await page.waitForFunction(() => /frame=(\d+)\/\1 /.test(window.ebook.query('state root/IntroClip')), null, { timeout: 20000 });
    },
    async at(page, what) {
      const paths = { play: 'root/IntroClip/play_btn', unit: 'root/UnitsArea/index/btn0',
                      next: 'root/UnitsArea/Book_data0/Unit1_A/next_mc', read: (i) => `${READ_PANEL}/read${i}` };
      const path = typeof what === 'number' ? paths.read(what) : paths[what];
      await page.waitForFunction((p) => window.ebook.pointOf(p), path, { timeout: 10000 });
      return page.evaluate((p) => window.ebook.pointOf(p), path);
    },
    heap: (page) => page.evaluate(() => window.ebook.wasmBytes()),
  },
  reference: {
    url: `${base}reference/index.html`,
    // Its intro fades in, and a text at opacity 0 is no content yet: its first paint is the sky.
    firstFrame: 'first-paint',
    shown: async (page, paint) => paint,
    // Its buttons' handlers are set by its script at the end of the document.
    running: (page) => page.evaluate(() => new Promise((resolve) => {
      const done = () => resolve(performance.getEntriesByType('navigation')[0].domContentLoadedEventEnd);
      if (document.readyState === 'complete') done(); else addEventListener('load', done);
    })),
    async ready(page) {
      await page.waitForFunction(() => document.getAnimations().every((a) => a.playState === 'finished'), null, { timeout: 20000 });
    },
    async at(page, what) {
      const where = typeof what === 'number' ? page.locator('.read').nth(what) :
        page.locator({ play: '#play', unit: '#unit1', next: '#next' }[what]);
      const box = await where.boundingBox();
      return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
    },
    heap: async () => 0,
  },
};

async function click(page, kind, what) {
  const at = await kind.at(page, what);
  await page.mouse.move(at.x, at.y);
  await page.waitForTimeout(50);
  await page.mouse.click(at.x, at.y);
}

// Each traced release to its page on the screen, in ms: from the release's own time stamp (`reached`
// says how long after it the page's mark was set) to the compositor's swap of the frame answering it.
function onScreen(traceFile, reached) {
  const events = inOrder(JSON.parse(fs.readFileSync(traceFile, 'utf8')).traceEvents);
  const ups = events.filter((e) => e.name === 'bench-up' && (e.cat || '').includes('blink.user_timing'));
  if (ups.length !== reached.length) throw new Error(`${ups.length} releases in the trace, ${reached.length} in the page`);
  return ups.map((up, i) => {
    const swapped = swappedAfter(events, up.pid, up.ts);
    if (swapped === null) throw new Error(`release ${i + 1}: no frame swapped after it in the trace`);
    return (swapped - up.ts) / 1000 + reached[i];
  });
}

async function measure(browser, pid, name) {
  const kind = kinds[name];
  step(name, 'first frames');
  const out = { firstFrame: [], running: [], shown: [], sound: [] };
  for (let run = 0; run < RUNS; ++run) {
    const context = await browser.newContext({ viewport: VIEWPORT });
    const page = await context.newPage();
    await page.addInitScript(watch);
    await page.goto(kind.url);
    out.firstFrame.push(await kind.shown(page, await paintTime(page, kind.firstFrame)));
    out.running.push(await kind.running(page));
    await context.close();
  }
  const context = await browser.newContext({ viewport: VIEWPORT });
  const page = await context.newPage();
  await page.addInitScript(watch);
  await page.goto(kind.url);
  await kind.ready(page);
  step(name, 'clicks');
  await click(page, kind, 'play');
  await page.waitForTimeout(1500);
  await click(page, kind, 'unit');
  await page.waitForTimeout(1500);
  for (let i = 0; i < 8; ++i) {
    const before = await page.evaluate(() => window.bench.sounds.length);
    await click(page, kind, i);
    await page.waitForFunction((n) => window.bench.sounds.length > n, before, { timeout: 5000 });
    out.sound.push(await page.evaluate(() => window.bench.sounds[window.bench.sounds.length - 1].after));
    await page.waitForTimeout(300);
  }
  const traceFile = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'web-bench-')), 'clicks.json');
  const firstClick = await page.evaluate(() => window.bench.reached.length);
  await browser.startTracing(page, { path: traceFile, categories: TRACE_CATEGORIES });
  for (let i = 0; i < 10; ++i) {
    const before = await page.evaluate(() => window.bench.shown.length);
    await click(page, kind, 'next');
    await page.waitForFunction((n) => window.bench.shown.length > n, before, { timeout: 5000 });
    out.shown.push(await page.evaluate(() => window.bench.shown[window.bench.shown.length - 1]));
    await page.waitForTimeout(300);
  }
  await browser.stopTracing();
  out.onScreen = onScreen(traceFile, (await page.evaluate(() => window.bench.reached)).slice(firstClick));
  fs.rmSync(path.dirname(traceFile), { recursive: true });
  step(name, 'memory and idle CPU');
  // Settled: the pointer over nothing, every sound ended and the audio at rest.
  await page.mouse.move(2, VIEWPORT.height - 2);
  await page.waitForFunction(() => (window.ebook ? window.ebook.liveChannels() === 0
    // eslint-disable-next-line no-undef
    : !playing || playing.paused || playing.ended), null, { timeout: 60000 });
  await page.waitForTimeout(6000);
  const pids = descendants(pid);
  out.pss = pssBytes(pids);
  const tab = await tabRenderer(page, pids);
  // Settled again after the spin that found the tab's process.
  await page.waitForTimeout(3000);
  // Idle in three windows one after the other: in the first the browser may still be collecting
  // the garbage of the clicks before it.
  out.idleCpu = [], out.tabCpu = [];
  for (let w = 0; w < IDLE_WINDOWS; ++w) {
    const ticks = cpuTicks(pids);
    const tabSeconds = threadSeconds(tab);
    const t0 = Date.now();
    await new Promise((r) => setTimeout(r, IDLE_MS));
    const seconds = (Date.now() - t0) / 1000;
    out.idleCpu.push((cpuTicks(pids) - ticks) / TICKS_PER_SECOND / seconds);
    out.tabCpu.push((threadSeconds(tab) - tabSeconds) / seconds);
  }
  // The heap last: the collection it asks for would be work of its own in the idle figures.
  const cdp = await context.newCDPSession(page);
  await cdp.send('HeapProfiler.collectGarbage');
  await cdp.send('Performance.enable');
  const metrics = Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
  out.jsHeap = metrics.JSHeapUsedSize;
  out.wasm = await kind.heap(page);
  await context.close();
  return out;
}

async function main() {
  const executablePath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  const results = {};
  for (const name of Object.keys(kinds)) {
    // A browser of its own for each page, so that its processes hold only that page.
    const server = await chromium.launchServer({ executablePath, args: ['--no-sandbox'] });
    const browser = await chromium.connect(server.wsEndpoint());
    results[name] = await measure(browser, server.process().pid, name);
    await browser.close();
    await server.close();
  }
  const mb = (b) => (b / (1 << 20)).toFixed(1);
  const ms = (xs) => `${median(xs).toFixed(1)} ms`;
  const rows = [
    ['load to first frame: the book drawn / the page\'s first paint (median of 7)', (r) => ms(r.firstFrame)],
    ['load to the book taking input: the book running / the page\'s script run (median of 7)', (r) => ms(r.running)],
    ['click on next to the page on the screen: the compositor\'s swap of the frame answering it (median of 10)', (r) => ms(r.onScreen)],
    ['click on next to the second animation frame after it (median of 10)', (r) => ms(r.shown)],
    ['click on a read button to the sound started (median of 8)', (r) => ms(r.sound)],
    ['browser processes, PSS', (r) => `${mb(r.pss)} MB`],
    ['the page\'s own heap: JS used + WebAssembly memory', (r) => `${mb(r.jsHeap)} + ${mb(r.wasm)} = ${mb(r.jsHeap + r.wasm)} MB`],
    ['CPU of the tab\'s renderer process while idle, three windows of 10 s', (r) => r.tabCpu.map((c) => `${(100 * c).toFixed(3)} %`).join(', ')],
    ['CPU of all browser processes while idle, the same windows', (r) => r.idleCpu.map((c) => `${(100 * c).toFixed(2)} %`).join(', ')],
  ];
  console.log('| figure | e-book page | hand-written page |');
  console.log('|---|---|---|');
  for (const [label, f] of rows) console.log(`| ${label} | ${f(results.ebook)} | ${f(results.reference)} |`);
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
