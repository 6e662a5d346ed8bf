// Browser test of the web build: serves build/web/dist, opens it in Debian's Chromium
// through playwright-core and checks the page as a user meets it. Every piece of the app is
// built, so a check whose piece does not answer fails: nothing is skipped.
//
//   node tests/web/browser_test.mjs     (build first: scripts/build_web.sh)
//
// Screenshots go to build/web/screenshots/. The last line reads "N passed, N failed"; the
// exit code is 1 when anything failed. QV_SPEED_CHECKS=1 makes the speed targets checks too.
import { execFileSync, spawn } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const dist = path.join(root, "build/web/dist");
const shots = path.join(root, "build/web/screenshots");
const chromiumPath = process.env.QV_CHROMIUM || "/usr/bin/chromium";
const kSizeLimit = 1536 * 1024;
const kFirstFrameLimitMs = 500;
// A phone at pixel ratio 3, held upright as it is picked up: it renders at 1.625 (the scale
// comes from the screen in landscape), or at the largest scale, 2, when the address asks;
// either way its first clock frame comes within this.
const kPhoneFirstFrameLimitMs = 400;
const kPhone = { viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const kPhoneUpright = { ...kPhone, viewport: { width: 390, height: 844 } };
// Bytes on the wire (headers and compressed bodies, as the server counts them).
const kFirstVisitLimit = 500 * 1024;
const kRevisitLimit = 10 * 1024;
// Logical offsets of the seven mode buttons from the clock component (control bar layout).
const kBar = { alert: 291, seconds: 391, date: 491, hourFormat: 591, stopwatch: 691, timer: 791, analog: 891 };

let passed = 0, failed = 0;
function check(name, ok, detail = "") {
  if (ok) passed++;
  else failed++;
  console.log(`${ok ? "PASS" : "FAIL"} ${name}${detail ? ` (${detail})` : ""}`);
  return ok;
}
// Speed and cost targets are measured on every run and printed, but they fail the run only
// when QV_SPEED_CHECKS=1 (a benchmark run on a quiet machine): on a loaded or two-core
// machine a time says nothing about a fault.
const strictSpeed = process.env.QV_SPEED_CHECKS === "1";
function speed(name, ok, detail = "") {
  if (strictSpeed) return check(name, ok, detail);
  console.log(`${ok ? "SPEED ok" : "SPEED over"} ${name}${detail ? ` (${detail})` : ""}`);
  return ok;
}
function info(text) {
  console.log(`     ${text}`);
}

// The server, optionally on another folder; `sent` collects its "sent STATUS BYTES PATH" lines.
async function startServer(dir = dist) {
  const server = spawn(process.execPath, [path.join(root, "scripts/serve_web.mjs"), "--port", "0", "--host", "127.0.0.1", "--dir", dir, "--log"], {
    stdio: ["ignore", "pipe", "inherit"],
  });
  const sent = [];
  let rest = "";
  server.stdout.on("data", (chunk) => {
    const lines = (rest + chunk).split("\n");
    rest = lines.pop();
    for (const line of lines) {
      const m = /^sent (\d+) (\d+) (\S+)/.exec(line);
      if (m) sent.push({ status: +m[1], bytes: +m[2], path: m[3] });
    }
  });
  const url = await new Promise((resolve, reject) => {
    let seen = "";
    const timer = setTimeout(() => reject(new Error("the server printed no URL within 10 s")), 10000);
    server.stdout.on("data", (chunk) => {
      seen += chunk;
      const m = /Serving Quorvane at (\S+)/.exec(seen);
      if (m) {
        clearTimeout(timer);
        resolve(m[1]);
      }
    });
    server.on("exit", (code) => reject(new Error(`the server exited with ${code}`)));
  });
  return { server, url, sent };
}
const bytesSince = (sent, from) => sent.slice(from).reduce((n, r) => n + r.bytes, 0);

// Makes the page hidden or visible as far as the page's scripts can tell, and says so.
async function setVisibility(page, v) {
  await page.evaluate((value) => {
    Object.defineProperty(document, "visibilityState", { value, configurable: true });
    Object.defineProperty(document, "hidden", { value: value === "hidden", configurable: true });
    document.dispatchEvent(new Event("visibilitychange"));
  }, v);
}

// The wall clock's second, as the clock should show it, against the shown one: never behind
// by more than a frame's lateness, never more than 100 ms ahead.
function secondRight(shown, wallMs) {
  return [-50, 0, 100].some((d) => new Date(wallMs + d).getSeconds() === shown);
}

// Waits for the app's first presented frame and returns its test API's view of the page.
async function openApp(page, url) {
  page.setDefaultTimeout(15000);
  await page.goto(url);
  await page.waitForFunction(() => window.quorvane && window.quorvane.timings.firstFrame !== undefined);
}

const state = (page) => page.evaluate(() => window.quorvane.state());
const clockOf = (s) => s.components.find((c) => c.type === "MasterClock");
// The component standing exactly where a mode button of the bar belongs.
function barButton(s, offset) {
  const mc = clockOf(s);
  if (!mc) return undefined;
  return s.components.find((c) => c !== mc && Math.abs(c.x - (mc.x + offset)) < 0.5 && Math.abs(c.y - mc.y) < 0.5);
}
const barShown = (s) => Object.values(kBar).every((off) => barButton(s, off));
const barGone = (s) => Object.values(kBar).every((off) => !barButton(s, off));

async function waitForState(page, predicate, timeoutMs = 3000) {
  const end = Date.now() + timeoutMs;
  let s = await state(page);
  while (!predicate(s) && Date.now() < end) {
    await page.waitForTimeout(30);
    s = await state(page);
  }
  return predicate(s) ? s : null;
}

// A real click (pointer events through the page) on a logical point of the app.
async function tapLogical(page, x, y) {
  const p = await page.evaluate(([lx, ly]) => window.quorvane.toPage(lx, ly), [x, y]);
  await page.mouse.click(p.x, p.y);
}

// A point of the clock face away from every other control: where a release reaches the clock.
async function clockFacePoint(page) {
  return page.evaluate(() => {
    const q = window.quorvane;
    for (let dy = 0; dy <= 320; dy += 40) {
      for (const y of [360 - dy, 360 + dy]) {
        for (let dx = 0; dx <= 600; dx += 40) {
          for (const x of [640 - dx, 640 + dx]) if (q.hitTest(x, y) === "MasterClock") return { x, y };
        }
      }
    }
    return null;
  });
}

// Samples of the page's <canvas> against the app's framebuffer at the same logical points.
async function checkCanvasMatches(page, name) {
  const samples = await page.evaluate(() => {
    const c = document.getElementById("canvas");
    const ctx = c.getContext("2d");
    const out = [];
    for (const [x, y] of [[2, 2], [640, 360], [1277, 717], [320, 500], [960, 200], [100, 650], [450, 250]]) {
      const sx = Math.floor((x * c.width) / 1280), sy = Math.floor((y * c.height) / 720);
      // The app's pixel at the centre of the same canvas pixel.
      const lx = ((sx + 0.5) * 1280) / c.width, ly = ((sy + 0.5) * 720) / c.height;
      out.push({ x, y, page: Array.from(ctx.getImageData(sx, sy, 1, 1).data), app: window.quorvane.pixel(lx, ly) });
    }
    return out;
  });
  const mismatch = samples.find((p) => p.page.slice(0, 3).join() !== p.app.slice(0, 3).join());
  return check(name, !mismatch, mismatch ? `at ${mismatch.x},${mismatch.y}: page ${mismatch.page} app ${mismatch.app}` : `${samples.length} points`);
}

async function screenshot(page, name) {
  const file = path.join(shots, `${name}.png`);
  await page.screenshot({ path: file });
  info(`screenshot ${path.relative(root, file)}`);
}

async function main() {
  // --- sizes ---
  const size = (f) => fs.statSync(path.join(dist, f)).size;
  for (const f of ["index.html", "quorvane.js", "quorvane.wasm", "quorvane.data", "manifest.webmanifest", "icon.svg"]) {
    if (!fs.existsSync(path.join(dist, f))) {
      check(`build/web/dist has ${f}`, false, "run scripts/build_web.sh first");
      return;
    }
  }
  const codeBytes = size("quorvane.js") + size("quorvane.wasm");
  info(`quorvane.js ${size("quorvane.js")} B + quorvane.wasm ${size("quorvane.wasm")} B = ${codeBytes} B; quorvane.data ${size("quorvane.data")} B`);
  check("wasm + js under 1.5 MB", codeBytes < kSizeLimit, `${(codeBytes / 1024).toFixed(1)} KiB`);
  const manifest = JSON.parse(fs.readFileSync(path.join(dist, "manifest.webmanifest"), "utf8"));
  check("manifest: Quorvane, full screen, landscape, icons",
    manifest.name === "Quorvane" && manifest.display === "fullscreen" && manifest.orientation === "landscape" &&
      manifest.theme_color && manifest.icons?.length > 0);

  let chromium;
  try {
    ({ chromium } = await import("playwright-core"));
  } catch {
    check("playwright-core is installed", false, "run npm ci in the repository");
    return;
  }
  if (!fs.existsSync(chromiumPath)) {
    check(`Chromium at ${chromiumPath}`, false, "apt-get install chromium, or set QV_CHROMIUM");
    return;
  }
  fs.mkdirSync(shots, { recursive: true });
  const { server, url } = await startServer();
  info(`serving ${url}`);
  const browser = await chromium.launch({ executablePath: chromiumPath, headless: true });
  const pageErrors = [];
  const newPage = async (options = {}) => {
    const context = await browser.newContext({ viewport: { width: 1280, height: 720 }, ...options });
    const page = await context.newPage();
    page.on("pageerror", (e) => pageErrors.push(String(e)));
    page.on("console", (m) => {
      if (m.type() === "error") pageErrors.push(m.text());
    });
    return { context, page };
  };

  try {
    // --- served with the right types ---
    const wasmType = (await fetch(url + "quorvane.wasm", { method: "HEAD" })).headers.get("content-type");
    check("the server gives wasm as application/wasm", wasmType === "application/wasm", wasmType);

    // --- served compressed, with validators ---
    {
      const r = await fetch(url + "quorvane.wasm", { headers: { "Accept-Encoding": "br, gzip" } });
      const etag = r.headers.get("etag");
      await r.arrayBuffer();
      check("the wasm goes brotli-compressed with an ETag and Last-Modified",
        r.headers.get("content-encoding") === "br" && !!etag && !!r.headers.get("last-modified"),
        `${r.headers.get("content-encoding")}, ${etag}`);
      const again = await fetch(url + "quorvane.wasm", { headers: { "Accept-Encoding": "br, gzip", "If-None-Match": etag } });
      check("an unchanged file revalidates as 304", again.status === 304, `${again.status}`);
      const plain = await fetch(url + "quorvane.js", { headers: { "Accept-Encoding": "gzip" } });
      check("a browser without brotli gets gzip", plain.headers.get("content-encoding") === "gzip", plain.headers.get("content-encoding"));
    }

    // --- time to the first frame: the best of up to five fresh loads (a busy machine
    // slows one load, not five), on a desktop window and on a phone at pixel ratio 3 ---
    let hasClock = false;
    const firstFrame = async (options, limitMs, label, query = "") => {
      let best = null;
      let loads = 0;
      for (let attempt = 0; attempt < 5 && !(best && best.ms < limitMs); attempt++, loads++) {
        const { context, page } = await newPage(options);
        await openApp(page, url + query);
        await page.waitForTimeout(100);
        const t = await page.evaluate(() => ({ ...window.quorvane.timings, scale: window.quorvane.state().renderScale }));
        hasClock = hasClock || t.firstClockFrame !== undefined;
        const ms = t.firstClockFrame ?? t.firstFrame;
        if (best === null || ms < best.ms) best = { ms, t };
        await context.close();
      }
      const what = hasClock ? "first drawn clock frame" : "first drawn frame";
      info(`${label} (render scale ${best.t.scale}): navigation to main() ${best.t.mainStarted.toFixed(0)} ms` +
        (best.t.artBuilt !== undefined ? `, art built ${best.t.artBuilt.toFixed(0)} ms` : "") +
        `, app ready ${best.t.appReady.toFixed(0)} ms, first frame ${best.t.firstFrame.toFixed(0)} ms` +
        (best.t.firstClockFrame !== undefined ? `, first clock frame ${best.t.firstClockFrame.toFixed(0)} ms` : ""));
      speed(`${label}: navigation to the ${what} under ${limitMs} ms`, best.ms < limitMs, `${best.ms.toFixed(0)} ms, best of ${loads}`);
    };
    await firstFrame({}, kFirstFrameLimitMs, "1280 x 720 at pixel ratio 1");
    await firstFrame(kPhoneUpright, kPhoneFirstFrameLimitMs, "upright phone at pixel ratio 3");
    await firstFrame(kPhoneUpright, kPhoneFirstFrameLimitMs, "upright phone at pixel ratio 3, largest scale", "?scale=2");
    check("the first screen draws a MasterClock", hasClock);

    // --- the main page ---
    const { context, page } = await newPage();
    await openApp(page, url);
    let s = await state(page);
    // At once, while the page is young: the digits must be right within 1 s of navigation.
    let digits = null;
    if (clockOf(s)) {
      digits = await page.evaluate(async () => {
        const deadline = 1000;
        for (;;) {
          const st = window.quorvane.state();
          const d = new Date();
          const before = new Date(d.getTime() - 1000);
          const ok = [d, before].some((t) => st.fields.cF_hh === t.getHours() && st.fields.cF_mm === t.getMinutes());
          const at = performance.now();
          if (ok || at > deadline) return { ok: ok && at <= deadline, at, hh: st.fields.cF_hh, mm: st.fields.cF_mm, page: `${d.getHours()}:${d.getMinutes()}` };
          await new Promise((r) => setTimeout(r, 10));
        }
      });
      s = await state(page);
    }
    check("the first screen is main_room", s.screen === "main_room", s.screen);
    check("render scale 1 for a 1280 x 720 screen at pixel ratio 1", s.renderScale === 1 && s.pixelWidth === 1280 && s.pixelHeight === 720,
      `${s.renderScale}, ${s.pixelWidth} x ${s.pixelHeight}`);
    info(`language ${s.language}, region "${s.region}", art ${s.art ? "built" : "not in this build"}`);

    // The page's canvas shows exactly the framebuffer: the dirty rectangles reached it.
    await page.waitForTimeout(200);
    await checkCanvasMatches(page, "the page's canvas matches the app's framebuffer");

    // Frames follow the fixed step: about 60 a second, never more than are due. A still page
    // runs them in pairs and a wake may be late, so a few may be owed when counting starts.
    const f0 = await page.evaluate(() => ({ n: window.quorvane.state().framesRun, t: performance.now() }));
    await page.waitForTimeout(1000);
    const f1 = await page.evaluate(() => ({ n: window.quorvane.state().framesRun, t: performance.now() }));
    const due = ((f1.t - f0.t) * 60) / 1000;
    const ran = f1.n - f0.n;
    speed("frames are paced at 60 a second", ran <= due + 3 && ran >= due * 0.75, `${ran} frames in ${(f1.t - f0.t).toFixed(0)} ms, ${due.toFixed(1)} due`);

    // A MasterClock that never sets the current second has read no calendar.
    const mc = clockOf(s);
    check("main_room's MasterClock has read the calendar", mc && s.fields.jigum > 0, mc ? `jigum ${s.fields.jigum}` : "no MasterClock");
    check("clock digits show the current time within 1 s of load", digits && digits.ok,
      digits ? `cF_hh:cF_mm ${digits.hh}:${digits.mm}, page ${digits.page}, at ${digits.at.toFixed(0)} ms` : "no MasterClock");
    s = (await waitForState(page, barShown)) || (await state(page));
    check("the control bar is shown on opening", barShown(s));
    // The first screen's art comes first; the rest follows once the picture stands still.
    const artDone = await waitForState(page, (st) => st.artComplete, 3000);
    speed("the rest of the art is built within 3 s of the first frame", !!artDone,
      artDone ? `at ${(await page.evaluate(() => window.quorvane.timings.artComplete)).toFixed(0)} ms` : "");
    await screenshot(page, "main_room");

    // --- tap on the clock face: hide, then show ---
    const face = await clockFacePoint(page);
    if (check("a point of the clock face takes a tap", !!face)) {
      await tapLogical(page, face.x, face.y);
      const hidden = await waitForState(page, (st) => st.fields.button_react === 0 && barGone(st));
      check("a tap on the clock face hides the control bar", !!hidden);
      await screenshot(page, "main_room_bar_hidden");
      await tapLogical(page, face.x, face.y);
      const shown = await waitForState(page, (st) => st.fields.button_react === 1 && barShown(st));
      check("a second tap shows the control bar again", !!shown);
    }

    // --- every clock screen through its mode button ---
    const screens = [["seconds", "room_sec"], ["date", "room_monyoil"], ["stopwatch", "room_stopw"], ["timer", "room_timer"], ["analog", "room_analog"]];
    for (const [button, id] of screens) {
      const now = (await waitForState(page, barShown, 2000)) || (await state(page));
      const b = barButton(now, kBar[button]);
      if (!b) {
        check(`the ${button} button opens ${id}`, false, `no ${button} button on ${now.screen}`);
        continue;
      }
      const area = b.w > 0 ? { x: b.left + b.w / 2, y: b.top + b.h / 2 } : { x: b.x, y: b.y };
      await tapLogical(page, area.x, area.y);
      const there = await waitForState(page, (st) => st.screen === id);
      check(`the ${button} button opens ${id}`, !!there, there ? "" : `still on ${(await state(page)).screen}`);
      if (there) {
        await page.waitForTimeout(300);
        await screenshot(page, id);
      }
    }

    // --- going hidden is Home; a hidden page runs no frames ---
    const hideResult = await page.evaluate(async () => {
      const setVisibility = (v) => {
        Object.defineProperty(document, "visibilityState", { value: v, configurable: true });
        Object.defineProperty(document, "hidden", { value: v === "hidden", configurable: true });
        document.dispatchEvent(new Event("visibilitychange"));
      };
      setVisibility("hidden");
      const a = window.quorvane.state().framesRun;
      await new Promise((r) => setTimeout(r, 300));
      const b = window.quorvane.state().framesRun;
      setVisibility("visible");
      await new Promise((r) => setTimeout(r, 300));
      const c = window.quorvane.state().framesRun;
      return { a, b, c, files: window.quorvane.files() };
    });
    check("a hidden page runs no frames and resumes when shown", hideResult.b === hideResult.a && hideResult.c > hideResult.b,
      `${hideResult.a} -> ${hideResult.b} hidden -> ${hideResult.c} shown`);
    check("going hidden saves the suspension record (Home)", Object.keys(hideResult.files).includes("luxtime.ini"),
      Object.keys(hideResult.files).join(", "));
    await context.close();

    // --- a setting written in one load is read in the next ---
    {
      const { context: ctx, page: p } = await newPage();
      await openApp(p, url);
      const saved = await p.evaluate(() => window.quorvane.saveSetting("test_bgc_color", 255));
      if (check("the settings store saves a setting", saved)) {
        const files = await p.evaluate(() => window.quorvane.files());
        check("the setting is one localStorage entry per file", "global.test_bgc_color.ini" in files, Object.keys(files).join(", "));
        await p.reload();
        await p.waitForFunction(() => window.quorvane && window.quorvane.timings.firstFrame !== undefined);
        const st = await state(p);
        check("a setting saved in one page load is loaded in the next", st.fields.test_bgc_color === 255, `test_bgc_color ${st.fields.test_bgc_color}`);
        await p.waitForTimeout(200);
        const px = await p.evaluate(() => window.quorvane.pixel(3, 3));
        check("the loaded background colour is drawn", px[0] === 255 && px[1] === 0 && px[2] === 0, `pixel ${px}`);
      }
      await ctx.close();
    }

    // --- a phone: landscape at pixel ratio 3, touch, and the portrait notice ---
    {
      const { context: ctx, page: p } = await newPage(kPhone);
      await openApp(p, url);
      const st = await state(p);
      const pt = await p.evaluate(() => ({ ...window.quorvane.timings }));
      info(`phone at scale 1.625: art built ${pt.artBuilt?.toFixed(0) ?? "-"} ms, first frame ${pt.firstFrame.toFixed(0)} ms after navigation`);
      check("a 844 x 390 phone at pixel ratio 3 renders at scale 1.625", st.renderScale === 1.625, `scale ${st.renderScale}, ${st.pixelWidth} x ${st.pixelHeight}`);
      const box = st.box;
      check("the canvas is letterboxed into the viewport", Math.abs(box.h - 390) < 0.5 && Math.abs(box.x - (844 - box.w) / 2) < 0.5,
        `box ${box.x.toFixed(1)},${box.y.toFixed(1)} ${box.w.toFixed(1)} x ${box.h.toFixed(1)}`);
      await p.waitForTimeout(200);
      await checkCanvasMatches(p, "at scale 1.625 the page's canvas matches the framebuffer");
      const turnShown = await p.evaluate(() => getComputedStyle(document.getElementById("turn")).display !== "none");
      check("landscape shows no turn-sideways notice", !turnShown);
      await screenshot(p, "phone_landscape");
      const face = await clockFacePoint(p);
      if (check("a point of the phone's clock face takes a touch", !!face)) {
        const at = await p.evaluate(([x, y]) => window.quorvane.toPage(x, y), [face.x, face.y]);
        const before = st.fields.button_react;
        // A touch the system takes over (an edge swipe) is cancelled: it must not act as a tap.
        const cdp = await ctx.newCDPSession(p);
        await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x: at.x, y: at.y }] });
        await p.waitForTimeout(100);
        await cdp.send("Input.dispatchTouchEvent", { type: "touchCancel", touchPoints: [] });
        await p.waitForTimeout(300);
        const cancelled = await state(p);
        check("a cancelled touch is no tap", cancelled.fields.button_react === before, `button_react ${before} -> ${cancelled.fields.button_react}`);
        await p.touchscreen.tap(at.x, at.y);
        const after = await waitForState(p, (x) => x.fields.button_react !== before);
        check("a touch on the clock face reaches the app", !!after);
      }
      await p.setViewportSize({ width: 390, height: 844 });
      await p.waitForTimeout(200);
      const portrait = await p.evaluate(() => {
        const el = document.getElementById("turn");
        return { shown: getComputedStyle(el).display !== "none", text: el.textContent };
      });
      check("portrait on a phone asks to turn it sideways", portrait.shown && /sideways/.test(portrait.text));
      await screenshot(p, "phone_portrait");
      await ctx.close();
    }

    // --- the largest render scale: the heap grows, the presenting follows it ---
    {
      const { context: ctx, page: p } = await newPage();
      await openApp(p, url + "?scale=2");
      const st = await state(p);
      check("?scale=2 renders 2560 x 1440", st.renderScale === 2 && st.pixelWidth === 2560 && st.pixelHeight === 1440,
        `scale ${st.renderScale}, ${st.pixelWidth} x ${st.pixelHeight}`);
      await p.waitForTimeout(200);
      await checkCanvasMatches(p, "at scale 2 the page's canvas matches the framebuffer");
      await ctx.close();
    }

    // --- services reach the browser: store links, vibration, Web Audio ---
    {
      const { context: ctx, page: p } = await newPage();
      await ctx.addInitScript(() => {
        window.__calls = { vibrate: [], open: [] };
        navigator.vibrate = (pattern) => { window.__calls.vibrate.push(pattern); return true; };
        window.open = (...args) => { window.__calls.open.push(args); return null; };
      });
      await openApp(p, url);
      await p.evaluate(() => {
        window.quorvane.openStoreLink("market://details?id=com.example.quorvane");
        window.quorvane.openStoreLink("intent://nothing");
      });
      const opened = await p.evaluate(() => window.__calls.open);
      check("a store link opens its web page in a new tab, without opener",
        opened.length === 1 && opened[0][0] === "https://play.google.com/store/apps/details?id=com.example.quorvane" &&
          opened[0][1] === "_blank" && /noopener/.test(opened[0][2]), JSON.stringify(opened));
      // A saved picture (the lap list's) reaches the user as a download.
      const download = p.waitForEvent("download", { timeout: 3000 }).catch(() => null);
      const written = await p.evaluate(() => window.quorvane.saveScreenshot("Quorvane Lap_123.png"));
      const d = await download;
      let pngOk = false;
      if (d) {
        const file = path.join(shots, "download_" + d.suggestedFilename());
        await d.saveAs(file);
        pngOk = fs.readFileSync(file).subarray(0, 8).equals(Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]));
      }
      check("a saved screenshot arrives as a PNG download", written && d && d.suggestedFilename() === "Quorvane Lap_123.png" && pngOk,
        d ? d.suggestedFilename() : written ? "no download" : "not written");
      const calls = await p.evaluate(() => {
        window.quorvane.vibrate(1);
        window.quorvane.vibrate(-1);
        return window.__calls.vibrate;
      });
      check("a vibration effect plays its pulse pattern, and stops",
        calls.length === 2 && Array.isArray(calls[0]) && calls[0].length > 0 && calls[0].every((n) => n >= 0) && calls[1] === 0,
        JSON.stringify(calls).slice(0, 120));
      const before = await p.evaluate(() => window.quorvane.playSound(1));
      // The browser lets sound start only after a gesture: any press on the page.
      await p.mouse.click(2, 2);
      const after = await p.evaluate(() => window.quorvane.playSound(1));
      const timer = await p.evaluate(() => window.quorvane.playSound(2));
      check("sounds stay silent until the first touch, then play through Web Audio", !before && after && timer,
        `before ${before}, chime ${after}, timer ${timer}`);
      // A silent clock keeps no audio thread: the context sleeps once the sounds have ended,
      // and the next sound, with no touch of its own, wakes it and plays.
      const audioState = () => p.evaluate(() => window.quorvane.audioState());
      const waitState = async (want, ms) => {
        let st = await audioState();
        for (const end = Date.now() + ms; st !== want && Date.now() < end; st = await audioState()) await p.waitForTimeout(100);
        return st;
      };
      const asleep = await waitState("suspended", 15000);
      const again = await p.evaluate(() => window.quorvane.playSound(1));
      const woken = await waitState("running", 3000);
      const asleepAgain = await waitState("suspended", 15000);
      check("the audio context sleeps while no sound plays, and a later sound wakes it",
        asleep === "suspended" && again && woken === "running" && asleepAgain === "suspended",
        `after the sounds ${asleep}, next sound ${again} ${woken}, after it ${asleepAgain}`);
      await ctx.close();
    }

    // --- Escape is Back: the exit question in the browser's language, and Yes closes the app ---
    {
      const { context: ctx, page: p } = await newPage({ locale: "de-DE" });
      await openApp(p, url);
      const german = (() => {
        try {
          const m = /^app_exit\s*=\s*"?(.*?)"?\s*$/m.exec(fs.readFileSync(path.join(root, "data/lang/German.ini"), "utf8"));
          return m ? m[1] : null;
        } catch {
          return null;
        }
      })();
      const label = (k) => {
        try {
          const m = new RegExp(`^${k}\\s*=\\s*"?(.*?)"?\\s*$`, "m").exec(fs.readFileSync(path.join(root, "data/lang/German.ini"), "utf8"));
          return m ? m[1] : null;
        } catch {
          return null;
        }
      };
      const dialog = () => p.evaluate(() => {
        const d = document.getElementById("question");
        return { open: !!d && d.open, text: document.getElementById("question-text")?.textContent,
                 yes: document.getElementById("question-yes")?.textContent,
                 no: document.getElementById("question-no")?.textContent };
      });
      const waitOpen = async (open) => {
        for (let i = 0; i < 40; i++) {
          if ((await dialog()).open === open) return true;
          await p.waitForTimeout(50);
        }
        return false;
      };
      await p.keyboard.press("Escape");
      if (check("Escape asks a question in the page's dialog", await waitOpen(true))) {
        const q = await dialog();
        const st = await state(p);
        check("Escape asks the exit question", q.text === st.fields.app_exit, `"${q.text}"`);
        check("navigator.language de-DE gives language de, region de", st.language === "de" && st.region === "de", `${st.language} ${st.region}`);
        check("the question comes from the German language file in the data package", german !== null && q.text === german, `"${q.text}"`);
        check("the answers are the German file's", q.yes === label("app_yes") && q.no === label("app_no"), `${q.yes} / ${q.no}`);
        const f0 = st.framesRun;
        await p.waitForTimeout(400);
        const f1 = (await state(p)).framesRun;
        check("frames go on while the question is open", f1 - f0 >= 10, `${f1 - f0} frames in 400 ms`);
        await p.keyboard.press("Escape");
        check("Escape in the dialog answers No and closes it", await waitOpen(false));
        await p.waitForTimeout(200);
        const after = await state(p);
        check("No keeps the app running and asks nothing more", !after.ended && !(await dialog()).open);
        await p.keyboard.press("Escape");
        await waitOpen(true);
        await screenshot(p, "question");
        await p.click("#question-yes");
        const ended = await waitForState(p, (x) => x.ended, 2000);
        const closedShown = await p.evaluate(() => !document.getElementById("closed").hidden);
        check("Yes to the exit question closes the app", !!ended && closedShown);
        await screenshot(p, "closed");
      }
      await ctx.close();
    }

    // --- the screen stays awake after any number of hides and returns ---
    {
      const { context: ctx, page: p } = await newPage();
      // A wake lock as browsers keep one: granted only to a visible page, released (with a
      // "release" event) when the page hides.
      await ctx.addInitScript(() => {
        const held = new Set();
        const request = (type) => {
          if (document.visibilityState !== "visible") return Promise.reject(new DOMException("not visible", "NotAllowedError"));
          const lock = new EventTarget();
          lock.type = type;
          lock.released = false;
          lock.release = () => {
            if (!lock.released) {
              lock.released = true;
              held.delete(lock);
              lock.dispatchEvent(new Event("release"));
            }
            return Promise.resolve();
          };
          held.add(lock);
          return Promise.resolve(lock);
        };
        Object.defineProperty(navigator, "wakeLock", { value: { request }, configurable: true });
        document.addEventListener("visibilitychange", () => {
          if (document.visibilityState === "hidden") for (const lock of [...held]) lock.release();
        });
        window.__wakeLocksHeld = () => held.size;
      });
      await openApp(p, url);
      await p.waitForTimeout(100);
      const counts = [await p.evaluate(() => window.__wakeLocksHeld())];
      for (let i = 0; i < 3; i++) {
        await setVisibility(p, "hidden");
        await p.waitForTimeout(50);
        counts.push(await p.evaluate(() => window.__wakeLocksHeld()));
        await setVisibility(p, "visible");
        await p.waitForTimeout(100);
        counts.push(await p.evaluate(() => window.__wakeLocksHeld()));
      }
      check("the wake lock is held on load and after each of 3 hides and returns, none while hidden",
        counts.join() === "1,0,1,0,1,0,1", counts.join(" "));
      // A screen switch asks again; it must not pile up locks.
      const now = (await waitForState(p, barShown, 2000)) || (await state(p));
      const b = barButton(now, kBar.seconds);
      if (b) {
        await tapLogical(p, b.left + b.w / 2, b.top + b.h / 2);
        await waitForState(p, (st) => st.screen === "room_sec");
        await p.waitForTimeout(100);
      }
      const afterSwitch = await p.evaluate(() => window.__wakeLocksHeld());
      check("a screen switch keeps exactly one wake lock", !!b && afterSwitch === 1, `${afterSwitch}`);
      await ctx.close();
    }

    // --- throttled animation frames (an occluded window) still show the right second ---
    {
      const { context: ctx, page: p } = await newPage();
      // Once told, every animation frame waits a second, as for a window under another.
      await ctx.addInitScript(() => {
        const raf = window.requestAnimationFrame.bind(window);
        window.__throttle = false;
        window.__throttled = [];
        window.requestAnimationFrame = (cb) => {
          if (!window.__throttle) return raf(cb);
          return setTimeout(() => {
            cb(performance.now());
            const st = window.quorvane.state();
            window.__throttled.push({ at: Date.now(), ss: st.fields.cF_ss, screen: st.screen });
          }, 1000);
        };
      });
      await openApp(p, url);
      const now = (await waitForState(p, barShown, 2000)) || (await state(p));
      const b = barButton(now, kBar.seconds);
      if (b) await tapLogical(p, b.left + b.w / 2, b.top + b.h / 2);
      const there = await waitForState(p, (st) => st.screen === "room_sec");
      if (check("the seconds clock opens for the throttled-frames case", !!there)) {
        await p.waitForTimeout(1500);
        await p.evaluate(() => { window.__throttle = true; });
        const samples = [];
        for (let i = 0; i < 24; i++) {
          await p.waitForTimeout(250);
          samples.push(await p.evaluate(() => ({ at: Date.now(), ss: window.quorvane.state().fields.cF_ss })));
        }
        const frames = await p.evaluate(() => window.__throttled);
        const wrong = [...frames, ...samples].filter((f) => !secondRight(f.ss, f.at));
        check("with frames throttled to 1 Hz every frame that runs shows the right second",
          frames.length >= 4 && wrong.length === 0,
          `${frames.length} throttled frames, ${samples.length} samples, ${wrong.length} wrong` +
            (wrong.length ? `: shown ${wrong[0].ss} at ${new Date(wrong[0].at).toISOString().slice(17, 23)}` : ""));
      }
      await ctx.close();
    }

    // --- idle cost of the main clock on a phone at pixel ratio 3 ---
    {
      const { context: ctx, page: p } = await newPage(kPhone);
      await ctx.addInitScript(() => {
        window.__rafCalls = 0;
        const raf = window.requestAnimationFrame.bind(window);
        window.requestAnimationFrame = (cb) => raf((t) => { window.__rafCalls++; cb(t); });
      });
      await openApp(p, url);
      await p.waitForTimeout(1500);
      const cdp = await ctx.newCDPSession(p);
      await cdp.send("Performance.enable");
      const bcdp = await browser.newBrowserCDPSession();
      const metrics = async () => Object.fromEntries((await cdp.send("Performance.getMetrics")).metrics.map((m) => [m.name, m.value]));
      const processes = async () => (await bcdp.send("SystemInfo.getProcessInfo")).processInfo;
      const counters = () => p.evaluate(() => {
        const st = window.quorvane.state();
        return { raf: window.__rafCalls, wakes: st.wakes, idle: st.idleWakes, idleTimer: st.idleTimerWakes, presented: st.framesPresented, still: st.stillWakes, stillMs: st.stillWakeMs };
      });
      // Windows of 10 s, the best of up to three: a busy machine slows one, not three.
      const cpuOf = (list, type) => list.filter((x) => x.type === type).reduce((n, x) => n + x.cpuTime, 0);
      let best = null;
      for (let w = 0; w < 3 && !(best && best.main <= 1 && best.renderer <= 3); w++) {
        const m0 = await metrics(), p0 = await processes(), c0 = await counters(), t0 = Date.now();
        await p.waitForTimeout(10000);
        const m1 = await metrics(), p1 = await processes(), c1 = await counters(), t1 = Date.now();
        const span = (t1 - t0) / 1000;
        const pct = (v) => (100 * v) / span;
        const r = {
          span,
          main: pct(m1.TaskDuration - m0.TaskDuration),
          // Every renderer of the browser (this page's and any spare one): an upper bound.
          renderer: pct(cpuOf(p1, "renderer") - cpuOf(p0, "renderer")),
          gpu: pct(cpuOf(p1, "GPU") - cpuOf(p0, "GPU")),
          wakes: c1.wakes - c0.wakes, idle: c1.idle - c0.idle, idleTimer: c1.idleTimer - c0.idleTimer, presented: c1.presented - c0.presented, raf: c1.raf - c0.raf,
          stillUs: (1000 * (c1.stillMs - c0.stillMs)) / Math.max(1, c1.still - c0.still),
        };
        info(`idle main clock at pixel ratio 3 over ${r.span.toFixed(1)} s: main thread ${r.main.toFixed(2)} %, renderers ${r.renderer.toFixed(2)} %, GPU ${r.gpu.toFixed(2)} %; ` +
          `${r.wakes} wakes (${r.idle} with no frame due, ${r.idleTimer} of them timers), ${r.raf} animation frames, ${r.presented} frames presented, a wake that draws nothing ${r.stillUs.toFixed(0)} us`);
        if (!best || r.main + r.renderer < best.main + best.renderer) best = r;
      }
      speed("an idle main clock costs at most 1 % of a core on the main thread", best.main <= 1, `${best.main.toFixed(2)} %`);
      speed("an idle main clock costs at most 3 % of a core in the renderer", best.renderer <= 3, `${best.renderer.toFixed(2)} %`);
      // A timer wakes only for a frame due; an animation frame may come early where motion
      // starts, and the animation frames themselves are bounded by the frames drawn.
      check("no timer wake without a frame due, and animation frames only around drawn frames",
        best.idleTimer <= best.wakes / 100 && best.raf <= 2 * best.presented + 2,
        `${best.idleTimer} idle timer wakes (${best.idle} idle wakes in all) of ${best.wakes}, ${best.raf} animation frames for ${best.presented} presented`);
      await bcdp.detach();
      await ctx.close();
    }

    // --- a failed download says so in the user's language and offers a retry ---
    {
      // Without the service worker, so that the routes below see every request.
      const ctx = await browser.newContext({ ...kPhone, locale: "de-DE", serviceWorkers: "block" });
      const p = await ctx.newPage();
      p.setDefaultTimeout(15000);
      await p.route("**/quorvane.data", (r) => r.fulfill({ status: 404, body: "not found" }));
      await p.goto(url);
      const failed = await p.waitForSelector("#failed:not([hidden])", { timeout: 10000 }).catch(() => null);
      const shown = failed && (await p.evaluate(() => {
        const el = document.getElementById("failed");
        return { text: el.querySelector("p").textContent, button: el.querySelector("button").textContent, loading: !document.getElementById("loading").hidden };
      }));
      check("a 404 on the data package says so in German, with a retry button",
        !!shown && /Quorvane/.test(shown.text) && /Verbindung/.test(shown.text) && shown.button === "Erneut versuchen" && !shown.loading,
        shown ? `"${shown.text}" [${shown.button}]` : "no message");
      await screenshot(p, "load_failed_de");
      await p.unroute("**/quorvane.data");
      if (failed) {
        await p.click("#failed button");
        const started = await p.waitForFunction(() => window.quorvane && window.quorvane.timings.firstClockFrame !== undefined, null, { timeout: 10000 }).catch(() => null);
        check("the retry button starts the app once the file is there", !!started);
      }
      await ctx.close();
    }
    for (const [what, file, how] of [["a reset on the data package", "quorvane.data", "connectionreset"], ["a missing wasm", "quorvane.wasm", 404]]) {
      const ctx = await browser.newContext({ ...kPhone, locale: "en-GB", serviceWorkers: "block" });
      const p = await ctx.newPage();
      await p.route(`**/${file}`, (r) => (how === 404 ? r.fulfill({ status: 404, body: "" }) : r.abort(how)));
      await p.goto(url);
      const failed = await p.waitForSelector("#failed:not([hidden])", { timeout: 10000 }).catch(() => null);
      const text = failed ? await p.evaluate(() => document.getElementById("failed").textContent) : "";
      check(`${what} says so, with a retry button`, /could not load/.test(text) && /Try again/.test(text) && !/ASSERTIONS/.test(text), text.trim());
      if (file === "quorvane.wasm") await screenshot(p, "load_failed_en");
      await ctx.close();
    }

    // --- installed: a revisit costs a few bytes, a start works offline, a new build takes over ---
    {
      // A copy of the build, so that the test can make a "new build" of it.
      const copy = fs.mkdtempSync(path.join(root, "build/web/dist-copy-"));
      // With their times, as a deploy keeps them: the server sends a compressed copy only
      // when it is no older than its file.
      for (const f of fs.readdirSync(dist)) {
        const st = fs.statSync(path.join(dist, f));
        fs.copyFileSync(path.join(dist, f), path.join(copy, f));
        fs.utimesSync(path.join(copy, f), st.atimeMs / 1000, st.mtimeMs / 1000);
      }
      const own = await startServer(copy);
      try {
        const { context: ctx, page: p } = await newPage(kPhone);
        const from = own.sent.length;
        await p.goto(own.url);
        await p.waitForFunction(() => window.quorvane && window.quorvane.timings.firstClockFrame !== undefined);
        const active = await p.evaluate(() => Promise.race([
          navigator.serviceWorker.ready.then((r) => !!r.active),
          new Promise((r) => setTimeout(() => r(false), 10000)),
        ]));
        check("a service worker holds the app after the first visit", active);
        await p.waitForTimeout(300);
        const first = bytesSince(own.sent, from);
        info(`first visit: ${first} bytes in ${own.sent.length - from} responses (the service worker's included)`);
        check(`a first visit transfers at most ${kFirstVisitLimit / 1024} KB`, first <= kFirstVisitLimit, `${(first / 1024).toFixed(1)} KB`);

        const again = own.sent.length;
        await p.reload();
        await p.waitForFunction(() => window.quorvane && window.quorvane.timings.firstClockFrame !== undefined);
        await p.waitForTimeout(500);
        const revisit = bytesSince(own.sent, again);
        info(`revisit: ${revisit} bytes in ${own.sent.length - again} responses (${own.sent.slice(again).map((r) => `${r.path} ${r.status}`).join(", ")})`);
        check(`a revisit transfers at most ${kRevisitLimit / 1024} KB`, revisit <= kRevisitLimit, `${(revisit / 1024).toFixed(1)} KB`);

        await ctx.setOffline(true);
        await p.reload();
        const offline = await p.waitForFunction(() => window.quorvane && window.quorvane.timings.firstClockFrame !== undefined, null, { timeout: 10000 }).catch(() => null);
        check("with the network off the app starts and draws its clock", !!offline);
        await ctx.setOffline(false);

        // A new build on the server: the open page finds it and, once out of sight, reloads on it.
        fs.writeFileSync(path.join(copy, "index.html"),
          fs.readFileSync(path.join(copy, "index.html"), "utf8").replace("<head>", '<head>\n<meta name="qv-test-build" content="next">'));
        // Until the build is finished its compressed copies are the old build's: a browser
        // that asks in between must get the new file, or it keeps the old bytes under a
        // validator that then answers 304 for good.
        const between = await fetch(own.url + "index.html", { headers: { "Accept-Encoding": "br, gzip" } });
        check("a file rewritten before its compressed copies goes as it is, not as the stale copy",
          /qv-test-build/.test(await between.text()), `${between.headers.get("content-encoding")}, ${between.headers.get("etag")}`);
        execFileSync(process.execPath, [path.join(root, "src/app/web/finish_dist.mjs"), copy]);
        await p.reload();
        await p.waitForFunction(() => window.quorvane && window.quorvane.timings.firstClockFrame !== undefined);
        const oldPage = await p.evaluate(() => !document.querySelector('meta[name="qv-test-build"]'));
        const waiting = await p.evaluate(async () => {
          const reg = await navigator.serviceWorker.getRegistration();
          for (let i = 0; i < 100 && !(reg && reg.waiting); i++) await new Promise((r) => setTimeout(r, 100));
          return !!(reg && reg.waiting);
        });
        check("the old build's page starts from the cache while the new build installs", oldPage && waiting, `old page ${oldPage}, new build waiting ${waiting}`);
        const reloaded = p.waitForEvent("load", { timeout: 10000 }).catch(() => null);
        await setVisibility(p, "hidden");
        await reloaded;
        await p.waitForFunction(() => window.quorvane && window.quorvane.timings.firstClockFrame !== undefined).catch(() => null);
        const after = await p.evaluate(async () => ({
          next: !!document.querySelector('meta[name="qv-test-build"]'),
          caches: (await caches.keys()).filter((k) => k.startsWith("quorvane-")).length,
        }));
        check("once hidden, the page reloads on the new build and only its cache is left", after.next && after.caches === 1,
          `new build ${after.next}, ${after.caches} caches`);
        await ctx.close();
      } finally {
        own.server.kill();
        fs.rmSync(copy, { recursive: true, force: true });
      }
    }

    check("no errors in the page", pageErrors.length === 0, pageErrors.slice(0, 3).join(" | "));
  } finally {
    await browser.close();
    server.kill();
  }
}

try {
  await main();
} catch (e) {
  check("the browser test ran to its end", false, e && e.stack ? e.stack.split("\n").slice(0, 3).join(" / ") : String(e));
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
