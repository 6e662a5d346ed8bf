#!/usr/bin/env node
// Serves the web build (build/web/dist) over HTTP with the right MIME types, so a browser
// on this machine or a phone on the same network can open Quorvane.
//
//   node scripts/serve_web.mjs [--port N] [--host ADDRESS] [--dir DIR] [--log]
//
// --port 0 picks a free port. The URL is printed as "Serving Quorvane at URL" once the
// server listens (the browser test reads that line). Files go with validators (ETag,
// Last-Modified: a revisit costs a 304) and compressed: the build's .br or .gz copy when the
// browser takes it, else gzip on the fly for text. --log prints "sent STATUS BYTES PATH" per
// response (BYTES: headers and body as sent). Only Node's own modules are used.
import http from "node:http";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";
import { fileURLToPath } from "node:url";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");
const options = { port: 8080, host: "localhost", dir: path.join(root, "build/web/dist"), log: false };

const args = process.argv.slice(2);
for (let i = 0; i < args.length; i++) {
  const [name, inline] = args[i].split("=", 2);
  const value = () => (inline !== undefined ? inline : args[++i]);
  if (name === "--port") options.port = Number(value());
  else if (name === "--host") options.host = value();
  else if (name === "--dir") options.dir = path.resolve(value());
  else if (name === "--log") options.log = true;
  else if (name === "--help" || name === "-h") {
    console.log("usage: node scripts/serve_web.mjs [--port N] [--host ADDRESS] [--dir DIR] [--log]\n" +
      "  --port N        port to listen on (default 8080; 0 picks a free one)\n" +
      "  --host ADDRESS  address to listen on (default localhost; 0.0.0.0 for phones on the network)\n" +
      "  --dir DIR       folder to serve (default build/web/dist)\n" +
      "  --log           print \"sent STATUS BYTES PATH\" for every response");
    process.exit(0);
  } else {
    console.error(`serve_web: unknown option ${args[i]} (try --help)`);
    process.exit(2);
  }
}
if (!Number.isInteger(options.port) || options.port < 0 || options.port > 65535) {
  console.error("serve_web: --port wants a whole number from 0 to 65535");
  process.exit(2);
}
if (!fs.existsSync(path.join(options.dir, "index.html"))) {
  console.error(`serve_web: no index.html in ${options.dir}; build first with scripts/build_web.sh`);
  process.exit(1);
}

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".webmanifest": "application/manifest+json",
  ".json": "application/json",
  ".svg": "image/svg+xml",
  ".png": "image/png",
  ".ico": "image/x-icon",
  ".css": "text/css; charset=utf-8",
  ".txt": "text/plain; charset=utf-8",
};

// Types worth compressing when the build left no compressed copy.
const compressible = /^(text\/|application\/(wasm|json|manifest\+json)|image\/svg)/;

// The encodings the browser takes, by their names in Accept-Encoding (q=0 refuses one).
function accepted(header) {
  const out = new Set();
  for (const part of String(header || "").split(",")) {
    const [name, ...params] = part.trim().toLowerCase().split(";");
    const q = params.map((p) => p.trim()).find((p) => p.startsWith("q="));
    if (name && !(q && Number(q.slice(2)) === 0)) out.add(name);
  }
  return out;
}

// The representation to send: a precompressed copy no older than the file, gzip made now,
// or the file as it is.
function choose(file, st, type, req) {
  const takes = accepted(req.headers["accept-encoding"]);
  for (const [encoding, ext] of [["br", ".br"], ["gzip", ".gz"]]) {
    if (!takes.has(encoding)) continue;
    try {
      const copy = fs.statSync(file + ext);
      // A copy older than its file is left from the build before: the file goes instead.
      if (copy.isFile() && copy.mtimeMs >= st.mtimeMs) return { path: file + ext, st: copy, encoding, tag: ext.slice(1) };
    } catch {}
  }
  if (takes.has("gzip") && compressible.test(type) && st.size > 1024) return { path: file, st, encoding: "gzip", tag: "gzl", live: true };
  return { path: file, st, encoding: null, tag: "id" };
}

function notModified(req, etag, mtime) {
  const inm = req.headers["if-none-match"];
  if (inm) return inm.split(",").some((t) => t.trim() === etag || t.trim() === "*");
  const ims = Date.parse(req.headers["if-modified-since"] || "");
  return Number.isFinite(ims) && Math.floor(mtime / 1000) * 1000 <= ims;
}

const server = http.createServer((req, res) => {
  if (options.log) {
    let body = 0;
    const write = res.write.bind(res), end = res.end.bind(res);
    const count = (chunk) => {
      if (chunk && typeof chunk !== "function") body += Buffer.byteLength(chunk);
    };
    res.write = (chunk, ...rest) => (count(chunk), write(chunk, ...rest));
    res.end = (chunk, ...rest) => (count(chunk), end(chunk, ...rest));
    res.on("finish", () => console.log(`sent ${res.statusCode} ${(res._header ? res._header.length : 0) + body} ${req.url}`));
  }
  if (req.method !== "GET" && req.method !== "HEAD") {
    res.writeHead(405, { Allow: "GET, HEAD" }).end();
    return;
  }
  let pathname;
  try {
    pathname = decodeURIComponent(new URL(req.url, "http://localhost").pathname);
  } catch {
    res.writeHead(400).end("bad request");
    return;
  }
  if (pathname.endsWith("/")) pathname += "index.html";
  const file = path.join(options.dir, path.normalize(pathname));
  // Nothing outside the served folder, whatever the path says.
  if (file !== options.dir && !file.startsWith(options.dir + path.sep)) {
    res.writeHead(403).end("forbidden");
    return;
  }
  let st;
  try {
    st = fs.statSync(file);
  } catch {}
  if (!st || !st.isFile()) {
    res.writeHead(404, { "Content-Type": "text/plain; charset=utf-8" }).end("not found");
    return;
  }
  const type = types[path.extname(file).toLowerCase()] || "application/octet-stream";
  const rep = choose(file, st, type, req);
  // The bytes sent name it: the compressed copy's own size and time, not the file's. A copy
  // rewritten after its file (a deploy, or the build finishing) must not reach a cache under
  // the new file's name: a stale body kept under a fresh validator is answered 304 from then on.
  const etag = `"${rep.st.size.toString(16)}-${Math.floor(rep.st.mtimeMs).toString(16)}-${rep.tag}"`;
  const headers = {
    "Content-Type": type,
    // Always asked again, answered by a 304 while unchanged: a rebuilt page never meets a
    // stale wasm from the cache.
    "Cache-Control": "no-cache",
    ETag: etag,
    "Last-Modified": rep.st.mtime.toUTCString(),
    Vary: "Accept-Encoding",
  };
  if (notModified(req, etag, rep.st.mtimeMs)) {
    res.writeHead(304, headers).end();
    return;
  }
  if (rep.encoding) headers["Content-Encoding"] = rep.encoding;
  if (!rep.live) headers["Content-Length"] = rep.st.size;
  res.writeHead(200, headers);
  if (req.method === "HEAD") {
    res.end();
    return;
  }
  const stream = fs.createReadStream(rep.path);
  stream.on("error", () => res.destroy());
  (rep.live ? stream.pipe(zlib.createGzip()) : stream).pipe(res);
});

server.on("error", (err) => {
  console.error(`serve_web: cannot listen on ${options.host}:${options.port}: ${err.message}`);
  process.exit(1);
});

server.listen(options.port, options.host, () => {
  const { port } = server.address();
  const shown = options.host === "0.0.0.0" || options.host === "::" ? "localhost" : options.host;
  console.log(`Serving Quorvane at http://${shown}:${port}/`);
  if (options.host === "0.0.0.0" || options.host === "::") {
    // The addresses a phone on the same network can use.
    for (const list of Object.values(os.networkInterfaces())) {
      for (const a of list || []) {
        if (a.family === "IPv4" && !a.internal) console.log(`  on the network: http://${a.address}:${port}/`);
      }
    }
  }
});

for (const sig of ["SIGINT", "SIGTERM"]) process.on(sig, () => server.close(() => process.exit(0)));
