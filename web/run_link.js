// Runs in the page's address. A link "#run=d.…" carries a run file packed with
// deflate, "#run=t.…" one as it stands, each in base64url: the page unpacks
// it for the program to replay, and says plainly why when it cannot. The
// "Share this run" button copies a link to every key taken so far.
"use strict";

(() => {
  const page = Module.page, state = page.state;
  const limit = 1 << 20;  // the largest run file the program reads
  const restartNote = "gizzard-run-fault";
  const faultBox = document.getElementById("fault");
  const sharedBox = document.getElementById("shared");
  const linkField = document.getElementById("link");
  const button = document.getElementById("share");
  // lines: the run so far, header first; frames: a hash of the picture shown
  // as each key went in; link: none, bad, playing or played.
  const run = state.run = { link: "none", lines: [], frames: [], replayed: 0, fault: "", shared: "", copied: false };
  page.runBytes = new Uint8Array(0);

  class Unplayable extends Error {}

  function fromBase64url(text) {
    if (!/^[A-Za-z0-9_-]*$/.test(text) || text.length % 4 === 1)
      throw new Unplayable("its run is not base64url text");
    const binary = atob(text.replace(/-/g, "+").replace(/_/g, "/") + "===".slice((text.length + 3) % 4));
    return Uint8Array.from(binary, (c) => c.charCodeAt(0));
  }

  function toBase64url(bytes) {
    let binary = "";
    for (const b of bytes) binary += String.fromCharCode(b);
    return btoa(binary).replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");
  }

  // All of a stream's bytes, or the first limit + 1 of them.
  async function drain(stream) {
    const reader = stream.getReader(), parts = [];
    let size = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      parts.push(value);
      size += value.length;
      if (size > limit) { reader.cancel().catch(() => {}); break; }
    }
    const out = new Uint8Array(Math.min(size, limit + 1));
    let at = 0;
    for (const p of parts) { out.set(p.subarray(0, out.length - at), at); at += Math.min(p.length, out.length - at); }
    return out;
  }

  async function unpack(bytes) {
    if (!window.DecompressionStream) throw new Unplayable("this browser cannot unpack a packed run");
    try {
      return await drain(new Blob([bytes]).stream().pipeThrough(new DecompressionStream("deflate-raw")));
    } catch (e) {
      throw new Unplayable("its run is damaged: it does not unpack");
    }
  }

  async function pack(bytes) {
    return drain(new Blob([bytes]).stream().pipeThrough(new CompressionStream("deflate-raw")));
  }

  function showFault(text) {
    run.fault = "This run link cannot be played: " + text;
    faultBox.hidden = false;
    faultBox.textContent = run.fault;
  }
  faultBox.addEventListener("click", () => { faultBox.hidden = true; });

  // The run file the address gives, as bytes; null for none.
  async function fromAddress() {
    const hash = location.hash;
    if (!hash.startsWith("#run=")) return null;
    const body = hash.slice(5);
    const kind = body.slice(0, 2), data = body.slice(2);
    if (kind === "t.") return fromBase64url(data);
    if (kind === "d.") return unpack(fromBase64url(data));
    throw new Unplayable("it is not a GIZZARD run link (#run=d.… or #run=t.…)");
  }

  // The fault that made the page start again, kept for one load; null for none.
  function remembered(text) {
    try {
      if (text !== null) return sessionStorage.setItem(restartNote, text);
      const kept = sessionStorage.getItem(restartNote);
      sessionStorage.removeItem(restartNote);
      return kept;
    } catch (e) {
      return null;  // no storage: the page starts again without the note
    }
  }

  const given = (async () => {
    const note = remembered(null);
    if (note !== null) {
      run.link = "bad";
      showFault(note);
    }
    try {
      const bytes = await fromAddress();
      if (!bytes) return -1;
      page.runBytes = bytes;
      return bytes.length;
    } catch (e) {
      run.link = "bad";
      showFault(e instanceof Unplayable ? e.message : "it cannot be read");
      return -1;
    }
  })();
  page.runLink = () => given;
  // The same once the page has it (as it mostly has when the program starts),
  // so that the program need not wait for it; -2 while it has not.
  let known = -2;
  given.then((size) => { known = size; });
  page.runLinkKnown = () => known;

  // FNV-1a of the colours of the picture shown.
  function frameHash() {
    const f = state.frame;
    if (!f) return 0;
    let h = 0x811c9dc5;
    for (const c of f.colours) h = Math.imul(h ^ c, 0x01000193);
    return (h >>> 0).toString(16);
  }

  page.runBegin = (header) => { run.lines = [header]; };
  page.runKey = (line, replayed) => {
    if (line) run.lines.push(line);
    run.frames.push(frameHash());
    if (replayed && ++run.replayed === run.keys) run.link = "played";
  };
  page.runPlaying = (keys) => { run.link = keys ? "playing" : "played"; run.keys = keys; };
  page.runFault = (line, reason, restart) => {
    const text = "line " + line + ": " + reason;
    if (!restart) {
      run.link = "bad";
      showFault(text);
      return;
    }
    // The replay has gone astray: the page starts again, from the title.
    remembered(text);
    location.replace(location.href.split("#")[0]);
  };

  // A link to this page that plays the run so far.
  async function link() {
    const bytes = new TextEncoder().encode(run.lines.join(""));
    let kind = "t.", data = bytes;
    if (window.CompressionStream) {
      kind = "d.";
      data = await pack(bytes);
    }
    return location.href.split("#")[0] + "#run=" + kind + toBase64url(data);
  }

  async function share() {
    const url = await link();
    run.shared = url;
    run.copied = false;
    try {
      await navigator.clipboard.writeText(url);
      run.copied = true;
      button.textContent = "Copied";
      setTimeout(() => { button.textContent = "Share"; }, 2000);
    } catch (e) {
      // No clipboard for this page: the link to copy by hand.
      linkField.value = url;
      sharedBox.hidden = false;
      linkField.focus();
      linkField.select();
    }
  }
  page.share = share;
  button.addEventListener("pointerdown", (e) => e.preventDefault());
  button.addEventListener("click", () => share());
  document.getElementById("shared-close").addEventListener("click", () => { sharedBox.hidden = true; });
})();
