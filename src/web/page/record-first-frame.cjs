// Records the book's first frame for the page to paint before its WebAssembly is in: the module itself,
// run in Node on the first part of the book, starts the book and draws its first frame into a page
// object that keeps every call and its numbers. Drawn by the page's own painter from what is kept
// here, the frame is the module's own, call for call. Only a frame of shapes is kept: a text's layout
// needs the browser's fonts, a picture the browser's decoders. Writes JSON, or nothing when the frame
// has anything else.
// Usage: node --no-experimental-fetch record-first-frame.cjs EBOOK_WEB_JS BOOK_BIN FILES_TXT OUT_JSON
'use strict';
const fs = require('fs');
const path = require('path');

const [moduleJs, bookBin, filesTxt, out] = process.argv.slice(2);

async function main() {
  const calls = [];
  const numbers = [];
  let mod = null;
  let refused = '';
  const keep = (at, n) => {
    calls.at(-1).push(numbers.length, n);
    numbers.push(...mod.HEAPF64.subarray(at, at + n));
  };
  const refuse = (what) => () => { refused ||= what; };
  const page = {
    beginPaint() {},
    clipPaint() {},
    endPaint() {},
    setTransform(m) { calls.push(['setTransform']); keep(m, 8); },
    shape(s, n) { calls.push(['shape']); keep(s, n); },
    beginGroup: refuse('a translucent group'),
    endGroup() {},
    text: refuse('a text'),
    measureText(value, family, style, box) {
      refused ||= 'a text';
      mod.HEAPF64.fill(0, box, box + 4);
    },
    image: refuse('a picture'),
    wantPicture: refuse('a picture'),
    play() {}, stop() {}, stopAll() {}, preload() {},
    shotUrl: () => '',
  };
  const createEbook = require(path.resolve(moduleJs));
  mod = await createEbook({ page, locateFile: (f) => path.join(path.dirname(path.resolve(moduleJs)), f) });
  const withBytes = (bytes) => {
    const at = mod._malloc(bytes.length + 1);
    mod.HEAPU8.set(bytes, at);
    mod.HEAPU8[at + bytes.length] = 0;
    return at;
  };
  const book = fs.readFileSync(bookBin);
  if (!mod._ebook_load(withBytes(book), book.length, withBytes(fs.readFileSync(filesTxt)))) throw new Error(`${bookBin}: the book cannot be read`);
  mod._ebook_start();
  const wh = mod._malloc(16);
  mod._ebook_stage_size(wh);
  const stage = [mod.HEAPF64[wh >> 3], mod.HEAPF64[(wh >> 3) + 1]];
  // Margins above and below the stage: nothing on it lies under a cover of the whole canvas, so
  // nothing is left out that another canvas would show.
  mod._ebook_frame(0, Math.ceil(stage[0]), 3 * Math.ceil(stage[1]));
  if (refused) {
    fs.rmSync(out, { force: true });
    console.log(`the first frame has ${refused}: the page waits for the module to draw it`);
    return;
  }
  fs.writeFileSync(out, JSON.stringify({ stage, calls, numbers }));
}

main().catch((e) => {
  console.error(`record-first-frame: ${e.message}`);
  process.exit(1);
});
