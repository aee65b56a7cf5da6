// Saving the picture: the console's last frame as a PNG file of 640 by 480,
// each pixel twice as wide and as tall as the 4:3 window shows it, named as
// the window's screenshots are.
"use strict";

(() => {
  const page = Module.page, state = page.state;
  const width = 640, height = 480;
  state.saved = [];

  function stamp() {
    const d = new Date(), two = (n) => String(n).padStart(2, "0");
    return `${d.getFullYear()}-${two(d.getMonth() + 1)}-${two(d.getDate())}_` +
           `${two(d.getHours())}-${two(d.getMinutes())}-${two(d.getSeconds())}`;
  }

  page.save = () => {
    const f = state.frame;
    if (!f || !page.palette) return;
    const out = document.createElement("canvas");
    out.width = width;
    out.height = height;
    const context = out.getContext("2d");
    const image = context.createImageData(width, height);
    const d = image.data;
    for (let y = 0, i = 0; y < height; y++) {
      const row = Math.floor(y * f.height / height) * f.width;
      for (let x = 0; x < width; x++, i += 4) {
        const rgb = page.palette[f.colours[row + Math.floor(x * f.width / width)] & 15];
        d[i] = rgb >> 16 & 255;
        d[i + 1] = rgb >> 8 & 255;
        d[i + 2] = rgb & 255;
        d[i + 3] = 255;
      }
    }
    context.putImageData(image, 0, 0);
    const name = "gizzard_" + stamp() + ".png";
    out.toBlob((blob) => {
      const link = Object.assign(document.createElement("a"), { href: URL.createObjectURL(blob), download: name });
      document.body.append(link);
      link.click();
      link.remove();
      setTimeout(() => URL.revokeObjectURL(link.href), 60000);
      state.saved.push(name);
    }, "image/png");
  };
  document.getElementById("save").addEventListener("click", () => page.save());
})();
