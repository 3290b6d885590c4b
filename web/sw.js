"use strict";
// The page's service worker: the page, its loader, the game and its data kept in a cache
// named after this build, so the game starts without a network. A newer build (another
// cache name, written into this file by the build) is fetched whole as soon as the browser
// sees it, takes over at once and removes the older cache; the page in play keeps what it
// loaded, and the next start plays the new one. Nothing else is ever cached: the
// leaderboard's API and the server's health go to the network as they are.
const CACHE = "rollway-@ROLLWAY_PAGE_VERSION@";
const FILES = ["./", "index.html", "game.js", "game.wasm", "game.data", "manifest.webmanifest",
               "icon-192.png", "icon-512.png", "icon-maskable.png"];

self.addEventListener("install", function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    return cache.addAll(FILES.map(function (f) { return new Request(f, { cache: "no-cache" }); }));
  }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener("activate", function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (n) { return n.startsWith("rollway-") && n !== CACHE; })
                            .map(function (n) { return caches.delete(n); }));
  }).then(function () { return self.clients.claim(); }));
});

// One of our files, by its place under the worker's folder ("./" for the page itself, with
// whatever address parameters it has); null for anything else.
function ours(request) {
  if (request.method !== "GET") return null;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return null;
  const name = url.pathname.slice(scope.pathname.length) || "./";
  if (request.mode === "navigate" && (name === "./" || name === "index.html")) return "./";
  return FILES.includes(name) && !url.search ? name : null;
}

self.addEventListener("fetch", function (event) {
  const name = ours(event.request);
  if (!name) return;   // the network's, untouched
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(name).then(function (kept) { return kept || fetch(event.request); });
  }));
});
