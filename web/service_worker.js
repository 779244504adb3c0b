// Keeps the whole site of one version for play without a network. scripts/web writes the
// version (a hash of every file) and the file list in; a new version is cached whole beside
// the old one, and only then takes over and drops the old cache, so a half-loaded update never
// plays.
'use strict';
const VERSION = '@VERSION@';
const FILES = [@FILES@];
const CACHE = 'cotton-candy-' + VERSION;

self.addEventListener('install', (event) => {
  // addAll stores all of the files or none of them; a version that could not be had whole
  // leaves no empty cache behind.
  event.waitUntil(caches.open(CACHE).then((c) => c.addAll(FILES))
    .catch((e) => caches.delete(CACHE).then(() => { throw e; }))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('cotton-candy-') && k !== CACHE)
      .map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  // The address carries the command line: the page is the same file whatever it asks.
  event.respondWith(caches.open(CACHE)
    .then((c) => c.match(event.request, { ignoreSearch: true }))
    .then((hit) => hit || fetch(event.request)));
});
