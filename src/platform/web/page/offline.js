// Installs the site's service worker (service-worker.js), which keeps the site for playing offline.
// Only where the browser allows one (a secure page: https, or this machine); after the page has loaded,
// so that it does not compete with the game's own first download.
'use strict';

(function () {
    if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
    const register = () => {
        navigator.serviceWorker.register('service-worker.js').catch((error) => {
            console.log('Velmora cannot be kept for playing offline here: ' + error);
        });
    };
    if (document.readyState === 'complete') register();
    else window.addEventListener('load', register, {once: true});
})();
