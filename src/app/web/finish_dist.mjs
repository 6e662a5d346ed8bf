#!/usr/bin/env node
// Finishes a web build's dist folder: writes sw.js from the shell's template, its build
// named by a digest of every file it caches, and a .gz and a .br copy beside each file
// worth compressing, for servers that send precompressed files as they are.
//
//   node src/app/web/finish_dist.mjs DIST_DIR
import crypto from "node:crypto";
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const dist = path.resolve(process.argv[2] || "");
if (!process.argv[2] || !fs.existsSync(path.join(dist, "index.html"))) {
  console.error("finish_dist: usage: node finish_dist.mjs DIST_DIR (a folder with index.html)");
  process.exit(2);
}

// What the page loads; sw.js itself is the browser's to fetch.
const cached = ["index.html", "quorvane.js", "quorvane.wasm", "quorvane.data", "manifest.webmanifest", "icon.svg"];
const files = {};
const contents = {};
const build = crypto.createHash("sha256");
for (const name of cached) {
  const bytes = (contents[name] = fs.readFileSync(path.join(dist, name)));
  files[name] = "sha256-" + crypto.createHash("sha256").update(bytes).digest("base64");
  build.update(name + "\0" + files[name] + "\0");
}
const template = fs.readFileSync(path.join(here, "shell/sw.js"), "utf8");
const worker = template
  .replace("@QV_BUILD@", build.digest("hex").slice(0, 16))
  .replace("@QV_FILES@", JSON.stringify(files, null, 2));

// Each file is written whole under its own name at once (a server in the folder never sends
// half of one), a file's compressed copies before the file, and sw.js last: a browser that
// meets the new worker finds every file it names already complete.
function put(file, bytes) {
  const temp = `${file}.tmp-${process.pid}`;
  fs.writeFileSync(temp, bytes);
  fs.renameSync(temp, file);
}

function compress(file, bytes) {
  const br = zlib.brotliCompressSync(bytes, {
    params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length },
  });
  const gz = zlib.gzipSync(bytes, { level: 9 });
  // A copy no smaller than the file would only cost the server a choice.
  for (const [ext, packed] of [[".br", br], [".gz", gz]]) {
    if (packed.length < bytes.length) put(file + ext, packed);
    else fs.rmSync(file + ext, { force: true });
  }
}

for (const name of cached) compress(path.join(dist, name), contents[name]);
const sw = path.join(dist, "sw.js");
compress(sw, Buffer.from(worker));
put(sw, worker);
