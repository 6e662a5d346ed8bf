#!/usr/bin/env node
// Serves the web build (build/web/dist) over HTTP with the right MIME types, so a browser
// on this machine or a phone on the same network can open Quorvane.
//
//   node scripts/serve_web.mjs [--port N] [--host ADDRESS] [--dir DIR]
//
// --port 0 picks a free port. The URL is printed as "Serving Quorvane at URL" once the
// server listens (the browser test reads that line). Only Node's own modules are used.
import http from "node:http";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");
const options = { port: 8080, host: "localhost", dir: path.join(root, "build/web/dist") };

const args = process.argv.slice(2);
for (let i = 0; i < args.length; i++) {
  const [name, inline] = args[i].split("=", 2);
  const value = () => (inline !== undefined ? inline : args[++i]);
  if (name === "--port") options.port = Number(value());
  else if (name === "--host") options.host = value();
  else if (name === "--dir") options.dir = path.resolve(value());
  else if (name === "--help" || name === "-h") {
    console.log("usage: node scripts/serve_web.mjs [--port N] [--host ADDRESS] [--dir DIR]\n" +
      "  --port N        port to listen on (default 8080; 0 picks a free one)\n" +
      "  --host ADDRESS  address to listen on (default localhost; 0.0.0.0 for phones on the network)\n" +
      "  --dir DIR       folder to serve (default build/web/dist)");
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

const server = http.createServer((req, res) => {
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
  fs.stat(file, (err, st) => {
    if (err || !st.isFile()) {
      res.writeHead(404, { "Content-Type": "text/plain; charset=utf-8" }).end("not found");
      return;
    }
    res.writeHead(200, {
      "Content-Type": types[path.extname(file).toLowerCase()] || "application/octet-stream",
      "Content-Length": st.size,
      // A rebuilt page must never meet a stale wasm from the cache.
      "Cache-Control": "no-cache",
    });
    if (req.method === "HEAD") res.end();
    else fs.createReadStream(file).pipe(res);
  });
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
