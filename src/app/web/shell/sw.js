// Quorvane's service worker: keeps one build's files in a cache named after that build, so
// an installed app starts without a network and a page never mixes files of two builds.
// finish_dist.mjs fills in the build and the files with their digests.
const BUILD = "@QV_BUILD@";
const FILES = @QV_FILES@;
const CACHE = "quorvane-" + BUILD;
const scope = new URL(self.registration.scope);

self.addEventListener("install", (event) => {
  // Each file must be exactly this build's (its digest), fresh from the server: a host
  // caught half-way through a deploy fails the install and the old build stays.
  event.waitUntil(caches.open(CACHE).then((cache) =>
    cache.addAll(Object.entries(FILES).map(([name, sri]) => new Request(name, { integrity: sri, cache: "no-cache" })))));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys().then((keys) =>
    Promise.all(keys.filter((k) => k.startsWith("quorvane-") && k !== CACHE).map((k) => caches.delete(k)))));
});

// A page that has started tells a waiting build when it may take over (see index.html).
self.addEventListener("message", (event) => {
  if (event.data === "activate") self.skipWaiting();
});

self.addEventListener("fetch", (event) => {
  const req = event.request;
  if (req.method !== "GET") return;
  const url = new URL(req.url);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  let name = url.pathname.substring(scope.pathname.length);
  if (req.mode === "navigate" && name === "") name = "index.html";
  if (!(name in FILES)) return;
  event.respondWith(caches.open(CACHE).then((cache) => cache.match(name)).then((hit) => hit || fetch(req)));
});
