// Where the picture and the keys go: with a touch screen and no fine pointer
// (a phone, a tablet) the touch keys stand beside the 4:3 picture in landscape and below
// it in portrait, never over it; with a mouse only the save and share buttons
// do. The picture takes whole device pixels per console pixel where that
// keeps most of its size, and stays sharp (pixelated) otherwise.
"use strict";

(() => {
  const page = Module.page;
  const canvas = document.getElementById("screen");
  const keys = document.getElementById("keys");
  const fine = matchMedia("(any-pointer: fine)"), coarse = matchMedia("(any-pointer: coarse)");
  const gap = 6;        // between keys
  const between = 8;    // between the picture and the keys
  const least = 48;     // a key's side when the picture is sized (at least 44 CSS px)
  const most = 72;
  // The touch keys' grids: six wide below the picture, four wide beside it.
  const grids = {
    below: ["n7 n8 n9 q y k", "n4 n5 n6 s h m", "n1 n2 n3 bs en en", "n0 sp sp ty sv sh"],
    beside: ["n7 n8 n9 q", "n4 n5 n6 y", "n1 n2 n3 k", "n0 sp sp s", "bs en en h", "ty sv sh m"],
  };

  function px(v) { return v + "px"; }

  // The picture's width: whole multiples of 640 device pixels (every mode's
  // width divides it) when that keeps nine tenths of the room.
  function crisp(width) {
    const ratio = devicePixelRatio || 1;
    const whole = Math.floor(width * ratio / 640) * 640;
    return whole >= 0.9 * width * ratio ? whole / ratio : width;
  }

  function place() {
    const touch = coarse.matches && !fine.matches;
    document.body.classList.toggle("touch", touch);
    const w = innerWidth, h = innerHeight, edge = touch ? gap : 0;
    const cols = (rows) => rows[0].split(" ").length;
    const span = (n, size) => n * size + (n - 1) * gap;
    // Key grid sizes (columns, rows, cell width, cell height) for each side.
    const shape = (side) => touch ? [cols(grids[side]), grids[side].length, least, least] : [2, 1, 72, 44];
    const room = (side) => {
      const [c, r, kw, kh] = shape(side);
      return side === "below" ? Math.min(w - 2 * edge, (h - 2 * edge - between - span(r, kh)) * 4 / 3)
                              : Math.min(w - 2 * edge - between - span(c, kw), (h - 2 * edge) * 4 / 3);
    };
    const side = room("beside") > room("below") || (room("beside") === room("below") && w > h) ? "beside" : "below";
    const pw = Math.max(64, crisp(room(side))), ph = pw * 3 / 4;
    let [c, r, kw, kh] = shape(side);
    if (touch) {
      const across = side === "below" ? w - 2 * edge : w - 2 * edge - between - pw;
      const down = side === "below" ? h - 2 * edge - between - ph : h - 2 * edge;
      kw = kh = Math.floor(Math.min(most, (across - (c - 1) * gap) / c, (down - (r - 1) * gap) / r));
    }
    const gw = span(c, kw), gh = span(r, kh);
    let x, y, gx, gy;
    if (side === "below") {
      x = (w - pw) / 2;
      y = edge + (h - 2 * edge - between - gh - ph) / 2;
      gx = (w - gw) / 2;
      gy = h - edge - gh;
    } else {
      x = edge + (w - 2 * edge - between - gw - pw) / 2;
      y = (h - ph) / 2;
      gx = w - edge - gw;
      gy = (h - gh) / 2;
    }
    Object.assign(canvas.style, { left: px(x), top: px(y), width: px(pw), height: px(ph) });
    Object.assign(keys.style, {
      left: px(gx), top: px(gy),
      gridTemplateColumns: `repeat(${c}, ${px(kw)})`, gridTemplateRows: `repeat(${r}, ${px(kh)})`,
      gridTemplateAreas: touch ? grids[side].map((row) => `"${row}"`).join(" ") : '"sv sh"',
    });
    page.state.layout = { touch, side, key: Math.min(kw, kh) };
  }

  page.layout = place;
  addEventListener("resize", place);
  fine.addEventListener("change", place);
  coarse.addEventListener("change", place);
  place();
})();
