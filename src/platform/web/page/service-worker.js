// The site kept in the browser, so that after one visit the game starts and plays without the network.
// The build writes the version and the list of files below from what the site folder holds (made by
// cmake/web_offline.cmake from this file); a new build is a new version, which the browser finds on
// the player's next visit: it is fetched beside the running one, takes over at once, and the old
// copy is thrown away.
'use strict';

const VERSION = '@VELMORA_SITE_VERSION@';
const FILES = [@VELMORA_SITE_FILES@];
const CACHE = 'velmora-' + VERSION;
const PAGE = 'index.html';

self.addEventListener('install', (event) => {
    // Asked of the server again ('no-cache'), so that a stale copy in the browser's own cache never
    // enters a new version; an unchanged file costs only the server's "not modified".
    event.waitUntil(caches.open(CACHE)
        .then((cache) => cache.addAll(FILES.map((file) => new Request(file, {cache: 'no-cache'}))))
        .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
    event.waitUntil(caches.keys()
        .then((names) => Promise.all(names.filter((name) => name.startsWith('velmora-') && name !== CACHE)
            .map((name) => caches.delete(name))))
        .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
    const request = event.request;
    if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
    // Every page of the site is the one page, whatever its query (?clock=, ?daily) asks of it.
    const kept = request.mode === 'navigate'
        ? caches.open(CACHE).then((cache) => cache.match(PAGE))
        : caches.open(CACHE).then((cache) => cache.match(request));
    event.respondWith(kept.then((hit) => hit || fetch(request)));
});
