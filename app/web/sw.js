// Keeps the build in the browser's cache so the game starts without a network. The network is
// asked first, so a new build is picked up as soon as it is served; the cache answers when it can't.
const CACHE = "citydrive-build";
const FILES = ["citydrive.html", "citydrive.js", "citydrive.wasm", "citydrive.data", "manifest.webmanifest",
               "icon-192.png", "icon-512.png"];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(self.clients.claim());
});

self.addEventListener("fetch", (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== "GET" || url.origin !== self.location.origin) return;
  const name = url.pathname.substring(url.pathname.lastIndexOf("/") + 1) || "citydrive.html";
  if (!FILES.includes(name)) return;
  event.respondWith(
    fetch(event.request)
      .then((response) => {
        if (response.ok) {
          const copy = response.clone();
          caches.open(CACHE).then((cache) => cache.put(name, copy));
        }
        return response;
      })
      .catch(() => caches.match(name)),
  );
});
