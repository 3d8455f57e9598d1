// web_bench: the browser build measured in Debian's Chromium (headless, WebGL 2 on SwiftShader)
// beside the native render_bench in the same run. Prints the time from the page's request to its
// first drawn frame, the bytes the page transferred, and ?bench=FRAMES at WIDTHxHEIGHT against
// render_bench at the same size, with their ratio. After the web and release builds:
//
//   node bench/web_bench.js [--frames 300] [--size 1280x720]
//
// render_bench needs a display: without $DISPLAY it runs under xvfb-run.
"use strict";
const { execFile } = require("node:child_process");
const fs = require("node:fs");
const path = require("node:path");
const root = path.resolve(__dirname, "..");
const { chromium } = require(path.join(root, "tests/web/node_modules/playwright-core"));
const { serve } = require(path.join(root, "app/web/serve.js"));

const args = process.argv.slice(2);
const opt = (name, fallback) => (args.includes(name) ? args[args.indexOf(name) + 1] : fallback);
const frames = Number(opt("--frames", 300));
const [width, height] = opt("--size", "1280x720").split("x").map(Number);

function nativeBench() {
  const bin = path.join(root, "build/release/bench/render_bench");
  const cmd = process.env.DISPLAY ? [bin] : ["xvfb-run", "-a", "-s", `-screen 0 ${width}x${height}x24`, bin];
  return new Promise((resolve, reject) => {
    execFile(cmd[0], [...cmd.slice(1), "--frames", String(frames), "--size", `${width}x${height}`], { timeout: 600000 },
             (err, stdout) => {
               const m = /([\d.]+) fps\s*$/.exec(stdout.trim());
               if (err || !m) reject(new Error("render_bench: " + (err ? err.message : stdout)));
               else resolve(Number(m[1]));
             });
  });
}

(async () => {
  const server = await serve(path.join(root, "build/web"));
  const base = `http://127.0.0.1:${server.address().port}/citydrive.html`;
  const browser = await chromium.launch({
    executablePath: process.env.CITYDRIVE_CHROMIUM || "/usr/bin/chromium",
    args: ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--disable-background-networking",
           "--disable-component-update", "--disable-sync", "--no-first-run"],
  });
  try {
    // A first visit: nothing cached.
    let ctx = await browser.newContext({ viewport: { width, height } });
    let page = await ctx.newPage();
    let bytes = 0;
    const cdp = await ctx.newCDPSession(page);
    await cdp.send("Network.enable");
    cdp.on("Network.loadingFinished", (e) => (bytes += e.encodedDataLength));
    await page.goto(base);
    await page.waitForFunction(() => typeof Module !== "undefined" && Module.citydriveFirstFrame > 0, null, { timeout: 120000 });
    const first = await page.evaluate(() => Module.citydriveFirstFrame);
    await page.waitForTimeout(500);
    console.log(`first frame: ${(first / 1000).toFixed(2)} s after the page's request`);
    console.log(`transferred: ${(bytes / 1e6).toFixed(2)} MB`);
    await ctx.close();

    ctx = await browser.newContext({ viewport: { width, height } });
    page = await ctx.newPage();
    await page.goto(`${base}?bench=${frames}`);
    await page.waitForFunction(() => / fps$|failed/.test(document.title), null, { timeout: 600000 });
    const title = await page.title();
    await ctx.close();
    const web = Number(/([\d.]+) fps/.exec(title)?.[1]);
    if (!web) throw new Error("the page's bench: " + title);
    const native = await nativeBench();
    console.log(`page ?bench=${frames} at ${width}x${height}: ${web.toFixed(1)} fps`);
    console.log(`native render_bench at ${width}x${height}: ${native.toFixed(1)} fps`);
    console.log(`page / native: ${(web / native).toFixed(2)}`);
  } finally {
    await browser.close();
    server.close();
  }
})().catch((e) => {
  console.error("web_bench: " + e.message);
  process.exit(1);
});
