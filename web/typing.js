// The text field: the phone's own keyboard, and a desktop's input methods,
// type into it. What it receives goes to the program as typed characters,
// composed text once it is committed; the field keeps nothing.
"use strict";

(() => {
  const page = Module.page;
  const field = document.getElementById("typing");
  const canvas = document.getElementById("screen");
  let composing = false;

  field.addEventListener("beforeinput", (e) => {
    if (composing || e.isComposing || e.inputType === "insertCompositionText") return;
    const text = e.data ?? (e.dataTransfer ? e.dataTransfer.getData("text/plain") : null);
    if (e.inputType === "insertLineBreak" || e.inputType === "insertParagraph") page.pressKey("Enter", "Enter");
    else if (e.inputType === "deleteContentBackward") page.pressKey("Backspace", "Backspace");
    else if (e.inputType.startsWith("insert") && text) page.type(text);
    else return;
    e.preventDefault();
  });
  // Where beforeinput could not be cancelled, what reached the field goes now.
  field.addEventListener("input", () => {
    if (composing || !field.value) return;
    page.type(field.value);
    field.value = "";
  });
  field.addEventListener("compositionstart", () => { composing = true; });
  field.addEventListener("compositionend", (e) => {
    composing = false;
    page.type(e.data || "");
    field.value = "";
  });

  // With a mouse and a keyboard the field holds the focus, unseen, so that
  // an input method has somewhere to compose.
  const desktop = () => !page.state.layout.touch;
  page.whenPainted(() => { if (desktop()) field.focus({ preventScroll: true }); });
  canvas.addEventListener("pointerdown", () => { if (desktop()) setTimeout(() => field.focus({ preventScroll: true })); });
})();
