'use strict';
// Keeps the whole site for use without the network. Every file but the page and this
// worker has a hash of its contents in its name, so a file once kept never changes: a new
// version of the site brings new names, and a page never mixes files of two versions.
// web/make_site.mjs writes the version and the list of files in.
const kVersion = '@VERSION@';
const kFiles = @FILES@;
const kCache = `animatsiya-${kVersion}`;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(kCache)
    .then((cache) => cache.addAll(kFiles))
    .then(() => self.skipWaiting()));
});

// The versions before this one are dropped once it takes over.
self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys
      .filter((key) => key.startsWith('animatsiya-') && key !== kCache)
      .map((key) => caches.delete(key))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const { request } = event;
  if (request.method !== 'GET') return;
  if (request.mode === 'navigate') {
    // The page itself comes from the network while there is one, so that a new version
    // shows at once; without it, the page this version kept.
    event.respondWith(fetch(request).catch(() => caches.open(kCache)
      .then((cache) => cache.match('./'))
      .then((kept) => kept ?? Response.error())));
    return;
  }
  event.respondWith(caches.open(kCache)
    .then((cache) => cache.match(request))
    .then((kept) => kept ?? fetch(request)));
});
