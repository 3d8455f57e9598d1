// The browser build in Debian's Chromium, emulating a phone held sideways (touch, a device pixel
// ratio of 3): the first launch by touch, driving by two fingers at once, the store across a
// reload, every scenario in the page against the native runner, and the pictures of the menu and
// the city. Run by scripts/test.sh after the web and release builds:
//   node --test tests/web/
// CITYDRIVE_SHOTS=DIR keeps the pictures there.
"use strict";
const { test, before, after } = require("node:test");
const assert = require("node:assert/strict");
const { execFile } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { chromium } = require("playwright-core");
const { serve } = require("../../app/web/serve.js");

const root = path.resolve(__dirname, "../..");
const web = path.join(root, "build/web");
const native = path.join(root, "build/release/app/citydrive");
const phone = { viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

let server, base, browser, served;

function chromiumPath() {
  if (process.env.CITYDRIVE_CHROMIUM) return process.env.CITYDRIVE_CHROMIUM;
  for (const dir of (process.env.PATH || "").split(":")) {
    const p = path.join(dir, "chromium");
    if (fs.existsSync(p)) return p;
  }
  return "/usr/bin/chromium";
}

before(async () => {
  assert.ok(fs.existsSync(path.join(web, "citydrive.html")), "build the page first: cmake --preset web && cmake --build --preset web");
  served = fs.mkdtempSync(path.join(os.tmpdir(), "citydrive-web-"));
  server = await serve(web, { mounts: { "/scenarios/": path.join(root, "scenarios"), "/tests/web/": __dirname,
                                        "/run/": served } });
  base = `http://127.0.0.1:${server.address().port}/`;
  browser = await chromium.launch({
    executablePath: chromiumPath(),
    args: ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--disable-background-networking",
           "--disable-component-update", "--disable-sync", "--no-first-run"],
  });
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
  if (served) fs.rmSync(served, { recursive: true, force: true });
});

/// A phone of its own (its own storage). Nothing leaves this machine: a link the game opens gets a
/// stand-in page here.
async function newPhone() {
  const ctx = await browser.newContext(phone);
  await ctx.route((url) => url.hostname !== "127.0.0.1", (route) =>
    route.fulfill({ status: 200, contentType: "text/html", body: "<title>link</title>" }));
  return ctx;
}

/// A page of the game, with its console kept.
async function open(query = "", context = null) {
  const ctx = context || (await newPhone());
  const page = await ctx.newPage();
  const lines = [];
  page.on("console", (m) => lines.push(m.text()));
  page.on("pageerror", (e) => lines.push("page error: " + e.message));
  await page.goto(base + "citydrive.html" + query);
  return { ctx, page, lines };
}

async function waitFor(page, what, check, seconds = 60) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) throw new Error("timed out waiting for " + what);
    await page.waitForTimeout(100);
  }
}

const ready = (page) => page.evaluate(() => typeof Module !== "undefined" && Module.calledRun === true && !!Module._citydrive_scene);
const scene = (page) => page.evaluate(() => Module.UTF8ToString(Module._citydrive_scene()));
async function element(page, name) {
  const text = await page.evaluate((n) => Module.ccall("citydrive_element", "string", ["string"], [n]), name);
  if (!text) return null;
  const [x, y, w, h] = text.split(" ").map(Number);
  return { x, y, w, h, cx: x + w / 2, cy: y + h / 2 };
}
async function walker(page) {
  const text = await page.evaluate(() => Module.UTF8ToString(Module._citydrive_walker()));
  if (!text) return null;
  const [x, z] = text.split(" ").map(Number);
  return { x, z };
}
async function driven(page) {
  const text = await page.evaluate(() => Module.UTF8ToString(Module._citydrive_driven()));
  if (!text) return null;
  const [x, z, heading] = text.split(" ").map(Number);
  return { x, z, heading };
}

// Fingers through the browser's own touch input, each with its id, as a phone sends them.
async function fingers(page) {
  const cdp = await page.context().newCDPSession(page);
  const down = new Map();
  const send = (type) =>
    cdp.send("Input.dispatchTouchEvent", {
      type,
      touchPoints: [...down.entries()].map(([id, p]) => ({ x: p.x, y: p.y, id, radiusX: 4, radiusY: 4, force: 1 })),
    });
  return {
    // The points listed are the ones down after the event; Chrome sends one event per change.
    async press(id, x, y) {
      down.set(id, { x, y });
      await send("touchStart");
    },
    async move(id, x, y) {
      down.set(id, { x, y });
      await send("touchMove");
    },
    async release(id) {
      down.delete(id);
      await send("touchEnd");
    },
  };
}

async function tap(page, name) {
  const r = await waitFor(page, name + " on the screen", () => element(page, name));
  await page.touchscreen.tap(r.cx, r.cy);
  return r;
}

/// Closes the full-screen test ads that show, by their × as a player does.
async function closeAds(page, seconds = 20) {
  const end = Date.now() + seconds * 1000;
  while (Date.now() < end) {
    const text = await page.evaluate(() => Module.UTF8ToString(Module._citydrive_ad_close()));
    if (!text) return;
    const [x, y, w, h] = text.split(" ").map(Number);
    await page.touchscreen.tap(x + w / 2, y + h / 2);
    await page.waitForTimeout(500);
  }
  throw new Error("a full-screen ad stayed up");
}

async function shot(page, name) {
  const dir = process.env.CITYDRIVE_SHOTS;
  if (!dir) return;
  fs.mkdirSync(dir, { recursive: true });
  await page.screenshot({ path: path.join(dir, name) });
}

test("the first launch by touch: ACCEPT on the consent panel reaches the main menu", async () => {
  const { ctx, page, lines } = await open();
  try {
    await waitFor(page, "the game to start", () => ready(page));
    assert.equal(await scene(page), "Launch");
    // A link opens in a new tab and leaves the game where it was.
    const [tab] = await Promise.all([ctx.waitForEvent("page", { timeout: 10000 }), tap(page, "PrivacyPolicyButton")]);
    assert.match(tab.url(), /privacy-policy/);
    await tab.close();
    assert.equal(await scene(page), "Launch");
    const accept = await tap(page, "AcceptButton");
    assert.ok(accept.w > 50 && accept.h > 20, "ACCEPT is a finger's size: " + JSON.stringify(accept));
    await waitFor(page, "the main menu", async () => (await scene(page)) === "mainmenu", 30);
    await page.waitForTimeout(1500);
    // The app-open ads held back while the consent waited show now; the player closes them.
    await closeAds(page);
    await waitFor(page, "the menu's PLAY", () => element(page, "PlayButton"), 10);
    await shot(page, "menu.png");
    // Turned upright and back: the canvas follows at the device's pixel ratio, and the menu is laid
    // out for the new shape (its PLAY button inside the page).
    for (const [w, h] of [[390, 844], [844, 390]]) {
      await page.setViewportSize({ width: w, height: h });
      await waitFor(page, `the canvas at ${w}x${h}`, () =>
        page.evaluate(([w, h]) => Module.canvas.width === w * 3 && Module.canvas.height === h * 3, [w, h]), 10);
      const play = await waitFor(page, "PLAY laid out again", async () => {
        const r = await element(page, "PlayButton");
        return r && r.x >= 0 && r.x + r.w <= w && r.y >= 0 && r.y + r.h <= h ? r : null;
      }, 10);
      assert.ok(play.w > 0);
    }
    assert.deepEqual(lines.filter((l) => l.startsWith("page error")), []);

    // The answer was a committed write, kept on the device: the next start skips the consent panel.
    await waitFor(page, "the store's copy", () => page.evaluate(() => Module.citydriveStore.synced > 0));
    await page.reload();
    await waitFor(page, "the game to start again", () => ready(page));
    await waitFor(page, "the main menu without a touch", async () => (await scene(page)) === "mainmenu", 30);
    assert.ok(!lines.some((l) => l.startsWith("page error")));
  } finally {
    await ctx.close();
  }
});

test("with a mouse, as in the window: a click on ACCEPT reaches the main menu", async () => {
  const ctx = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  try {
    const { page, lines } = await open("", ctx);
    await waitFor(page, "the game to start", () => ready(page));
    const accept = await waitFor(page, "ACCEPT", () => element(page, "AcceptButton"));
    await page.mouse.click(accept.cx, accept.cy);
    await waitFor(page, "the main menu", async () => (await scene(page)) === "mainmenu", 30);
    assert.deepEqual(lines.filter((l) => l.startsWith("page error")), []);
  } finally {
    await ctx.close();
  }
});

test("the store keeps a key written in one page load for the next", async () => {
  const ctx = await newPhone();
  try {
    let { page } = await open("?scenario=tests/web/write_key.scenario&fresh=1", ctx);
    await waitFor(page, "the write", async () => (await page.title()) === "1 passed, 0 failed");
    await waitFor(page, "the store's copy", () => page.evaluate(() => Module.citydriveStore.synced > 0));
    await page.close();
    ({ page } = await open("?scenario=tests/web/read_key.scenario", ctx));
    await waitFor(page, "the read", async () => / passed, /.test(await page.title()));
    assert.equal(await page.title(), "1 passed, 0 failed");
  } finally {
    await ctx.close();
  }
});

test("the remote configuration comes through the browser's fetch while the frames go on", async () => {
  fs.writeFileSync(path.join(served, "remote.json"), JSON.stringify({ someKey: "from the page's server" }));
  fs.writeFileSync(path.join(served, "settings.json"), JSON.stringify({
    remote_config: { source: base + "run/remote.json", latency: 0.1 },
  }));
  const { ctx, page, lines } = await open("?settings=run/settings.json&verbose=1");
  try {
    await waitFor(page, "the fetched value", () => lines.some((l) => l.includes("Fetched value for 'someKey': from the page's server")), 60);
    assert.ok(lines.includes("[info] Using remote configuration values."), lines.filter((l) => /remote/i.test(l)).join("\n"));
    assert.deepEqual(lines.filter((l) => /remote config:|page error/.test(l)), []);
  } finally {
    await ctx.close();
  }
});

test("a store that can't be opened gets the desktop's message on the page", async () => {
  const ctx = await newPhone();
  try {
    let { page } = await open("?scenario=tests/web/write_key.scenario&fresh=1", ctx);
    await waitFor(page, "the write", async () => / passed, /.test(await page.title()));
    // A folder where the store's file should be, kept in the browser's storage.
    await page.evaluate(() => new Promise((resolve, reject) => {
      for (const f of ["/data/prefs.db", "/data/prefs.db-wal", "/data/prefs.db-shm"])
        if (FS.analyzePath(f).exists) FS.unlink(f);
      FS.mkdir("/data/prefs.db");
      FS.syncfs(false, (err) => (err ? reject(err) : resolve()));
    }));
    await page.close();
    ({ page } = await open("", ctx));
    const text = await waitFor(page, "the message", () =>
      page.evaluate(() => { const m = document.getElementById("message"); return !m.hidden && m.textContent; }), 30);
    assert.match(text, /can't open the key-value store at \/data\/prefs\.db/);
  } finally {
    await ctx.close();
  }
});

/// A phone in the city on foot, its first visit and the consent behind it.
async function inTheCity() {
  const ctx = await newPhone();
  let { page } = await open("?scenario=tests/web/city_ready.scenario&fresh=1", ctx);
  await waitFor(page, "the set-up", async () => / passed, /.test(await page.title()));
  await waitFor(page, "the store's copy", () => page.evaluate(() => Module.citydriveStore.synced > 0));
  await page.close();
  let lines;
  ({ page, lines } = await open("?scene=OpenWorldGamePlay", ctx));
  await waitFor(page, "the city", async () => (await ready(page)) && (await scene(page)) === "OpenWorldGamePlay");
  await page.waitForTimeout(1000);
  return { ctx, page, lines };
}

const distance = (a, b) => Math.hypot(a.x - b.x, a.z - b.z);
const turn = (a, b) => Math.abs((((b.heading - a.heading) % 360) + 540) % 360 - 180);

test("on foot by touch: one thumb on the joystick walks while another taps GET IN", async () => {
  const { ctx, page, lines } = await inTheCity();
  try {
    assert.equal(await page.evaluate((n) => Module.ccall("citydrive_approach", "number", ["number"], [n]), 0), 1);
    const stick = await waitFor(page, "the joystick", async () => {
      const t = await page.evaluate(() => Module.UTF8ToString(Module._citydrive_joystick()));
      return t ? t.split(" ").map(Number) : null;
    }, 30);
    const getIn = await waitFor(page, "GET IN", () => element(page, "getInVehicle"), 30);
    // Left alone the player stands; pushed, the player walks (a short way: the door stays in reach).
    const start = await walker(page);
    await page.waitForTimeout(1000);
    const idle = distance(start, await walker(page));
    assert.ok(idle < 0.05, `the player stands still (${idle.toFixed(3)} m)`);
    const hand = await fingers(page);
    await hand.press(1, stick[0], stick[1]);
    await hand.move(1, stick[0], stick[1] - stick[2] * 0.4);
    await waitFor(page, "the walk", async () => distance(start, await walker(page)) > 0.25, 15);
    await hand.press(2, getIn.cx, getIn.cy);
    await hand.release(2);
    await hand.release(1);
    await waitFor(page, "the taxi", () => driven(page), 30);
    assert.deepEqual(lines.filter((l) => l.startsWith("page error")), []);
  } finally {
    await ctx.close();
  }
});

test("driving by touch: one finger on Gas drives the taxi on while a second on Right turns it", async () => {
  const { ctx, page, lines } = await inTheCity();
  try {
    assert.equal(await page.evaluate((n) => Module.ccall("citydrive_approach", "number", ["number"], [n]), 0), 1);
    await tap(page, "getInVehicle");
    await waitFor(page, "the taxi", () => driven(page), 30);
    // Getting in fades, and a full-screen ad may follow: the pedals show when the player can drive.
    const gas = await waitFor(page, "the Gas pedal", () => element(page, "Gas"), 30);
    await page.waitForTimeout(4000);
    await shot(page, "city.png");
    const hand = await fingers(page);
    const before = await driven(page);
    // Held as long as it takes on a busy machine: the game's clock runs with the frames it gets.
    await hand.press(1, gas.cx, gas.cy);
    const straight = await waitFor(page, "Gas alone to move the taxi 3 m", async () => {
      const now = await driven(page);
      return distance(before, now) > 3 ? now : null;
    }, 30);
    assert.ok(turn(before, straight) < 10, `Gas alone keeps the heading (${turn(before, straight).toFixed(1)} degrees)`);
    const right = await element(page, "Right");
    assert.ok(right, "the Right pad shows while driving");
    await hand.press(2, right.cx, right.cy);
    const turned = await waitFor(page, "Right with Gas held to turn the taxi 20 degrees", async () => {
      const now = await driven(page);
      return turn(straight, now) > 20 ? now : null;
    }, 30);
    await hand.release(2);
    await hand.release(1);
    assert.ok(distance(straight, turned) > 2, `the taxi kept going while it turned (${distance(straight, turned).toFixed(2)} m)`);
    await shot(page, "city-driving.png");
    // SHOT's picture is offered as a download.
    const [download] = await Promise.all([page.waitForEvent("download", { timeout: 15000 }), tap(page, "ScreenshotButton")]);
    assert.match(download.suggestedFilename(), /\.png$/);
    const picture = fs.readFileSync(await download.path());
    assert.equal(picture.subarray(1, 4).toString(), "PNG");
    assert.ok(picture.length > 10000, "the picture holds the city, not a flat frame");
    assert.deepEqual(lines.filter((l) => l.startsWith("page error")), []);
  } finally {
    await ctx.close();
  }
});

test("installable: the manifest names the game, its icons are drawn, and the page starts offline", async () => {
  const manifest = JSON.parse(fs.readFileSync(path.join(web, "manifest.webmanifest"), "utf8"));
  assert.equal(manifest.display, "fullscreen");
  assert.equal(manifest.orientation, "landscape");
  for (const icon of manifest.icons) {
    const png = fs.readFileSync(path.join(web, icon.src));
    const [w, h] = [png.readUInt32BE(16), png.readUInt32BE(20)];
    assert.equal(`${w}x${h}`, icon.sizes);
  }
  const ctx = await newPhone();
  try {
    let { page } = await open("", ctx);
    await waitFor(page, "the service worker", () =>
      page.evaluate(async () => (await navigator.serviceWorker.ready).active?.state === "activated"), 60);
    await waitFor(page, "the build in the cache", () =>
      page.evaluate(async () => (await (await caches.open("citydrive-build")).keys()).length >= 7), 60);
    await page.close();
    await ctx.setOffline(true);
    ({ page } = await open("", ctx));
    await waitFor(page, "the game to start offline", async () => (await ready(page)) && (await scene(page)) === "Launch", 60);
    assert.ok(await element(page, "AcceptButton"), "the consent panel shows offline");
  } finally {
    await ctx.close();
  }
});

function nativeClosingLine(file) {
  const db = path.join(os.tmpdir(), `citydrive-parity-${process.pid}-${path.basename(file)}.db`);
  return new Promise((resolve) => {
    execFile(native, ["--scenario", file, "--prefs", db, "--fresh", "--headless"], { timeout: 600000 }, (err, stdout) => {
      for (const f of [db, db + "-wal", db + "-shm"]) fs.rmSync(f, { force: true });
      const line = stdout.split("\n").reverse().find((l) => /^\d+ passed, \d+ failed/.test(l));
      resolve(line || "no closing line");
    });
  });
}

async function pageClosingLine(file) {
  const ctx = await newPhone();
  try {
    const { page, lines } = await open(`?scenario=scenarios/${encodeURIComponent(path.basename(file))}&fresh=1`, ctx);
    await waitFor(page, path.basename(file), async () => / passed, \d+ failed/.test(await page.title()), 600);
    return { line: await page.title(), lines };
  } finally {
    await ctx.close();
  }
}

test("every scenario passes in the page with the native runner's closing line", { timeout: 3600000 }, async () => {
  assert.ok(fs.existsSync(native), "build the native game first: cmake --build --preset release");
  const files = fs.readdirSync(path.join(root, "scenarios")).filter((f) => f.endsWith(".scenario")).sort();
  const only = process.env.CITYDRIVE_WEB_SCENARIOS;
  const chosen = only ? files.filter((f) => only.split(",").some((o) => f.includes(o))) : files;
  const failures = [];
  const queue = [...chosen];
  const workers = Array.from({ length: Number(process.env.CITYDRIVE_WEB_JOBS || 4) }, async () => {
    while (queue.length) {
      const f = queue.shift();
      const file = path.join(root, "scenarios", f);
      const [want, got] = await Promise.all([nativeClosingLine(file), pageClosingLine(file)]);
      if (got.line !== want || !/ 0 failed/.test(want)) {
        failures.push(`${f}: page "${got.line}", native "${want}"\n    ` +
                      got.lines.filter((l) => /fail|error|line \d+/i.test(l)).slice(0, 8).join("\n    "));
      }
    }
  });
  await Promise.all(workers);
  assert.deepEqual(failures, [], failures.join("\n"));
});
