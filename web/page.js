// The page side of GIZZARD: the canvas, the key queue and the speaker that
// the program's WebAssembly host drives, Module.page.state, which tells a test
// what the program is doing, and the offline copy's service worker.
"use strict";

var Module = (() => {
  // The program compiles while the rest of the page's script runs.
  const compiled = (WebAssembly.compileStreaming
    ? WebAssembly.compileStreaming(fetch("gizzard.wasm", { credentials: "same-origin" }))
    : Promise.reject(new Error("no streaming compile")))
    .catch(() => fetch("gizzard.wasm").then((r) => r.arrayBuffer()).then((b) => WebAssembly.compile(b)));
  const canvas = document.getElementById("screen");
  const context = canvas.getContext("2d", { alpha: false });
  const keys = [];
  let wake = null;
  let audio = null;
  let ourSuspend = false;
  let soundEnd = 0;
  let suspendTimer = 0;
  let muted = false;
  const channel = new MessageChannel();
  const soon = [];
  const frameWatchers = [];
  let painted = [];  // what waits for the first picture to be painted; null once it has
  channel.port1.onmessage = () => soon.shift()();

  const state = {
    screen: "", waiting: false, waits: 0, ended: false, status: -1, keysTaken: 0,
    keys: [], tones: [], frame: null, frames: 0, firstFrameMs: -1, firstWaitMs: -1,
    keyMs: -1, keyFrameMs: -1,  // the last keydown, and the first frame shown after it
    // The screen when the program last began to wait, and when it first
    // waited after the last key it was given (null until it has).
    waitFrame: null, frameAfterKey: null,
    get audio() { return audio ? audio.state : "none"; },
  };
  const shown = () => {
    if (state.keyMs >= 0 && state.keyFrameMs < 0) state.keyFrameMs = performance.now();
    state.frames++;
  };
  const remember = (list, item) => { list.push(item); if (list.length > 512) list.shift(); };
  let offline = () => {};  // registers the offline copy's worker, where there is one

  function wait(ms) {
    return new Promise((resolve) => {
      if (keys.length) return resolve();
      let timer = 0;
      const done = () => {
        if (wake === done) wake = null;
        clearTimeout(timer);
        resolve();
      };
      wake = done;
      if (ms > 0) timer = setTimeout(done, ms);
      else if (ms === 0) { soon.push(done); channel.port2.postMessage(0); }
    });
  }

  // Quiet audio still costs the machine: suspend it a second after the last tone.
  function suspendLater() {
    clearTimeout(suspendTimer);
    if (!audio) return;
    const left = soundEnd + 1 - audio.currentTime;
    if (left > 0) suspendTimer = setTimeout(suspendLater, left * 1000 + 50);
    else if (audio.state === "running") { ourSuspend = true; audio.suspend(); }
  }
  // "playback" buys the audio a deeper buffer in the sound server, which a
  // busy machine does not run dry in the middle of a tone.
  function ensureAudio() {
    if (!audio && window.AudioContext) {
      audio = new AudioContext({ latencyHint: "playback" });
      audio.onstatechange = () => { if (audio.state === "running") suspendLater(); };
    }
    return audio;
  }
  function resumeAudio() {
    if (!audio || audio.state !== "suspended") return;
    ourSuspend = false;
    audio.resume();
  }

  // One key event for the program, from the keyboard, a touch key or typed text.
  function press(event) {
    state.keyMs = performance.now();
    state.keyFrameMs = -1;
    if (!ourSuspend) resumeAudio();  // a key is what lets a page start its sound
    keys.push(event);
    if (wake) wake();
  }

  window.addEventListener("keydown", (e) => {
    if (e.key === "F12" || e.metaKey) return;
    if (e.target instanceof Element && e.target.closest(".note")) return;  // the link to copy is the page's
    // An input method or a dead key is composing: its text comes when it is done.
    if (e.isComposing || e.keyCode === 229 || e.key === "Process" || e.key === "Dead") return;
    e.preventDefault();
    if (e.key === "F9") {
      if (!e.repeat) page.save();
      return;
    }
    press({ code: e.code, key: e.key, ctrlKey: e.ctrlKey, altKey: e.altKey,
            altGraph: e.getModifierState("AltGraph"), repeat: e.repeat });
  });

  const page = {
    state,
    wait,
    takeKey: () => keys.shift(),
    // A key pressed with no modifier, from a touch key or the text field.
    pressKey: (code, key, repeat = false) =>
      press({ code, key, ctrlKey: false, altKey: false, altGraph: false, repeat }),
    // Typed text: each character as typed, with no key press of its own.
    type(text) {
      for (const c of text) press({ code: "", key: c, text: true });
    },
    save() {},  // save.js
    // fn(frame) after each change of the console's picture (not the cursor's).
    watchFrames: (fn) => frameWatchers.push(fn),
    // fn() once the first picture has been painted and the keys are in the page.
    whenPainted: (fn) => (painted ? painted.push(fn) : fn()),
    glyphs: null,
    palette: null,
    setup(glyphs, palette) { page.glyphs = glyphs; page.palette = palette; },
    keyTaken(codes) {
      remember(state.keys, codes);
      state.keysTaken++;
      state.frameAfterKey = null;
    },
    show(rgba, colours, w, h, changed) {
      if (canvas.width !== w || canvas.height !== h) { canvas.width = w; canvas.height = h; }
      context.putImageData(new ImageData(new Uint8ClampedArray(rgba), w, h), 0, 0);
      state.frame = { width: w, height: h, colours: colours.slice() };
      if (state.firstFrameMs < 0) {
        state.firstFrameMs = performance.now();
        // After the frame this picture is painted in, the rest of the page.
        requestAnimationFrame(() => setTimeout(() => {
          document.getElementById("keys").classList.remove("later");
          const waiting = painted;
          painted = null;
          for (const fn of waiting) fn();
        }));
      }
      shown();
      if (changed) for (const fn of frameWatchers) fn(state.frame);
    },
    // Part of the picture alone (the cursor's cells), the rest as it was.
    showArea(rgba, x, y, w, h) {
      context.putImageData(new ImageData(new Uint8ClampedArray(rgba), w, h), x, y);
      shown();
    },
    setWaiting(on) {
      if (on) {
        if (!state.waits++) {
          state.firstWaitMs = performance.now();
          offline();
        }
        state.waitFrame = state.frame;
        if (!state.frameAfterKey) state.frameAfterKey = state.frame;
        ensureAudio();
      }
      state.waiting = on;
    },
    audioNow: () => (ensureAudio() ? audio.currentTime : 0),
    tone(start, hz, length) {
      remember(state.tones, { start, hz, length });
      if (!audio || muted) return;
      if (ourSuspend) resumeAudio();
      const osc = new OscillatorNode(audio, { type: "square", frequency: hz });
      const gain = new GainNode(audio, { gain: 0 });
      const ramp = Math.min(0.002, length / 2), level = 0.08;
      gain.gain.setValueAtTime(0, start);
      gain.gain.linearRampToValueAtTime(level, start + ramp);
      gain.gain.setValueAtTime(level, start + length - ramp);
      gain.gain.linearRampToValueAtTime(0, start + length);
      osc.connect(gain).connect(audio.destination);
      osc.start(start);
      osc.stop(start + length);
      soundEnd = Math.max(soundEnd, start + length);
      suspendLater();
    },
    toggleFullscreen() {
      if (document.fullscreenElement) document.exitFullscreen();
      else canvas.requestFullscreen().catch(() => {});
    },
    toggleMute() { muted = !muted; },
    ended(status) { state.ended = true; state.status = status; },
  };

  // The offline copy. A page that was already under an older build's worker
  // starts again under the new one while nothing has been typed yet. The
  // worker's fetches of every file wait for the title, which they would delay.
  if ("serviceWorker" in navigator && location.protocol.startsWith("http")) {
    const before = navigator.serviceWorker.controller;
    navigator.serviceWorker.addEventListener("controllerchange", () => {
      if (before && !state.keysTaken) location.reload();
    });
    offline = () => navigator.serviceWorker.register("sw.js").catch(() => {});
  }

  return {
    page,
    print: (t) => console.log(t),
    printErr: (t) => console.warn(t),
    onAbort: (what) => console.error("GIZZARD stopped: " + what),
    instantiateWasm(imports, done) {
      compiled.then((m) => WebAssembly.instantiate(m, imports)).then((instance) => done(instance))
        .catch((e) => console.error("GIZZARD stopped: " + e));
      return {};
    },
  };
})();
