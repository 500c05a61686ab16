// Installs the site's service worker (service-worker.js), which keeps the site for playing offline.
// Only where the browser allows one (a secure page: https, or this machine); once the game has shown
// its first frame (the page's script says so with the event velmora-shown), so that the worker's own
// copying does not compete with the game's first download, and a site that cannot start is not kept.
'use strict';

(function () {
    if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
    const register = () => {
        navigator.serviceWorker.register('service-worker.js').catch((error) => {
            console.log('Velmora cannot be kept for playing offline here: ' + error);
        });
    };
    if (window.VelmoraPage && VelmoraPage.stats.frames > 0) register();
    else window.addEventListener('velmora-shown', register, {once: true});
})();
