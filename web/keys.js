// The touch keys: real buttons named by their key, each a key press through
// the same key rules as the keyboard's. A held key repeats as a held keyboard
// key does (after half a second, 30 times a second) until it is let go.
"use strict";

(() => {
  const page = Module.page;
  const panel = document.getElementById("keys");
  const delay = 500, every = 33;
  // Grid area, label, accessible name, KeyboardEvent code and key. The digits
  // are the keypad's, NUM LOCK on: the menus read them as digits, the walk as steps.
  const table = [
    ...[7, 8, 9, 4, 5, 6, 1, 2, 3, 0].map((d) => ["n" + d, "" + d, "" + d, "Numpad" + d, "" + d]),
    ..."qykshm".split("").map((l) => [l, l, l, "Key" + l.toUpperCase(), l]),
    ["sp", "Space", "Space", "Space", " "],
    ["en", "Enter", "Enter", "Enter", "Enter"],
    ["bs", "\u232B", "Backspace", "Backspace", "Backspace"],
  ];
  let held = null;

  function stop() {
    if (!held) return;
    clearTimeout(held.timer);
    clearInterval(held.timer);
    held.button.classList.remove("held");
    held = null;
  }

  function start(button, code, key) {
    stop();
    page.pressKey(code, key);
    button.classList.add("held");
    held = { button, timer: 0 };
    const mine = held;
    held.timer = setTimeout(() => {
      if (held === mine) mine.timer = setInterval(() => page.pressKey(code, key, true), every);
    }, delay);
  }

  for (const [area, label, name, code, key] of table) {
    const b = document.createElement("button");
    b.type = "button";
    b.className = "key";
    b.textContent = label;
    b.setAttribute("aria-label", name);
    b.style.gridArea = area;
    let byPointer = false;
    b.addEventListener("pointerdown", (e) => {
      e.preventDefault();  // the focus stays in the text field, the phone's keyboard up
      byPointer = true;
      b.setPointerCapture(e.pointerId);
      start(b, code, key);
    });
    for (const end of ["pointerup", "pointercancel", "lostpointercapture"])
      b.addEventListener(end, () => { if (held && held.button === b) stop(); });
    // A screen reader's activation is a click with no pointer press before it.
    b.addEventListener("click", () => {
      if (!byPointer) page.pressKey(code, key);
      byPointer = false;
    });
    panel.append(b);
  }
  document.getElementById("save").addEventListener("pointerdown", (e) => e.preventDefault());
  panel.addEventListener("contextmenu", (e) => e.preventDefault());
  addEventListener("blur", stop);
  document.addEventListener("visibilitychange", stop);
})();
