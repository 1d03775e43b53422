// The page's half of the web binding: the canvas, the book's fonts, pictures, Web Audio, pointer and
// keyboard input, and the animation frames that drive the book's clock. The book itself runs in the
// WebAssembly module (ebook-web.js); it calls the `page` object below to draw and to sound.
'use strict';

(() => {
  const BOOK = 'book/';
  // Sounds longer than this are streamed by a media element rather than decoded whole first.
  const STREAM_BYTES = 1 << 20;
  // Decoded sounds kept for playing again, by their decoded size (a minute of narration decodes to
  // about 20 MB); the sounds used longest ago go first. A school's copy of the page may set
  // window.ebookKeptSoundBytes lower, in a script ahead of this one, for machines with little memory.
  const KEPT_SOUND_BYTES = window.ebookKeptSoundBytes ?? 24 << 20;
  // A running audio context renders silence all the while: it is suspended this long after the last
  // sound, and woken by the pointer ahead of the click that may want a sound.
  const AUDIO_REST_MS = 5000;
  // The page's own share of a slice of the work ahead; the browser's rastering of what it drew comes
  // after it, in the same slice.
  const AHEAD_SLICE_MS = 2;
  // Keys as the module numbers them; -1 is the key that leaves full screen.
  const KEYS = { Backspace: 0, Delete: 1, ArrowLeft: 2, ArrowRight: 3, Home: 4, End: 5, Tab: 6, Enter: 7 };
  const REQUEST = { hand: 1, fullScreen: 2, quit: 4, typing: 8 };
  const SHAPE = { rect: 0, ellipse: 1, line: 2, polygon: 3, polyline: 4 };
  const PHASE = { move: 0, down: 1, up: 2, leave: 3 };

  const canvas = document.getElementById('stage');
  const keys = document.getElementById('keys');
  const shotCanvas = document.createElement('canvas');
  // Never shown: the texts of the frames ahead are drawn on it while the page is idle, so that the
  // glyphs a turn needs are rasterised before it (opaque like the page's canvas, which decides how
  // glyphs are smoothed). It holds pixels only while texts ahead are left to draw.
  const aheadCanvas = document.createElement('canvas');
  const measuring = document.createElement('canvas').getContext('2d');
  const contexts = [canvas.getContext('2d', { alpha: false }), shotCanvas.getContext('2d'), aheadCanvas.getContext('2d', { alpha: false })];
  let mod = null;       // the WebAssembly module
  // The numbers the painter reads: the module's memory, or a recorded frame's while that is painted.
  let recorded = null;
  const numbers = () => recorded || mod.HEAPF64;
  let fit = [1, 0, 0];   // the stage's scale and offset on the canvas being painted
  let files = new Map(); // path in the book folder -> bytes
  let ctx = contexts[0];
  // The factor the colours of what is drawn are multiplied by (a colour adjustment); drawn into the
  // colours themselves, since a canvas filter makes every drawing go through a layer of its own.
  let bright = 1;
  let clipRects = [];    // the boxes being painted, [x, y, w, h] in canvas pixels
  const groups = [];     // the contexts a group's layer was begun over
  const layers = [[], [], []];  // for each canvas, a layer canvas for each depth of groups

  const channel = (v) => Math.round(v * bright * 255);
  const colour = (h, i) => `rgba(${channel(h[i])},${channel(h[i + 1])},${channel(h[i + 2])},${h[i + 3]})`;
  const cssFont = (family, size, bold) => `${bold ? 'bold ' : ''}${size}px "${family}", "DejaVu Sans", sans-serif`;

  // ---- Text layout: lines broken at spaces to the box's width (inside a word too long for it),
  // each line as wide as the canvas measures it, lines the font's height apart. A line is laid out
  // from the widths of its words, kept for every text in that font; it is measured whole only where
  // the sum of its words comes near the box's edge, since the two differ by a little (kerning across
  // the spaces): within that little either way, the break is where measuring whole would put it.
  const layouts = new Map();
  const fontMeasures = new Map();  // CSS font -> { ascent, height, words: word -> width }
  const KEPT_WORDS = 16384;
  const nearEdge = (size, words) => 1 + 0.05 * size * words;
  function fontMeasure(font) {
    let f = fontMeasures.get(font);
    if (!f) {
      const metrics = measuring.measureText('Hg');
      f = { ascent: metrics.fontBoundingBoxAscent, height: metrics.fontBoundingBoxAscent + metrics.fontBoundingBoxDescent, words: new Map() };
      fontMeasures.set(font, f);
    }
    return f;
  }
  function layoutOf(value, family, size, bold, align, wrap, spacing) {
    const key = `${family}\u0000${size}\u0000${bold}\u0000${align}\u0000${wrap}\u0000${spacing}\u0000${value}`;
    let l = layouts.get(key);
    if (l) return l;
    const font = cssFont(family, size, bold);
    measuring.font = font;
    const f = fontMeasure(font);
    const { ascent, height } = f;
    const width = (s) => measuring.measureText(s).width;
    const wordWidth = (s) => {
      let w = f.words.get(s);
      if (w === undefined) {
        if (f.words.size >= KEPT_WORDS) f.words.clear();
        w = width(s);
        f.words.set(s, w);
      }
      return w;
    };
    const lines = [];
    for (const paragraph of value.split('\n')) {
      if (wrap <= 0) {
        lines.push(paragraph);
        continue;
      }
      let line = '';
      let sum = 0, words = 0;  // the line's words' widths with their spaces, and how many
      for (const word of paragraph.split(/(?<= )/)) {
        const bare = word.trimEnd();
        let fits = line === '';
        if (!fits) {
          const estimate = sum + wordWidth(bare), slack = nearEdge(size, words);
          if (bare !== '' && estimate + slack <= wrap) fits = true;
          else if (bare === '' || estimate - slack <= wrap) fits = width((line + word).trimEnd()) <= wrap;
        }
        if (fits && line !== '') {
          line += word, sum += wordWidth(word), ++words;
          continue;  // measured, or certain, to fit
        }
        if (!fits) lines.push(line);
        line = word, sum = wordWidth(word), words = 1;
        // A word wider than the box is broken between its characters.
        while (wordWidth(line.trimEnd()) > wrap && [...line.trimEnd()].length > 1) {
          const chars = [...line];
          let n = chars.length - 1;
          while (n > 1 && width(chars.slice(0, n).join('')) > wrap) --n;
          lines.push(chars.slice(0, n).join(''));
          line = chars.slice(n).join('');
          sum = width(line);
        }
      }
      lines.push(line);
    }
    const widths = lines.map((s) => width(s.trimEnd()));
    const room = wrap > 0 ? wrap : Math.max(0, ...widths);
    const step = height * spacing;
    l = { lines: lines.map((text, i) => ({
      text, top: i * step,
      x: align === 1 ? (room - widths[i]) / 2 : align === 2 ? room - widths[i] : 0 })),
      ascent, height, family, size, bold };
    l.left = Math.min(...l.lines.map((line) => line.x));
    l.right = Math.max(...l.lines.map((line, i) => line.x + widths[i]));
    l.bottom = (lines.length - 1) * step + height;
    if (layouts.size > 2048) layouts.clear();
    layouts.set(key, l);
    return l;
  }

  // ---- Pictures, by the browser's own decoders, each drawn from a rendition near the pixels it covers
  // on the canvas, as on the desktop: a photo by the module's rule of halving (a large photo shown small
  // holds little memory, a growing one is not decoded again at every step), a drawing made at exactly
  // that size. The module learns each picture's own size when it arrives, and of each new rendition,
  // and paints that picture's box again.
  const pictures = new Map();
  function picture(source) {
    let p = pictures.get(source);
    if (p) return p;
    p = { img: new Image(), size: null, bytes: null, vector: false, rendition: null, made: [0, 0], making: false, drawnFrom: null };
    pictures.set(source, p);
    fetch(BOOK + source).then((r) => {
      if (!r.ok) throw new Error(`${source}: ${r.status}`);
      return r.blob();
    }).then((bytes) => {
      p.bytes = bytes;
      p.vector = bytes.type.startsWith('image/svg');
      p.img.onload = () => {
        p.size = [p.img.naturalWidth, p.img.naturalHeight];
        pictureArrived(source, p);
      };
      p.img.src = URL.createObjectURL(bytes);
    }).catch(() => {});  // a picture that cannot be had is not drawn
    return p;
  }

  function pictureArrived(source, p) {
    withString(source, (s) => mod._ebook_picture(s, p.size[0], p.size[1]));
    loop.wake();
  }

  function renditionSize(p, want) {
    if (p.vector) return want;
    const times = mod._ebook_photo_halvings(p.size[0], p.size[1], want[0], want[1]);
    return [mod._ebook_halved_side(p.size[0], times), mod._ebook_halved_side(p.size[1], times)];
  }

  // What to draw a picture from when it covers `want` canvas pixels: the picture itself at its own size,
  // else its rendition for them, made at once for a drawing and off the page's thread for a photo, which
  // is drawn from the rendition it had (or not at all) until then.
  function renditionOf(source, p, want) {
    const size = renditionSize(p, want);
    if (!p.vector && size[0] === p.size[0] && size[1] === p.size[1]) return p.img;
    if (p.made[0] === size[0] && p.made[1] === size[1]) return p.rendition;
    if (p.vector) {
      const drawing = document.createElement('canvas');
      drawing.width = size[0], drawing.height = size[1];
      drawing.getContext('2d').drawImage(p.img, 0, 0, size[0], size[1]);
      p.rendition = drawing, p.made = size;
      return drawing;
    }
    if (!p.making) {
      p.making = true;
      createImageBitmap(p.bytes, { resizeWidth: size[0], resizeHeight: size[1], resizeQuality: 'high' }).then((bitmap) => {
        if (p.rendition) p.rendition.close();
        p.rendition = bitmap, p.made = size, p.making = false;
        pictureArrived(source, p);
      }, () => { p.making = false; });
    }
    return p.rendition;
  }

  // ---- Sound: a channel per play, started as soon as its bytes are decoded.
  const sound = {
    context: null,
    buffers: new Map(),  // path -> { decoded: Promise of AudioBuffer, bytes }, the last used last
    keptBytes: 0,
    channels: new Map(), // channel -> { source, element }
    unlocked: false,
    restTimer: 0,
    audio() {
      if (!this.context) this.context = new AudioContext();
      return this.context;
    },
    // On the pupil's press: browsers let a page sound only after one.
    unlock() {
      this.unlocked = true;
      this.wake();
    },
    wake() {
      clearTimeout(this.restTimer);
      this.restTimer = 0;
      const c = this.audio();
      if (this.unlocked && c.state === 'suspended') c.resume().catch(() => {});
      this.restSoon();
    },
    restSoon() {
      if (this.channels.size > 0 || this.restTimer || !this.context) return;
      this.restTimer = setTimeout(() => {
        this.restTimer = 0;
        if (this.channels.size === 0 && this.context.state === 'running') this.context.suspend().catch(() => {});
      }, AUDIO_REST_MS);
    },
    buffer(path) {
      let kept = this.buffers.get(path);
      if (kept) {
        this.buffers.delete(path);
        this.buffers.set(path, kept);
        return kept.decoded;
      }
      kept = { bytes: 0 };
      kept.decoded = fetch(BOOK + path).then((r) => {
        if (!r.ok) throw new Error(`${path}: ${r.status}`);
        return r.arrayBuffer();
      }).then((bytes) => this.audio().decodeAudioData(bytes));
      kept.decoded.then((buffer) => {
        if (this.buffers.get(path) !== kept) return;
        kept.bytes = buffer.length * buffer.numberOfChannels * Float32Array.BYTES_PER_ELEMENT;
        this.keptBytes += kept.bytes;
        this.keepWithinBudget(path);
      }, () => this.forget(path, kept));
      this.buffers.set(path, kept);
      return kept.decoded;
    },
    forget(path, kept) {
      if (this.buffers.get(path) !== kept) return;
      this.buffers.delete(path);
      this.keptBytes -= kept.bytes;
    },
    // The sound just decoded stays even alone over the budget: it is about to be played.
    keepWithinBudget(newest) {
      for (const [path, kept] of this.buffers) {
        if (this.keptBytes <= KEPT_SOUND_BYTES || path === newest) break;
        if (kept.bytes > 0) this.forget(path, kept);  // one still decoding is on its way to be played
      }
    },
    ended(channel) {
      if (!this.channels.delete(channel)) return;
      mod._ebook_sound_ended(channel);
      this.restSoon();
      loop.wake();
    },
    play(channel, path) {
      this.wake();
      const ch = {};
      this.channels.set(channel, ch);
      if (!files.has(path)) {  // nothing to hear
        queueMicrotask(() => this.ended(channel));
        return;
      }
      const out = this.audio();
      if (files.get(path) > STREAM_BYTES) {
        ch.element = new Audio(BOOK + path);
        out.createMediaElementSource(ch.element).connect(out.destination);
        ch.element.onended = ch.element.onerror = () => this.ended(channel);
        ch.element.play().catch(() => this.ended(channel));
        return;
      }
      this.buffer(path).then((buffer) => {
        if (this.channels.get(channel) !== ch) return;  // stopped while it decoded
        ch.source = out.createBufferSource();
        ch.source.buffer = buffer;
        ch.source.ebookPath = path;  // names what is sounding, for a look from the developer tools
        ch.source.connect(out.destination);
        ch.source.onended = () => this.ended(channel);
        ch.source.start();
      }).catch(() => this.ended(channel));
    },
    stop(channel) {
      const ch = this.channels.get(channel);
      if (!ch) return;
      this.channels.delete(channel);
      if (ch.source) ch.source.onended = null, ch.source.stop();
      if (ch.element) ch.element.onended = null, ch.element.pause();
      this.restSoon();
    },
    stopAll() {
      for (const channel of [...this.channels.keys()]) this.stop(channel);
      this.restSoon();
    },
    // Fetched and decoded once the frame being drawn is on the screen: a preload is asked for while a
    // page is built, in the pupil's click, and each fetch takes from the frame that shows the page.
    preloads: [],
    preload(path) {
      if (!files.has(path) || files.get(path) > STREAM_BYTES) return;
      this.preloads.push(path);
      if (this.preloads.length === 1) {
        frameShown().then(() => {
          for (const p of this.preloads.splice(0)) this.buffer(p).catch(() => {});
        });
      }
    },
  };

  function clipTo(c, rects) {
    c.beginPath();
    for (const [x, y, w, h] of rects) c.rect(x, y, w, h);
    c.clip();
  }

  // ---- What the module calls.
  let paintTarget = 0;
  let stageBox = [0, 0, 0, 0];
  const clipToStage = () => {
    ctx.beginPath();
    ctx.rect(...stageBox);
    ctx.clip();
  };
  // Adds to the context's path a box (a rectangle with corners of radius r, or an ellipse) grown by
  // `grow` on every side (shrunk where it is negative), as the edges of its outline are; false when
  // nothing is left of it.
  function boxPath(kind, l, t, w, h, r, grow) {
    const gw = w + 2 * grow, gh = h + 2 * grow;
    if (gw <= 0 || gh <= 0) return false;
    if (kind === SHAPE.ellipse) ctx.ellipse(l + w / 2, t + h / 2, gw / 2, gh / 2, 0, 0, 2 * Math.PI);
    else if (r > 0 && r + grow > 0) ctx.roundRect(l - grow, t - grow, gw, gh, r + grow);
    else ctx.rect(l - grow, t - grow, gw, gh);
    return true;
  }

  const KEPT_PAINTS = 16;
  const recentPaints = [];  // the boxes of the page canvas's last paints, for a look from the developer tools
  const page = {
    beginPaint(target, w, h, rects, n, stage) {
      const H = numbers();
      ctx = contexts[target];
      paintTarget = target;
      if (target !== 0 && (ctx.canvas.width !== w || ctx.canvas.height !== h)) ctx.canvas.width = w, ctx.canvas.height = h;
      clipRects = [];
      for (let i = 0; i < n; ++i) clipRects.push([H[rects + 4 * i], H[rects + 4 * i + 1], H[rects + 4 * i + 2], H[rects + 4 * i + 3]]);
      if (target === 0) {
        recentPaints.push(clipRects);
        if (recentPaints.length > KEPT_PAINTS) recentPaints.shift();
      }
      fit = [H[stage + 4], H[stage + 5], H[stage + 6]];
      ctx.save();
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      clipTo(ctx, clipRects);
      // The margins black and the stage white, each only where it shows: a fill of the whole canvas
      // is a good part of what a page turn costs the browser.
      const [sx, sy, sw, sh] = [H[stage], H[stage + 1], H[stage + 2], H[stage + 3]];
      if (!clipRects.every(([x, y, cw, ch]) => x >= sx && y >= sy && x + cw <= sx + sw && y + ch <= sy + sh)) {
        ctx.fillStyle = '#000';
        ctx.fillRect(0, 0, w, h);
      }
      stageBox = [sx, sy, sw, sh];
      clipToStage();
      if (!H[stage + 7]) {
        ctx.fillStyle = '#fff';
        ctx.fillRect(0, 0, w, h);
      }
    },
    clipPaint(rects, n) {
      const H = numbers();
      clipRects = [];
      for (let i = 0; i < n; ++i) clipRects.push([H[rects + 4 * i], H[rects + 4 * i + 1], H[rects + 4 * i + 2], H[rects + 4 * i + 3]]);
      ctx.restore();
      ctx.save();
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      clipTo(ctx, clipRects);
      clipToStage();
    },
    endPaint() {
      ctx.restore();
      if (paintTarget === 2) {
        // Taking a picture of the canvas rasterises what was drawn on it, glyphs and all, at once.
        createImageBitmap(aheadCanvas).then((b) => b.close(), () => {});
      }
    },
    // A group's layer: as large as its canvas, cleared where the group may paint, clipped as the canvas
    // is; laid on the canvas beneath at the group's opacity when the group ends.
    beginGroup(area) {
      const H = numbers();
      const box = [H[area], H[area + 1], H[area + 2], H[area + 3]];
      const below = ctx.canvas;
      const pool = layers[paintTarget];
      const depth = groups.length;
      if (!pool[depth]) pool[depth] = document.createElement('canvas').getContext('2d');
      const layer = pool[depth];
      if (layer.canvas.width !== below.width || layer.canvas.height !== below.height)
        layer.canvas.width = below.width, layer.canvas.height = below.height;
      groups.push({ ctx, box });
      ctx = layer;
      ctx.save();
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      ctx.clearRect(box[0], box[1], box[2], box[3]);
      clipTo(ctx, clipRects);
    },
    endGroup(alpha) {
      const layer = ctx;
      layer.restore();
      const { ctx: under, box } = groups.pop();
      ctx = under;
      ctx.save();
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      ctx.globalAlpha = alpha;
      ctx.drawImage(layer.canvas, box[0], box[1], box[2], box[3], box[0], box[1], box[2], box[3]);
      ctx.restore();
    },
    // A stage-space transform, the stage's fit laid over it.
    setTransform(m) {
      const H = numbers();
      const [s, x, y] = fit;
      ctx.setTransform(s * H[m], s * H[m + 1], s * H[m + 2], s * H[m + 3], s * H[m + 4] + x, s * H[m + 5] + y);
      ctx.globalAlpha = H[m + 6];
      bright = H[m + 7];
    },
    shape(s, n) {
      const H = numbers();
      const kind = H[s], radius = H[s + 1], strokeWidth = H[s + 2];
      const fill = H[s + 3] ? colour(H, s + 4) : null, stroke = H[s + 8] ? colour(H, s + 9) : null;
      const p = s + 13, points = Math.floor((n - 13) / 2);  // x, y pairs from p on
      ctx.beginPath();
      if (kind === SHAPE.rect || kind === SHAPE.ellipse) {
        if (points < 2) return;
        const l = Math.min(H[p], H[p + 2]), t = Math.min(H[p + 1], H[p + 3]);
        const w = Math.abs(H[p + 2] - H[p]), h = Math.abs(H[p + 3] - H[p + 1]);
        if (kind === SHAPE.ellipse && (w <= 0 || h <= 0)) return;
        const r = kind === SHAPE.ellipse ? 0 : Math.min(radius, w / 2, h / 2);
        // An opaque box with an opaque outline is two fills: the outline's colour out to the outline's
        // outer edge, then the fill's colour within its inner edge. The pixels are the stroke's, and
        // the browser rasterises a stroke at more than twice a fill's cost. (An ellipse's outline is
        // no ellipse, so only a circle's is drawn so.)
        if (fill && stroke && strokeWidth > 0 && H[s + 7] === 1 && H[s + 12] === 1 && (kind === SHAPE.rect || w === h)) {
          ctx.fillStyle = stroke;
          boxPath(kind, l, t, w, h, r, strokeWidth / 2);
          ctx.fill();
          ctx.beginPath();
          if (!boxPath(kind, l, t, w, h, r, -strokeWidth / 2)) return;
          ctx.fillStyle = fill;
          ctx.fill();
          return;
        }
        boxPath(kind, l, t, w, h, r, 0);
      } else {
        if (points > 0) ctx.moveTo(H[p], H[p + 1]);
        for (let i = 1; i < points; ++i) ctx.lineTo(H[p + 2 * i], H[p + 2 * i + 1]);
        if (kind === SHAPE.polygon && points > 2) ctx.closePath();
      }
      if (fill && kind !== SHAPE.line) {
        ctx.fillStyle = fill;
        ctx.fill();
      }
      if (stroke && strokeWidth > 0) {
        const box = kind === SHAPE.rect || kind === SHAPE.ellipse;
        ctx.lineWidth = strokeWidth;
        ctx.lineJoin = box ? 'miter' : 'round';
        ctx.lineCap = box ? 'butt' : 'round';
        ctx.strokeStyle = stroke;
        ctx.stroke();
      }
    },
    text(value, family, t) {
      const H = numbers();
      const l = layoutOf(value, family, H[t], H[t + 1], H[t + 2], H[t + 3], H[t + 4]);
      const x = H[t + 5], y = H[t + 6], input = H[t + 7];
      const editing = H[t + 12], caret = H[t + 13], anchor = H[t + 14];
      const c = t + 15;
      ctx.font = cssFont(l.family, l.size, l.bold);
      if (input) {
        ctx.save();
        ctx.beginPath();
        ctx.rect(H[t + 8], H[t + 9], H[t + 10], H[t + 11]);
        if (H[c + 5]) ctx.fillStyle = colour(H, c + 6), ctx.fill();
        if (H[c + 10]) ctx.strokeStyle = colour(H, c + 11), ctx.lineWidth = 1.5, ctx.stroke();
        ctx.clip();
      }
      const chars = [...value];
      const caretX = (k) => measuring.measureText(chars.slice(0, k).join('')).width;
      if (editing && caret !== anchor) {
        measuring.font = ctx.font;
        const a = caretX(Math.min(caret, anchor)), b = caretX(Math.max(caret, anchor));
        ctx.fillStyle = `rgba(${channel(0.55)},${channel(0.75)},${channel(1)},0.6)`;
        ctx.fillRect(x + a, y, b - a, l.height);
      }
      ctx.fillStyle = colour(H, c + 1);
      for (const line of l.lines) if (line.text) ctx.fillText(line.text, x + line.x, y + line.top + l.ascent);
      if (editing) {
        measuring.font = ctx.font;
        const cx = x + caretX(caret);
        ctx.strokeStyle = ctx.fillStyle;
        ctx.lineWidth = Math.max(1.5, l.size / 16);
        ctx.beginPath();
        ctx.moveTo(cx, y);
        ctx.lineTo(cx, y + l.height);
        ctx.stroke();
      }
      if (input) ctx.restore();
    },
    wantPicture: (source) => { picture(source); },
    // At its box, or at its own size where the box has none.
    image(source, box) {
      const H = numbers();
      const p = picture(source);
      if (!p.size) return 0;
      const w = H[box + 2] > 0 ? H[box + 2] : p.size[0], h = H[box + 3] > 0 ? H[box + 3] : p.size[1];
      const t = ctx.getTransform();
      const from = renditionOf(source, p, [Math.max(1, Math.ceil(w * Math.hypot(t.a, t.b))), Math.max(1, Math.ceil(h * Math.hypot(t.c, t.d)))]);
      if (!from) return 0;
      if (bright !== 1) ctx.filter = `brightness(${bright})`;
      ctx.drawImage(from, H[box], H[box + 1], w, h);
      if (bright !== 1) ctx.filter = 'none';
      p.drawnFrom = from === p.img ? p.size : p.made;
      return 1;
    },
    measureText(value, family, style, box) {
      const H = numbers();
      const l = layoutOf(value, family, H[style], H[style + 1], H[style + 2], H[style + 3], H[style + 4]);
      H[box] = l.left, H[box + 1] = 0, H[box + 2] = l.right, H[box + 3] = l.bottom;
    },
    play: (channel, path) => sound.play(channel, path),
    stop: (channel) => sound.stop(channel),
    stopAll: () => sound.stopAll(),
    preload: (path) => sound.preload(path),
    shotUrl: () => shotCanvas.toDataURL('image/png'),
  };

  // ---- The clock: an animation frame while something is due soon, a timer while it is further off,
  // nothing at all while nothing is due.
  const loop = {
    frameAsked: false,
    timer: 0,
    running: false,  // once the whole book is in
    stopped: false,
    wake() {
      if (this.frameAsked || !this.running || this.stopped) return;
      this.frameAsked = true;
      requestAnimationFrame(() => this.frame());
    },
    frame() {
      this.frameAsked = false;
      clearTimeout(this.timer);
      this.timer = 0;
      const due = mod._ebook_frame(performance.now(), canvas.width, canvas.height);
      applyRequests();
      if (due < 0) ahead.ask();
      if (due < 0 || this.stopped) return;
      if (due <= 16) this.wake();
      else this.timer = setTimeout(() => { this.timer = 0; this.wake(); }, due - 8);
    },
  };

  // The texts that next, back and the section tabs would bring are laid out while the page is idle,
  // after each input and once nothing is due, so that a turn measures none of them. Asked for once
  // at a time; it does nothing when those frames are the ones it laid out last. The work is done in
  // short slices of the browser's idle time, so that it never holds up a frame or an input for long.
  const ahead = {
    asked: false,
    done: false,
    ask() {
      if (this.asked || loop.stopped) return;
      this.asked = true;
      this.done = false;
      if (window.requestIdleCallback) requestIdleCallback((idle) => this.run(idle), { timeout: 1000 });
      else setTimeout(() => this.run(null), 50);
    },
    run(idle) {
      this.asked = false;
      if (loop.stopped) return;
      if (!mod._ebook_texts_ahead()) return this.finish();
      // The hidden canvas's pixels are made in a slice of their own (2 to 5 ms, by the canvas's size),
      // and kept until the texts ahead are all drawn.
      if (aheadCanvas.width !== canvas.width || aheadCanvas.height !== canvas.height) {
        aheadCanvas.width = canvas.width, aheadCanvas.height = canvas.height;
        contexts[2].fillRect(0, 0, 1, 1);
        return this.ask();
      }
      const slice = Math.min(AHEAD_SLICE_MS, idle ? idle.timeRemaining() / 2 : AHEAD_SLICE_MS);
      if (mod._ebook_lay_out_ahead(performance.now() + slice)) this.ask();
      else this.finish();
    },
    finish() {
      this.done = true;
      if (aheadCanvas.width !== 1 || aheadCanvas.height !== 1) aheadCanvas.width = aheadCanvas.height = 1;
    },
  };

  let fullScreenWanted = false;
  let shownCursor = '';
  function applyRequests() {
    const r = mod._ebook_requests();
    // Set only when it changes: the canvas's style is parsed each time it is set or read.
    const cursor = r & REQUEST.hand ? 'pointer' : 'default';
    if (cursor !== shownCursor) canvas.style.cursor = shownCursor = cursor;
    fullScreenWanted = (r & REQUEST.fullScreen) !== 0;
    if (r & REQUEST.typing) {
      if (document.activeElement !== keys) keys.focus({ preventScroll: true });
    } else if (document.activeElement === keys) {
      keys.blur();
    }
    if (r & REQUEST.quit) closeBook();
  }

  function closeBook() {
    loop.stopped = true;
    sound.stopAll();
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    document.getElementById('closed').hidden = false;
  }

  // A canvas given a size, even its own, is cleared.
  function fitCanvas() {
    const ratio = window.devicePixelRatio || 1;
    const width = Math.max(1, Math.round(window.innerWidth * ratio)), height = Math.max(1, Math.round(window.innerHeight * ratio));
    if (canvas.width !== width || canvas.height !== height) canvas.width = width, canvas.height = height;
    loop.wake();
  }

  // Input that comes before the book can take it (the first frame is painted before the module is in)
  // waits here, in order, and reaches the book as soon as it runs.
  const waiting = [];
  function whenRunning(give) {
    if (loop.running) give();
    else waiting.push(give);
  }

  function onPointer(e, phase) {
    if (!e.isPrimary || loop.stopped) return;
    if (phase === PHASE.down) {
      if (e.button !== 0) return;
      sound.unlock();
      // Full screen needs the pupil's gesture; the book asks for it from the start.
      if (fullScreenWanted && !document.fullscreenElement && document.documentElement.requestFullscreen)
        document.documentElement.requestFullscreen().catch(() => {});
      canvas.setPointerCapture(e.pointerId);
      e.preventDefault();
    }
    if (phase === PHASE.up && e.button !== 0 && e.type !== 'pointercancel') return;
    const ratio = canvas.width / canvas.clientWidth;
    const x = e.offsetX * ratio, y = e.offsetY * ratio;
    whenRunning(() => {
      if (phase === PHASE.move) sound.wake();
      mod._ebook_pointer(performance.now(), x, y, phase);
      // What a press or a release changes is drawn at once, in time for the browser's next frame, as
      // a change to the page's own elements would be; moves wait for the animation frame.
      if (phase === PHASE.move || phase === PHASE.leave) {
        applyRequests();
        loop.wake();
      } else {
        loop.frame();
        ahead.ask();
      }
    });
  }

  function withString(text, call) {
    const n = mod.lengthBytesUTF8(text) + 1;
    const p = mod._malloc(n);
    mod.stringToUTF8(text, p, n);
    try {
      return call(p);
    } finally {
      mod._free(p);
    }
  }

  // From the first frame on, whether the book runs yet or not.
  function listenAtOnce() {
    canvas.addEventListener('pointerdown', (e) => onPointer(e, PHASE.down));
    canvas.addEventListener('pointermove', (e) => onPointer(e, PHASE.move));
    canvas.addEventListener('pointerup', (e) => onPointer(e, PHASE.up));
    canvas.addEventListener('pointercancel', (e) => onPointer(e, PHASE.up));
    // A press on the canvas must not take the focus from the text box that receives the typing.
    canvas.addEventListener('mousedown', (e) => e.preventDefault());
    canvas.addEventListener('pointerleave', (e) => onPointer(e, PHASE.leave));
    window.addEventListener('keydown', (e) => {
      if (!(e.key in KEYS) || e.ctrlKey || e.metaKey || e.altKey) return;
      e.preventDefault();
      whenRunning(() => {
        mod._ebook_key(performance.now(), KEYS[e.key]);
        applyRequests();
        loop.wake();
        ahead.ask();
      });
    });
    window.addEventListener('resize', () => {
      fitCanvas();
      // A canvas given a new size is blank until it is painted again; before the book runs, its clock
      // stays at its first frame (the rest of its classes may not be read yet).
      if (loop.running) return;
      if (moduleFrameAt < 0) paintRecordedFrame();
      else mod._ebook_frame(moduleFrameAt, canvas.width, canvas.height);
    });
  }

  function listen() {
    keys.hidden = false;
    // A whole face fetched for a character outside the first part: texts are laid out again with it.
    document.fonts.addEventListener('loadingdone', () => {
      layouts.clear();
      fontMeasures.clear();
      mod._ebook_invalidate();
      loop.wake();
    });
    document.addEventListener('fullscreenchange', () => {
      if (!document.fullscreenElement) mod._ebook_key(performance.now(), -1);
    });
    keys.addEventListener('input', () => {
      const typed = keys.value;
      keys.value = '';
      if (typed) withString(typed, (p) => mod._ebook_text(performance.now(), p));
      applyRequests();
      loop.wake();
    });
  }

  function fileList(text) {
    const out = new Map();
    for (const line of text.split('\n')) {
      const space = line.indexOf(' ');
      if (space > 0) out.set(line.slice(space + 1), Number(line.slice(0, space)));
    }
    return out;
  }

  // A replay script against a fresh book with virtual time: what the replay tool prints. A script
  // error throws, its message the tool's error line and its `output` what was printed before it.
  function replay(script) {
    const code = withString(script, (p) => mod._ebook_replay(p));
    const out = mod.UTF8ToString(mod._ebook_replay_out());
    if (code !== 0) {
      const error = new Error(mod.UTF8ToString(mod._ebook_replay_err()).trim());
      error.output = out;
      throw error;
    }
    return out;
  }

  // The module instantiated from what the page's head compiled while it downloaded.
  function module() {
    let failed;
    const instantiated = new Promise((resolve, reject) => { failed = reject; });
    const made = createEbook({
      page,
      locateFile: (f) => f,
      instantiateWasm(imports, done) {
        window.ebookBoot.wasm.then((m) => WebAssembly.instantiate(m, imports)).then((i) => done(i, null), failed);
        return {};
      },
    });
    return Promise.race([made, instantiated]);
  }

  function withBytes(bytes, call) {
    const data = mod._malloc(bytes.byteLength);
    mod.HEAPU8.set(new Uint8Array(bytes), data);
    try {
      return call(data, bytes.byteLength);
    } finally {
      mod._free(data);
    }
  }

  // The first frame as the build recorded it from the module (record-first-frame.cjs): the calls the
  // module made to paint it and their numbers, painted by the same painter before the module is in.
  const firstFrame = JSON.parse(document.getElementById('first-frame')?.textContent || 'null');
  let moduleFrameAt = -1;  // the page's time of the module's first frame, once it has drawn it

  function paintRecordedFrame() {
    const [width, height] = firstFrame.stage;
    // The stage's fit on this canvas, as the module makes it (platform/FitTransform.hpp).
    const scale = Math.min(canvas.width / width, canvas.height / height);
    const x = Math.round((canvas.width - width * scale) / 2), y = Math.round((canvas.height - height * scale) / 2);
    const head = [0, 0, canvas.width, canvas.height, x, y, Math.round(width * scale), Math.round(height * scale), scale, x, y, 0];
    recorded = Float64Array.from([...head, ...firstFrame.numbers]);
    try {
      page.beginPaint(0, canvas.width, canvas.height, 0, 1, 4);
      for (const [call, at, n] of firstFrame.calls) (call === 'shape' ? page.shape : page.setTransform)(head.length + at, n);
      page.endPaint();
    } finally {
      recorded = null;
    }
  }

  function firstFrameDrawn() {
    window.ebook.firstFrame = performance.now();
    performance.mark('ebook-first-frame');
  }

  // Past the browser's next animation frame, which shows what was drawn before it; a moment in a tab
  // in the background, which has none.
  function frameShown() {
    return new Promise((resolve) => {
      requestAnimationFrame(() => setTimeout(resolve, 0));
      setTimeout(resolve, 100);
    });
  }

  // The module's script, fetched since the page's head asked for it.
  function moduleScript() {
    return new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = 'ebook-web.js';
      script.onload = resolve;
      script.onerror = () => reject(new Error('ebook-web.js cannot be loaded'));
      document.head.append(script);
    });
  }

  // The first frame comes from the classes the book's start makes (book.bin), read while the fonts may
  // still be coming, and is painted first from the build's recording of it where there is one; the
  // rest of the book is read right after, before the clock moves or any input reaches the book.
  async function start() {
    const boot = window.ebookBoot;
    const live = !new URLSearchParams(location.search).has('replay-only');
    if (live) {
      fitCanvas();
      listenAtOnce();
      if (firstFrame) {
        paintRecordedFrame();
        firstFrameDrawn();
      }
    }
    if (live && firstFrame) await frameShown();
    boot.shown();
    await moduleScript();
    const [m, bytes, list] = await Promise.all([module(), boot.book, boot.files]);
    performance.mark('ebook-arrived');
    mod = m;
    files = fileList(list);
    const ok = withBytes(bytes, (data, n) => withString(list, (p) => mod._ebook_load(data, n, p)));
    if (!ok) throw new Error('the book cannot be read (book/book.bin)');
    performance.mark('ebook-read');
    await boot.fonts;
    performance.mark('ebook-fonts');
    if (live) {
      mod._ebook_start();
      performance.mark('ebook-started');
      fitCanvas();
      moduleFrameAt = performance.now();
      mod._ebook_frame(moduleFrameAt, canvas.width, canvas.height);
      performance.mark('ebook-module-frame');
      if (!firstFrame) {
        firstFrameDrawn();
        // The browser shows the frame before the rest is read.
        await frameShown();
      }
    }
    const rest = await boot.rest;
    if (!withBytes(rest, (data, n) => mod._ebook_load_rest(data, n))) throw new Error('the book cannot be read (book/book-rest.bin)');
    window.ebookReplay = replay;
    if (!live) return;
    listen();
    loop.running = true;
    performance.mark('ebook-running');
    for (const give of waiting.splice(0)) give();
    loop.frame();
  }

  window.ebook = {
    firstFrame: 0,
    // The answer to `state PATH`, `has PATH` or `find CLASS` about the running book.
    query: (line) => withString(line, (p) => mod.UTF8ToString(mod._ebook_query(p))),
    // Where the centre of the node at `path` is in the page, in CSS pixels; null when there is none.
    pointOf(path) {
      const xy = mod._malloc(16);
      try {
        if (!withString(path, (p) => mod._ebook_point_of(p, xy))) return null;
        const ratio = canvas.clientWidth / canvas.width;
        return { x: mod.HEAPF64[xy >> 3] * ratio, y: mod.HEAPF64[(xy >> 3) + 1] * ratio };
      } finally {
        mod._free(xy);
      }
    },
    liveChannels: () => sound.channels.size,
    // Whether the texts ahead of what is shown are all laid out and drawn ahead.
    laidOutAhead: () => ahead.done,
    // The boxes painted by each of the canvas's last paints, oldest first: [x, y, width, height] in canvas pixels.
    recentPaints: () => recentPaints.map((rects) => rects.map((r) => [...r])),
    // The size in pixels of what the picture is drawn from (its own size, or its rendition's); null
    // before it is drawn.
    pictureRendition(source) {
      const p = pictures.get(source);
      return p && p.drawnFrom ? [...p.drawnFrom] : null;
    },
    // The module's memory, which holds all of the book's own state.
    wasmBytes: () => mod.HEAPU8.length,
  };
  window.ebook.ready = start().catch((e) => {
    const failed = document.getElementById('failed');
    failed.textContent = `The book could not be opened: ${e.message}`;
    failed.hidden = false;
    throw e;
  });
})();
