// The text of the screen for assistive technology: each text row read back
// from the picture's 8 by 8 cells (glyph by glyph, in any mode), kept in an
// unseen mirror, and the rows that changed announced through a polite live
// region once the screen has been still for a moment.
"use strict";

(() => {
  const page = Module.page, state = page.state;
  const mirror = document.getElementById("mirror");
  const news = document.getElementById("news");
  const still = 300, longest = 1500;  // ms: quiet wanted before reading, and the most to wait for it
  const rows = 25;
  const lines = Array.from({ length: rows }, () => mirror.appendChild(document.createElement("div")));
  let patterns = null, said = [], timer = 0, since = 0;
  state.announcements = [];

  // Each glyph's eight rows of bits as a string; printable characters win
  // over control pictures with the same shape.
  function learn() {
    patterns = new Map();
    const order = [];
    for (let c = 33; c < 256; c++) if (c !== 127 && c !== 255) order.push(c);
    for (let c = 1; c < 33; c++) order.push(c);
    for (const c of order) {
      const key = String.fromCharCode(...page.glyphs.subarray(c * 8, c * 8 + 8));
      if (!patterns.has(key)) patterns.set(key, c);
    }
  }

  // The code shown in one cell: its pixels in two colours, one of them the
  // ink of a glyph; anything else (a drawing, a blank) reads as a blank.
  function cell(f, x0, y0, ground) {
    const c = f.colours, w = f.width, a = c[y0 * w + x0];
    let b = -1;
    const ink = new Array(8);
    for (let y = 0; y < 8; y++) {
      let bits = 0;
      for (let x = 0; x < 8; x++) {
        const v = c[(y0 + y) * w + x0 + x];
        if (v === a) bits |= 0x80 >> x;
        else if (b < 0) b = v;
        else if (v !== b) return 32;
      }
      ink[y] = bits;
    }
    if (b < 0) return 32;
    const asA = String.fromCharCode(...ink), asB = String.fromCharCode(...ink.map((v) => v ^ 255));
    const first = a === ground ? [asB, asA] : [asA, asB];
    for (const k of first) if (patterns.has(k)) return patterns.get(k);
    return 32;
  }

  function read(f) {
    const count = new Map();
    for (const v of f.colours) count.set(v, (count.get(v) || 0) + 1);
    const ground = [...count].sort((p, q) => q[1] - p[1])[0][0];
    const out = [];
    for (let r = 0; r < rows; r++) {
      let text = "";
      for (let col = 0; col < f.width / 8; col++) text += GIZZARD_CODE_PAGE[cell(f, col * 8, r * 8, ground)];
      out.push(text.replace(/[\s\u00A0]+$/, ""));
    }
    return out;
  }

  function update() {
    since = 0;
    if (!patterns) learn();
    const text = read(state.frame);
    text.forEach((t, i) => { if (lines[i].textContent !== t) lines[i].textContent = t; });
    // Rows of nothing but lines and blocks are decoration: in the mirror, not announced.
    const changed = text.filter((t, i) => t !== said[i] && /[^\s\u00A0\u2500-\u259F]/.test(t));
    said = text;
    if (!changed.length) return;
    news.replaceChildren(...changed.map((t) => Object.assign(document.createElement("div"), { textContent: t.trim() })));
    state.announcements.push(changed);
  }

  page.watchFrames(() => {
    const now = performance.now();
    if (!since) since = now;
    clearTimeout(timer);
    timer = setTimeout(update, Math.max(0, Math.min(still, since + longest - now)));
  });
})();
