// The page around the game: loading, the canvas, Web Audio, the touch pad, full screen, downloads and
// the page's messages. The game's browser device (src/platform/web/) calls the functions of VelmoraPage;
// the page calls the device only through Module._WebRefresh and Module._WebWoken (the game's loop),
// Module._WebAudioRender, Module._WebPressKey and Module._WebWindowResized (and the device's own pad
// watch through Module._WebPadChanged).
'use strict';

(function () {
    // Raw key numbers as the port layer's port.h gives them (RawKey).
    const RAW = {SPACE: 2, LEFT: 6, RIGHT: 7, UP: 8, DOWN: 9, X: 33, Z: 35, F1: 46};
    // Rate at which the mixer's time runs on while no sound can be heard yet.
    const UNHEARD_RATE = 8000;
    // The rate of the game's sound output.
    const GAME_SOUND_RATE = 22050;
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
        refreshes: 0,            // screen refreshes that woke the game
        paints: 0,               // pictures put on the canvas
        audio: 'none',           // none, waiting (for the first click or key), running, unavailable
        audioRate: 0,            // the output's sample rate
        audioFrames: 0,          // sound frames the output has played (below)
        audioAsks: 0,            // times the output's queue ran low and it asked for more
        audioPeak: null,         // the loudest sample since the tests last set it to 0 (null: not kept)
        audioCapture: null,      // set to [] to keep every block of the left channel from then on
        userDataSaves: 0,        // writes of user_data/ to IndexedDB finished
        status: null,            // how the game ended
    };
    // On the audio thread the output's own clock says how far it has played (it plays the silence
    // by itself); on the page's own thread the blocks it was given count.
    let framesGiven = 0;
    Object.defineProperty(stats, 'audioFrames', {
        enumerable: true,
        get: () => {
            if (!audio.node || !audio.node.port || audio.startFrame === undefined) return framesGiven;
            return Math.max(0, Math.round(audio.context.currentTime * audio.context.sampleRate) - audio.startFrame);
        },
        set: (frames) => { framesGiven = frames; },
    });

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

    // The window's size in device pixels: the port layer places the picture in it. Asked every frame,
    // so kept until the window's next resize (which a new zoom or full screen is too).
    let windowSize = null;
    function outputSize() {
        if (windowSize) return windowSize;
        const ratio = window.devicePixelRatio || 1;
        windowSize = [Math.round(window.innerWidth * ratio), Math.round(window.innerHeight * ratio)];
        return windowSize;
    }

    // The canvas over the place the port layer chose, given in device pixels.
    const placed = [0, 0, 0, 0, 0];  // x, y, w, h and the pixel ratio it was placed with
    function place([x, y, w, h]) {
        const ratio = window.devicePixelRatio || 1;
        if (w <= 0 || h <= 0 || (placed[0] === x && placed[1] === y && placed[2] === w && placed[3] === h &&
                                 placed[4] === ratio)) {
            return;
        }
        placed.splice(0, 5, x, y, w, h, ratio);
        Object.assign(canvas.style, {position: 'absolute', left: `${x / ratio}px`, top: `${y / ratio}px`,
                                     width: `${w / ratio}px`, height: `${h / ratio}px`});
    }

    // The picture is painted once the game's loop returns, so a refresh that runs two frames paints one
    // picture; outside the loop (a redraw for a new window size, the game's start) at once.
    function present(pointer, width, height, newFrame, area) {
        place(area);
        if (pointer) {
            pacer.picture = {pointer, width, height};
            if (!pacer.running) paintNewest();
        }
        if (newFrame) {
            const now = performance.now();
            stats.frames += 1;
            if (stats.frames === 1) {
                stats.firstFrameAt = now;
                window.dispatchEvent(new Event('velmora-shown'));  // offline.js keeps the site from now
            }
            passUnheardTime(now);
        }
    }

    function frameStarted() {
        stats.frameStartTimes[stats.frameStarts % stats.frameStartTimes.length] = performance.now();
        stats.frameStarts += 1;
        if (audio.suspended && !document.hidden) resumeWithTheGame();
    }

    function showCursor(show) {
        canvas.style.cursor = show ? '' : 'none';
    }

    function toggleFullscreen() {
        const element = document.documentElement;
        if (document.fullscreenElement || document.webkitFullscreenElement) {
            (document.exitFullscreen || document.webkitExitFullscreen).call(document);
        } else if (element.requestFullscreen) {
            element.requestFullscreen().then(inFullscreen, () => {});
        } else if (element.webkitRequestFullscreen) {
            element.webkitRequestFullscreen();
        }
    }

    // In full screen, where the browser allows: a phone turns the picture to landscape and stays so, and
    // Escape reaches the game, which it ends as on the desktop (held down, it leaves full screen).
    function inFullscreen() {
        if (document.body.classList.contains('touch') && screen.orientation && screen.orientation.lock) {
            screen.orientation.lock('landscape').catch(() => {});
        }
        if (navigator.keyboard && navigator.keyboard.lock) navigator.keyboard.lock(['Escape']).catch(() => {});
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

    // ---- Paced by the display -----------------------------------------------------------------

    // The page's thread wakes once per screen refresh and runs the game's loop, which runs the frames
    // that have come due by then and returns; the game's clock stays the game's (see web_clock.cpp). The
    // loop says what it waits for before it returns: a refresh at or after a time, or an event.
    const pacer = {
        running: false,     // the game's loop runs now
        waiting: null,      // {due, turn} (a refresh) or {events: true}: what the loop waits for
        picture: null,      // {pointer, width, height}: the newest picture, painted when the loop returns
        image: null,        // {buffer, pointer, data}: the ImageData over the picture last painted
        lastRefresh: null,  // the time of the refresh before
        interval: 1000 / 60,  // between the last two refreshes, in milliseconds
    };

    function paintNewest() {
        const newest = pacer.picture;
        if (!newest) return;
        pacer.picture = null;
        if (canvas.width !== newest.width || canvas.height !== newest.height) {
            canvas.width = newest.width;
            canvas.height = newest.height;
        }
        // The picture's place in the game's memory stays while the memory does not grow.
        let image = pacer.image;
        if (!image || image.buffer !== Module.HEAPU8.buffer || image.pointer !== newest.pointer ||
            image.data.width !== newest.width || image.data.height !== newest.height) {
            const bytes = new Uint8ClampedArray(Module.HEAPU8.buffer, newest.pointer, newest.width * newest.height * 4);
            image = pacer.image = {buffer: Module.HEAPU8.buffer, pointer: newest.pointer,
                                   data: new ImageData(bytes, newest.width, newest.height)};
        }
        context.putImageData(image.data, 0, 0);
        shownFrame = true;
        stats.paints += 1;
    }

    // A turn of the game's loop; then its newest picture goes on the canvas, once, and (after a
    // refresh's frames) the sound they made goes to the output.
    function runLoop(run, refreshed) {
        if (state === 'failed') return;
        pacer.running = true;
        try {
            run();
        } finally {
            pacer.running = false;
            paintNewest();
            if (refreshed && audio.node) keepSoundAhead();
        }
    }

    function onRefresh(time) {
        const waiting = pacer.waiting;
        if (!waiting || waiting.events) return;
        if (time < waiting.due && !waiting.turn) {
            requestAnimationFrame(onRefresh);
            return;
        }
        pacer.waiting = null;
        if (pacer.lastRefresh !== null) pacer.interval = time - pacer.lastRefresh;
        pacer.lastRefresh = time;
        stats.refreshes += 1;
        runLoop(() => Module._WebRefresh(time), true);
    }

    // The loop waits for a refresh at or after `due` (turn: for the next one in any case).
    function waitForRefresh(due, turn) {
        pacer.waiting = {due, turn};
        requestAnimationFrame(onRefresh);
    }

    // The idle loop waits for an event rather than a refresh: the device wakes it (wake) once one came.
    function waitForEvents() {
        pacer.waiting = {events: true};
    }

    function wake() {
        const waiting = pacer.waiting;
        if (!waiting || !waiting.events || waiting.woken) return;
        waiting.woken = true;
        // Once the event's own handling is done.
        queueMicrotask(() => {
            if (pacer.waiting !== waiting) return;
            pacer.waiting = null;
            runLoop(() => Module._WebWoken(), false);
        });
    }

    // ---- Sound ---------------------------------------------------------------------------------

    const audio = {open: false, context: null, running: false};

    // Blocks for the mixed sound, one for each length asked, used again and again: a message copies
    // its block (a new block for every message would keep the garbage collector busy).
    const soundBlocks = new Map();

    // The next frames of mixed sound, the left channel's then the right's (or silence), in a block of
    // soundBlocks.
    function render(frames) {
        let block = soundBlocks.get(frames);
        if (!block) soundBlocks.set(frames, block = new Float32Array(2 * frames));
        const pointer = audio.context ? Module._WebAudioRender(frames, audio.context.sampleRate) : 0;
        if (!pointer) return block.fill(0);
        const at = pointer >> 2;
        block.set(Module.HEAPF32.subarray(at, at + 2 * frames));
        if (stats.audioPeak !== null) {
            let peak = stats.audioPeak;
            for (let i = 0; i < block.length; ++i) peak = Math.max(peak, Math.abs(block[i]));
            stats.audioPeak = peak;
        }
        if (!audio.node || !audio.node.port) stats.audioFrames += frames;  // the page's own thread plays it
        if (stats.audioCapture) stats.audioCapture.push(block.slice(0, frames));
        return block;
    }

    // The worklet's output is kept ahead by the page: once the game's frames of a screen refresh have
    // run, the sound they made is mixed and sent, enough to last past the next refresh. One message a
    // refresh, and the new sounds leave at once, rather than when the output next asks.
    const SOUND_MARGIN_MS = 8;
    const OUTPUT_LOW_MS = 21;  // audio.js asks for more below this

    function sendSound(frames) {
        const block = render(frames);
        audio.node.port.postMessage(block);
        audio.sent += frames;
    }

    function keepSoundAhead() {
        if (!audio.node || !audio.node.port || !audio.running || audio.suspended) return;
        // While nothing plays, the output plays silence by itself once its queue is done, and is sent
        // nothing (unless a measurement keeps every block).
        if (!stats.audioCapture && Module._WebAudioSilent()) {
            if (!audio.silent) audio.node.port.postMessage('silence');
            audio.silent = true;
            return;
        }
        audio.silent = false;
        const rate = audio.context.sampleRate;
        // Frames played so far, reckoned from the output's last word and its clock since.
        const now = Math.round(audio.context.currentTime * rate);
        const known = audio.reckoning;
        const played = known ? Math.min(audio.sent, known.played + Math.max(0, now - known.frame)) : 0;
        const ahead = OUTPUT_LOW_MS + Math.min(Math.max(pacer.interval, 4), 50) + SOUND_MARGIN_MS;
        const wanted = Math.ceil(ahead * rate / 1000) - (audio.sent - played);
        if (wanted >= 128) sendSound(Math.ceil(wanted / 128) * 128);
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
            const block = render(out.length);
            out.copyToChannel(block.subarray(0, out.length), 0);
            out.copyToChannel(block.subarray(out.length), 1);
        };
        node.connect(ctx.destination);
        audio.node = node;
    }

    function connectWorklet(ctx) {
        return ctx.audioWorklet.addModule('audio.js').then(() => {
            if (audio.context !== ctx) return;  // closed meanwhile
            const node = new AudioWorkletNode(ctx, 'velmora-output',
                                              {numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [2]});
            // The output asks only when its queue runs low, and says how far it has played.
            node.port.onmessage = (event) => {
                const {ask, played, frame} = event.data;
                if (!audio.reckoning) audio.startFrame = frame;  // its first word: where it began
                audio.reckoning = {played, frame};
                if (ask <= 0) return;
                stats.audioAsks += 1;
                // An ask sent before the output heard that nothing plays is answered with that again.
                if (audio.silent) node.port.postMessage('silence');
                else sendSound(ask);
            };
            audio.sent = 0;
            audio.reckoning = null;
            audio.startFrame = undefined;
            audio.silent = false;
            node.connect(ctx.destination);
            audio.node = node;
        });
    }

    // While the page is hidden the game stands still, and so does its sound: the output is suspended,
    // so the browser's audio thread stops asking for samples, and it resumes with the game's next frame.
    function suspendWhileHidden() {
        if (!document.hidden || !audio.context || !audio.running || audio.suspended) return;
        audio.suspended = true;
        stats.audio = 'suspended';
        audio.context.suspend().catch(() => {});
    }
    document.addEventListener('visibilitychange', suspendWhileHidden);

    function resumeWithTheGame() {
        audio.suspended = false;
        // The output's statechange then says it runs again.
        if (audio.context) audio.context.resume().catch(() => {});
    }

    function audioRunning() {
        audio.running = true;
        stats.audio = 'running';
        // On a touch screen the prompt says how the game starts, and stays until A is tapped.
        if (!document.body.classList.contains('touch')) prompt.hidden = true;
    }

    // The first click, tap or key: browsers let sound start only then.
    function startAudio() {
        if (!audio.open || audio.running || stats.audio === 'unavailable') return;
        if (audio.context) {
            audio.context.resume().catch(() => {});
            return;
        }
        const Context = window.AudioContext || window.webkitAudioContext;
        // The game's own output is 22,050 frames a second: mixed at that rate, the page does half the
        // work of 44.1 or 48 kHz, and the browser brings it to the device's rate on its audio thread.
        let ctx;
        try {
            ctx = new Context({latencyHint: 'interactive', sampleRate: GAME_SOUND_RATE});
        } catch (notThatRate) {
            try {
                ctx = new Context({latencyHint: 'interactive'});
            } catch (error) {
                soundUnavailable(error);
                return;
            }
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
        audio.suspended = false;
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
        document.getElementById('button-a').addEventListener('pointerdown', () => {
            prompt.hidden = true;
        });
        const showTouch = () => {
            touch.hidden = false;
            document.body.classList.add('touch');
            prompt.textContent = 'Tap A to play';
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
        pacer.waiting = null;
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
        openWindow, setTitle, showCursor, outputSize, present, frameStarted, toggleFullscreen, offerFile,
        waitForRefresh, waitForEvents, wake,
        openAudio, closeAudio, touchHolds, clockStart, displaySetting, debug, ended, noStorage, userDataSaved, stats,
    };
    // A new window size (or full screen) places the picture again.
    window.addEventListener('resize', () => {
        windowSize = null;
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
    // What the visit plays (the player's game, or a recording: runs.js) is settled before the game loads.
    const settled = window.VelmoraRuns ? VelmoraRuns.prepare(window.Module) : Promise.resolve(true);
    settled.then((start) => {
        if (!start) return;
        if (window.VelmoraFiles && typeof DecompressionStream === 'function') {
            loadPacked(window.VelmoraFiles);
        } else {
            runProgram('velmora.js');
        }
    }, failWith);

    function runProgram(source) {
        const script = document.createElement('script');
        script.src = source;
        script.async = true;
        script.addEventListener('error', () => loadFailed('js', 'the script could not be run'));
        document.body.append(script);
    }

    // ---- The site's compressed files ---------------------------------------------------------

    // The program, its WebAssembly and the data package come gzipped under names made from their
    // content (index.html, as the build writes it, names them), and the page unpacks them itself: a
    // server that compresses nothing still sends a small site, and a stale copy of one never meets a
    // newer other. A browser without DecompressionStream is given the plain files instead.
    function loadFailed(kind, why) {
        const what = {
            js: 'The game\'s program (velmora.js) could not be fetched from the site.',
            wasm: 'The game\'s program (velmora.wasm) could not be loaded.',
            data: 'The game\'s data (velmora.data) could not be fetched from the site.',
        }[kind];
        fail('Velmora could not load', [what, String(why && why.message || why)]);
    }

    // The bytes of a gzip stream unpacked. A server that marks .gz files as gzip-encoded has the browser
    // unpack them already: those bytes, which lack gzip's mark, pass as they are.
    function gunzipped(body) {
        const reader = body.getReader();
        return reader.read().then(({done, value}) => {
            const again = new ReadableStream({
                start(controller) {
                    if (done) controller.close();
                    else controller.enqueue(value);
                },
                pull(controller) {
                    return reader.read().then((next) => {
                        if (next.done) controller.close();
                        else controller.enqueue(next.value);
                    });
                },
                cancel(why) {
                    return reader.cancel(why);
                },
            });
            const packed = !done && value[0] === 0x1f && (value.length < 2 || value[1] === 0x8b);
            return packed ? again.pipeThrough(new DecompressionStream('gzip')) : again;
        });
    }

    // The data package as the build packs it before gzipping (form 'vpk1', tools/sitepack/sitepack.h):
    // a header (the mark "VPAK", the version 1, the plain size, the number of changes, then each change's
    // kind, offset and length in the plain bytes, in order) and the plain bytes with each change made: a
    // sound's samples as differences (kind 1), a symmetric table as its upper triangle (kind 2). The
    // plain bytes again; every offset and length is checked against both sizes first.
    function restored(packed, entry) {
        const damaged = (why) => new Error(`${entry.packed} ${why}: the file is damaged`);
        if (entry.form !== 'vpk1') throw damaged(`is of an unknown form (${entry.form})`);
        const from = new Uint8Array(packed);
        const view = new DataView(packed);
        const word = (at) => view.getUint32(at, true);
        if (from.length < 16 || String.fromCharCode(...from.subarray(0, 4)) !== 'VPAK' || word(4) !== 1) {
            throw damaged('has no packed header');
        }
        const size = word(8), count = word(12);
        if (size !== entry.size) throw damaged(`says ${size} bytes, not ${entry.size}`);
        if (count > (from.length - 16) / 12) throw damaged('has its changes cut short');
        const plain = new Uint8Array(size);
        let at = 0, read = 16 + 12 * count;  // in the plain bytes, in the packed ones
        const copy = (length) => {
            if (length > from.length - read) throw damaged('is cut short');
            plain.set(from.subarray(read, read + length), at);
            at += length;
            read += length;
        };
        for (let i = 0; i < count; ++i) {
            const kind = word(16 + 12 * i), offset = word(20 + 12 * i), length = word(24 + 12 * i);
            if (offset < at || length > size - offset) throw damaged(`has change ${i + 1} out of place`);
            copy(offset - at);
            if (kind === 1) {
                const start = at;
                copy(length);
                for (let k = start + 1; k < at; ++k) plain[k] = (plain[k] + plain[k - 1]) & 255;
            } else if (kind === 2) {
                const side = Math.round(Math.sqrt(length));
                if (length === 0 || side * side !== length) throw damaged(`has change ${i + 1} not square`);
                if (side * (side + 1) / 2 > from.length - read) throw damaged('is cut short');
                for (let a = 0; a < side; ++a) {
                    for (let b = a; b < side; ++b) {
                        plain[at + a * side + b] = plain[at + b * side + a] = from[read++];
                    }
                }
                at += length;
            } else {
                throw damaged(`has change ${i + 1} of an unknown kind`);
            }
        }
        copy(size - at);
        if (read !== from.length) throw damaged('is longer than its header says');
        return plain.buffer;
    }

    // A file's unpacked bytes as the build made them, or an error saying it is damaged: restored when
    // packed, of the size index.html gives, and (where the browser can tell) of its SHA-256.
    function checkedFile(bytes, entry) {
        if (entry.form) bytes = restored(bytes, entry);
        if (bytes.byteLength !== entry.size) {
            throw new Error(`${entry.packed} unpacks to ${bytes.byteLength} bytes, not ${entry.size}: ` +
                            'the file is damaged');
        }
        if (!entry.sha256 || !(window.crypto && crypto.subtle)) return Promise.resolve(bytes);
        return crypto.subtle.digest('SHA-256', bytes).then((digest) => {
            const hex = Array.from(new Uint8Array(digest), (byte) => byte.toString(16).padStart(2, '0')).join('');
            if (hex !== entry.sha256) throw new Error(`${entry.packed} unpacks to other bytes: the file is damaged`);
            return bytes;
        });
    }
    VelmoraPage.checkedFile = checkedFile;  // for the tests: the same steps on bytes they give

    function loadPacked(files) {
        const kinds = ['js', 'wasm', 'data'];
        const progress = {received: {}, total: {}};
        const showProgress = () => {
            let received = 0, total = 0;
            for (const kind of kinds) {
                received += progress.received[kind] || 0;
                total += progress.total[kind] || 0;
            }
            if (total > 0) Module.setStatus(`(${Math.min(received, total)}/${total})`);
        };
        // A file as a stream of its unpacked bytes, counting the packed ones as they come.
        const asked = (kind) => (window.VelmoraFetches && window.VelmoraFetches[kind]) || fetch(files[kind].packed);
        const unpacked = (kind) => asked(kind).then((response) => {
            if (!response.ok) throw new Error(`${files[kind].packed}: ${response.status} ${response.statusText}`);
            progress.total[kind] = Number(response.headers.get('Content-Length')) || 0;
            progress.received[kind] = 0;
            const counted = new TransformStream({
                transform(chunk, controller) {
                    progress.received[kind] += chunk.byteLength;
                    showProgress();
                    controller.enqueue(chunk);
                },
            });
            return gunzipped(response.body.pipeThrough(counted));
        });
        // The whole file, refused unless it unpacks to the bytes the build gave it.
        const whole = (kind) => unpacked(kind).then((stream) => new Response(stream).arrayBuffer())
            .then((bytes) => checkedFile(bytes, files[kind]));
        // The WebAssembly compiles while it arrives.
        const wasm = unpacked('wasm');
        wasm.catch(() => {});  // told by instantiateWasm, once the program asks for it
        Module.instantiateWasm = (imports, receive) => {
            wasm.then((stream) => WebAssembly.instantiateStreaming(
                new Response(stream, {headers: {'Content-Type': 'application/wasm'}}), imports))
                .then((result) => receive(result.instance, result.module), (why) => loadFailed('wasm', why));
            return {};
        };
        const program = whole('js').catch((why) => { throw ['js', why]; });
        const data = whole('data').catch((why) => { throw ['data', why]; });
        Promise.all([program, data]).then(([text, bytes]) => {
            Module.getPreloadedPackage = () => bytes;
            runProgram(URL.createObjectURL(new Blob([text], {type: 'text/javascript'})));
        }, ([kind, why]) => loadFailed(kind, why));
    }
})();
