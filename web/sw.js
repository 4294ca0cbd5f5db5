// The page's service worker: keeps one build's files (the page, its module and data, the
// manifest and its small icon) in a cache named after that build, so the game starts without a network,
// and a new build replaces the old one whole. The build writes the version and the file list in
// (web/pack-page.py); the worker's own file is revalidated by the browser on every visit.
'use strict';
const VERSION = '@VERSION@';
const FILES = @FILES@;
const CACHE = 'orbfling-' + VERSION;
// The page, by its folder's address.
const PAGE = './';

self.addEventListener('install', (event) => {
  // Everything or nothing: a half-filled cache would start a page whose data is missing.
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map((name) => new Request(name, { cache: 'no-cache' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  // A page that is running keeps what it has in memory; the next one starts on this build.
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names
      .filter((name) => name.startsWith('orbfling-') && name !== CACHE)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

function fileOf(request) {
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return null;
  const scope = new URL(self.registration.scope).pathname;
  if (!url.pathname.startsWith(scope)) return null;
  const name = url.pathname.slice(scope.length) || PAGE;
  return FILES.includes(name) ? name : null;
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  if (request.mode === 'navigate') {
    // The network's page first, so a new build shows as soon as it is deployed (its files are
    // named by their content: the page never meets another build's data); this build's page
    // when there is no network.
    event.respondWith(fetch(request).catch(() =>
      caches.open(CACHE).then((cache) => cache.match(PAGE))
        .then((page) => page || Response.error())));
    return;
  }
  const name = fileOf(request);
  if (!name) return;
  // A file named by its content never changes: the cached copy is the file.
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(name))
    .then((cached) => cached || fetch(request)));
});
