// The page around the game: loading, the canvas, Web Audio, the touch pad, full screen, downloads and
// the page's messages. The game's browser device (src/platform/web/) calls the functions of VelmoraPage;
// the page calls the device only through Module._WebAudioRender, Module._WebPressKey and
// Module._WebWindowResized (and the device's own pad watch through Module._WebPadChanged).
'use strict';

(function () {
    // Raw key numbers as the port layer's port.h gives them (RawKey).
    const RAW = {SPACE: 2, LEFT: 6, RIGHT: 7, UP: 8, DOWN: 9, X: 33, Z: 35, F1: 46};
    // Rate at which the mixer's time runs on while no sound can be heard yet.
    const UNHEARD_RATE = 8000;
    const DEBUG_LINES_KEPT = 12;

    const canvas = document.getElementById('screen');
    const context = canvas.getContext('2d', {alpha: false});
    const notice = document.getElementById('notice');
    const prompt = document.getElementById('prompt');
    const fullscreenButton = document.getElementById('fullscreen');
    const touch = document.getElementById('touch');

    const debugLines = [];
    let state = 'loading';  // loading, running, ended, failed
    let shownFrame = false;

    // Figures the tests and measurements read; nothing in the page depends on them.
    const stats = {
        frames: 0,               // frames of the game shown so far
        firstFrameAt: null,      // performance.now() when the first frame was shown
        frameStarts: 0,          // frames begun (the game reads its pad at the start of each)
        frameStartTimes: new Float64Array(8192),  // performance.now() of the latest starts, as a ring
        audio: 'none',           // none, waiting (for the first click or key), running, unavailable
        audioRate: 0,            // the output's sample rate
        audioFrames: 0,          // sound frames the output has taken
        audioPeak: 0,            // the loudest sample since the tests last cleared it
        audioCapture: null,      // set to [] to keep every block of the left channel from then on
        userDataSaves: 0,        // writes of user_data/ to IndexedDB finished
        status: null,            // how the game ended
    };

    // ---- Messages over the picture -------------------------------------------------------------

    function showNotice(title, text, button, action) {
        notice.replaceChildren();
        const heading = document.createElement('h1');
        heading.textContent = title;
        notice.append(heading);
        for (const line of [].concat(text || [])) {
            const p = document.createElement(line.pre ? 'pre' : 'p');
            p.textContent = line.pre ? line.pre : line;
            notice.append(p);
        }
        if (button) {
            const b = document.createElement('button');
            b.textContent = button;
            b.addEventListener('click', action);
            notice.append(b);
            setTimeout(() => b.focus(), 0);
        }
        notice.hidden = false;
    }

    function fail(title, text) {
        if (state === 'failed') return;
        state = 'failed';
        prompt.hidden = true;
        const details = debugLines.length ? [{pre: debugLines.join('\n')}] : [];
        showNotice(title, [].concat(text || [], details), 'Try again', () => location.reload());
    }

    // ---- Display -------------------------------------------------------------------------------

    let unheardSince = null;

    // The window's size in device pixels: the port layer places the picture in it.
    function outputSize() {
        const ratio = window.devicePixelRatio || 1;
        return [Math.round(window.innerWidth * ratio), Math.round(window.innerHeight * ratio)];
    }

    // The canvas over the place the port layer chose, given in device pixels.
    let placed = '';
    function place([x, y, w, h]) {
        const ratio = window.devicePixelRatio || 1;
        const box = `${x / ratio}px ${y / ratio}px ${w / ratio}px ${h / ratio}px`;
        if (box === placed || w <= 0 || h <= 0) return;
        placed = box;
        Object.assign(canvas.style, {position: 'absolute', left: `${x / ratio}px`, top: `${y / ratio}px`,
                                     width: `${w / ratio}px`, height: `${h / ratio}px`});
    }

    function present(pointer, width, height, newFrame, area) {
        place(area);
        if (pointer) {
            if (canvas.width !== width || canvas.height !== height) {
                canvas.width = width;
                canvas.height = height;
            }
            const bytes = new Uint8ClampedArray(Module.HEAPU8.buffer, pointer, width * height * 4);
            context.putImageData(new ImageData(bytes, width, height), 0, 0);
            shownFrame = true;
        }
        if (newFrame) {
            const now = performance.now();
            if (stats.frames === 0) stats.firstFrameAt = now;
            stats.frames += 1;
            passUnheardTime(now);
        }
    }

    function frameStarted() {
        stats.frameStartTimes[stats.frameStarts % stats.frameStartTimes.length] = performance.now();
        stats.frameStarts += 1;
    }

    function showCursor(show) {
        canvas.style.cursor = show ? '' : 'none';
    }

    function toggleFullscreen() {
        const element = document.documentElement;
        if (document.fullscreenElement || document.webkitFullscreenElement) {
            (document.exitFullscreen || document.webkitExitFullscreen).call(document);
        } else if (element.requestFullscreen) {
            element.requestFullscreen().catch(() => {});
        } else if (element.webkitRequestFullscreen) {
            element.webkitRequestFullscreen();
        }
    }

    // A file of the game's for the player (F12's screenshot), offered as a download.
    function offerFile(name, bytes) {
        const link = document.createElement('a');
        link.href = URL.createObjectURL(new Blob([bytes], {type: 'image/png'}));
        link.download = name;
        document.body.append(link);
        link.click();
        link.remove();
        setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    }

    // ---- Waiting for the next frame ----------------------------------------------------------

    // Timers count whole milliseconds, wake late (in headless Chromium: 0.2 ms at the median when the
    // page is otherwise idle, more on a busy machine), and once nested five deep are held to 4 ms at
    // least. So a wait sleeps on a timer for whole milliseconds only, and its last stretch, one to two
    // milliseconds, is made of message turns, which are not held back but keep the page's thread busy
    // while they last.
    const LAST_STRETCH_MS = 1.0;
    const turns = new MessageChannel();
    let turnWaiters = [];
    turns.port1.onmessage = () => {
        const waiting = turnWaiters;
        turnWaiters = [];
        for (const resume of waiting) resume();
    };
    function nextTurn(resume) {
        turnWaiters.push(resume);
        if (turnWaiters.length === 1) turns.port2.postMessage(0);
    }

    function sleepUntil(due) {
        return new Promise((resolve) => {
            const step = () => {
                const left = due - performance.now();
                if (left <= 0) resolve();
                else if (left >= LAST_STRETCH_MS + 1) setTimeout(step, Math.floor(left - LAST_STRETCH_MS));
                else nextTurn(step);
            };
            // The page gets its turn even when the time has come already.
            nextTurn(step);
        });
    }

    // ---- Sound ---------------------------------------------------------------------------------

    const audio = {open: false, context: null, running: false};

    function render(frames) {
        const pointer = audio.context ? Module._WebAudioRender(frames, audio.context.sampleRate) : 0;
        if (!pointer) return [new Float32Array(frames), new Float32Array(frames)];
        const at = pointer >> 2;
        const heap = Module.HEAPF32;
        const left = heap.slice(at, at + frames);
        const right = heap.slice(at + frames, at + 2 * frames);
        let peak = stats.audioPeak;
        for (let i = 0; i < frames; ++i) peak = Math.max(peak, Math.abs(left[i]), Math.abs(right[i]));
        stats.audioPeak = peak;
        stats.audioFrames += frames;
        if (stats.audioCapture) stats.audioCapture.push(left.slice());
        return [left, right];
    }

    // Until sound can be heard, the mixer's time runs on with the game's, unheard.
    function passUnheardTime(now) {
        if (!audio.open || audio.running) {
            unheardSince = null;
            return;
        }
        if (unheardSince !== null) {
            const frames = Math.min(16384, Math.round((now - unheardSince) * UNHEARD_RATE / 1000));
            if (frames > 0) Module._WebAudioRender(frames, UNHEARD_RATE);
        }
        unheardSince = now;
    }

    function connectScriptProcessor(ctx) {
        if (audio.context !== ctx) return;  // closed meanwhile
        const node = ctx.createScriptProcessor(1024, 0, 2);
        node.onaudioprocess = (event) => {
            const out = event.outputBuffer;
            const [left, right] = render(out.length);
            out.copyToChannel(left, 0);
            out.copyToChannel(right, 1);
        };
        node.connect(ctx.destination);
        audio.node = node;
    }

    function connectWorklet(ctx) {
        return ctx.audioWorklet.addModule('audio.js').then(() => {
            if (audio.context !== ctx) return;  // closed meanwhile
            const node = new AudioWorkletNode(ctx, 'velmora-output',
                                              {numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [2]});
            node.port.onmessage = (event) => {
                const block = render(event.data);
                node.port.postMessage(block, [block[0].buffer, block[1].buffer]);
            };
            node.connect(ctx.destination);
            audio.node = node;
        });
    }

    function audioRunning() {
        audio.running = true;
        stats.audio = 'running';
        prompt.hidden = true;
    }

    // The first click, tap or key: browsers let sound start only then.
    function startAudio() {
        if (!audio.open || audio.running || stats.audio === 'unavailable') return;
        if (audio.context) {
            audio.context.resume().catch(() => {});
            return;
        }
        const Context = window.AudioContext || window.webkitAudioContext;
        let ctx;
        try {
            ctx = new Context({latencyHint: 'interactive'});
        } catch (error) {
            soundUnavailable(error);
            return;
        }
        audio.context = ctx;
        stats.audioRate = ctx.sampleRate;
        const begin = () => {
            if (ctx.state === 'running') audioRunning();
        };
        ctx.addEventListener('statechange', begin);
        // The audio thread where the page may use it (secure pages); the page's own thread elsewhere.
        const connected = ctx.audioWorklet && window.isSecureContext
            ? connectWorklet(ctx).catch(() => connectScriptProcessor(ctx))
            : Promise.resolve().then(() => connectScriptProcessor(ctx));
        connected.then(begin, soundUnavailable);
        ctx.resume().catch(() => {});
    }

    // No output could be made: the game goes on silent (its mixer's time still runs), and says so.
    function soundUnavailable(why) {
        stats.audio = 'unavailable';
        debug('No sound: ' + why);
        prompt.hidden = true;
        document.getElementById('no-sound').hidden = false;
    }

    function openAudio() {
        audio.open = true;
        if (!(window.AudioContext || window.webkitAudioContext)) {
            soundUnavailable('this browser has no Web Audio');
            return false;
        }
        stats.audio = 'waiting';
        prompt.hidden = false;
        return true;
    }

    function closeAudio() {
        audio.open = false;
        audio.running = false;
        if (audio.node) {
            audio.node.disconnect();
            if (audio.node.port) audio.node.port.onmessage = null;
            audio.node.onaudioprocess = null;
        }
        if (audio.context) audio.context.close().catch(() => {});
        audio.node = null;
        audio.context = null;
    }

    for (const type of ['keydown', 'mousedown', 'pointerup', 'touchend']) {
        window.addEventListener(type, startAudio, {capture: true, passive: true});
    }

    // ---- Touch pad -----------------------------------------------------------------------------

    // The touch pad holds raw keys, as the keyboard's keys it stands for would be held.
    const padKeys = {};  // pointer id -> the raw keys its finger holds

    function touchHolds(key) {
        for (const id in padKeys) {
            if (padKeys[id].includes(key)) return true;
        }
        return false;
    }

    // Eight ways, by the angle from the pad's centre; near the centre, none.
    function padDirection(pad, event) {
        const box = pad.getBoundingClientRect();
        const dx = event.clientX - (box.left + box.width / 2);
        const dy = event.clientY - (box.top + box.height / 2);
        if (Math.hypot(dx, dy) < box.width * 0.15) return [];
        const sector = (Math.round(Math.atan2(dy, dx) / (Math.PI / 4)) + 8) % 8;
        return [[RAW.RIGHT], [RAW.RIGHT, RAW.DOWN], [RAW.DOWN], [RAW.DOWN, RAW.LEFT],
                [RAW.LEFT], [RAW.LEFT, RAW.UP], [RAW.UP], [RAW.UP, RAW.RIGHT]][sector];
    }

    // A finger that comes to hold a key presses it too, as a key of the keyboard would: the options
    // screen moves and chooses by presses.
    function holdKeys(id, keys) {
        const before = padKeys[id] || [];
        padKeys[id] = keys;
        if (state !== 'running') return;
        for (const key of keys) {
            if (!before.includes(key)) Module._WebPressKey(key);
        }
    }

    function holdControl(element, keysFor) {
        const release = (event) => {
            delete padKeys[event.pointerId];
            element.classList.remove('held');
        };
        element.addEventListener('pointerdown', (event) => {
            event.preventDefault();
            element.setPointerCapture(event.pointerId);
            holdKeys(event.pointerId, keysFor(event));
            element.classList.add('held');
        });
        element.addEventListener('pointermove', (event) => {
            if (!(event.pointerId in padKeys)) return;
            holdKeys(event.pointerId, keysFor(event));
        });
        element.addEventListener('pointerup', release);
        element.addEventListener('pointercancel', release);
    }

    function setUpTouch() {
        const pad = document.getElementById('pad');
        holdControl(pad, (event) => padDirection(pad, event));
        holdControl(document.getElementById('button-a'), () => [RAW.Z]);
        holdControl(document.getElementById('button-b'), () => [RAW.X]);
        document.getElementById('button-pause').addEventListener('pointerdown', (event) => {
            event.preventDefault();
            if (state === 'running') Module._WebPressKey(RAW.SPACE);
        });
        // The options screen, as F1 opens and closes it.
        document.getElementById('button-options').addEventListener('pointerdown', (event) => {
            event.preventDefault();
            if (state === 'running') Module._WebPressKey(RAW.F1);
        });
        touch.addEventListener('contextmenu', (event) => event.preventDefault());
        const showTouch = () => {
            touch.hidden = false;
            document.body.classList.add('touch');
            prompt.textContent = 'Tap to play';
        };
        if (window.matchMedia && window.matchMedia('(pointer: coarse)').matches) showTouch();
        window.addEventListener('touchstart', showTouch, {passive: true, once: true});
    }

    // ---- The device's calls ------------------------------------------------------------------

    function debug(text) {
        console.log(text);
        debugLines.push(text);
        if (debugLines.length > DEBUG_LINES_KEPT) debugLines.shift();
    }

    // The window's title names the page, and what the game adds to it ("Velmora — paused"); the game's
    // picture says it too (the port's pause sign).
    function setTitle(title) {
        document.title = title;
    }

    function openWindow(title) {
        setTitle(title);
        state = 'running';
        notice.hidden = true;
    }

    // explanation: after a failure, one plain line naming what failed (the file, the sound, ...).
    function ended(status, explanation) {
        stats.status = status;
        closeAudio();
        prompt.hidden = true;
        if (state === 'failed') return;
        if (window.VelmoraRuns && VelmoraRuns.ended(status)) {  // a recording watched (runs.js)
            state = 'ended';
            return;
        }
        if (status === 0) {
            state = 'ended';
            showNotice('Velmora has ended', 'Escape closes the game, as on the desktop.', 'Play again',
                       () => location.reload());
            return;
        }
        const lines = explanation ? [explanation] : [];
        if (!shownFrame) {
            fail('Velmora could not start', lines.concat('The game\'s own messages:'));
        } else {
            fail('Velmora stopped', lines.concat('The game\'s own messages:'));
        }
    }

    // ?clock=MS: the game's clock starts at MS, which seeds its course, as velmora-replay --clock does.
    function clockStart() {
        const asked = new URLSearchParams(location.search).get('clock');
        if (asked === null && window.VelmoraRuns) return VelmoraRuns.clockStart();  // ?daily (runs.js)
        if (asked === null || !/^\d{1,10}$/.test(asked) || Number(asked) > 4294967295) return null;
        return Number(asked);
    }

    // ?display=N: Setting.ini's value for this visit (0: the 320x240 screen, other: 640x480); -1: as packaged.
    function displaySetting() {
        const linked = window.VelmoraRuns ? VelmoraRuns.displaySetting() : null;  // a run's link (runs.js)
        if (linked !== null) return linked;
        const asked = new URLSearchParams(location.search).get('display');
        return asked !== null && /^\d{1,6}$/.test(asked) ? Number(asked) : -1;
    }

    function noStorage() {
        document.getElementById('no-storage').hidden = false;
    }

    function userDataSaved(ok) {
        if (ok) stats.userDataSaves += 1;
    }

    window.VelmoraPage = {
        openWindow, setTitle, showCursor, outputSize, present, frameStarted, toggleFullscreen, offerFile, sleepUntil,
        openAudio, closeAudio, touchHolds, clockStart, displaySetting, debug, ended, noStorage, userDataSaved, stats,
    };
    // A new window size (or full screen) places the picture again.
    window.addEventListener('resize', () => {
        if (state === 'running') Module._WebWindowResized();
    });

    // ---- Loading -------------------------------------------------------------------------------

    // A failure in words: what could not be fetched, or what stopped the game.
    function failWith(what) {
        const text = String(what || 'An error in the page.');
        if (/velmora\.data/.test(text)) {
            fail('Velmora could not load',
                 ['The game\'s data (velmora.data) could not be fetched from the site.', text]);
        } else if (/velmora\.wasm|wasm/i.test(text) && state === 'loading') {
            fail('Velmora could not load', ['The game\'s program (velmora.wasm) could not be loaded.', text]);
        } else {
            fail('Velmora stopped', text);
        }
    }
    window.addEventListener('error', (event) => failWith(event.message || event.error));
    window.addEventListener('unhandledrejection', (event) => failWith(event.reason));
    // Where the page may not go full screen (an iPhone, a frame that forbids it), no button offers it.
    if (!(document.fullscreenEnabled || document.webkitFullscreenEnabled)) fullscreenButton.hidden = true;
    fullscreenButton.addEventListener('click', () => {
        toggleFullscreen();
        fullscreenButton.blur();  // so Space and Enter go on reaching the game, not the button
    });
    setUpTouch();

    if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
        fail('Velmora cannot run here', 'This browser has no WebAssembly. Any recent Firefox, Chrome, Edge or ' +
             'Safari will do.');
        return;
    }

    window.Module = {
        print: (text) => console.log(text),
        printErr: (text) => console.warn(text),
        setStatus: (text) => {
            if (state !== 'loading' || !text) return;
            const parts = /\((\d+)\/(\d+)\)/.exec(text);
            const share = parts && Number(parts[2]) > 0 ? ` ${Math.floor(100 * parts[1] / parts[2])} %` : '';
            showNotice('Velmora', `Loading…${share}`);
        },
        onAbort: failWith,
    };
    const script = document.createElement('script');
    script.src = 'velmora.js';
    script.async = true;
    script.addEventListener('error', () => fail('Velmora could not load', 'The game\'s program (velmora.js) ' +
                                                'could not be fetched from the site.'));
    // What the visit plays (the player's game, or a recording: runs.js) is settled before the game loads.
    const settled = window.VelmoraRuns ? VelmoraRuns.prepare(window.Module) : Promise.resolve(true);
    settled.then((start) => {
        if (start) document.body.append(script);
    }, failWith);
})();
