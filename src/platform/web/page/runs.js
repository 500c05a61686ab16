// Runs kept and shared: the flight recorder's last run (user_data/last-run.replay) downloaded as a
// .replay file or put into a link, and a recording watched, from a file chosen or dropped on the page,
// or from a link's #run=... Watching is the game's own --replay: the game replays the keys in a copy of
// the player's files that is thrown away, so what is seen is what happened, and nothing of the
// player's is touched. Also ?daily, today's start: a clock made from the date (UTC).
//
// A run link: #run=1.DATA, "1" the link's version and DATA the run deflated (deflate-raw) in base64url.
// The run, in bytes: "VR", the clock's first reading (4 bytes, little-endian), the record at the start
// (a length, 0..16, then its bytes; 255: there was none; 254: not known), the display setting (a
// number, 0: as the site has it, else the value + 1), then one instruction after another:
//   0kjxxxxx  for the next COUNT frames (a number) the keys x... (left right up down z x, bit 0 first)
//             are held; with j set, the joystick reads X, Y and BUTTONS (three numbers) too
//   1000pppp  a key-down before the next frame (space escape left right up down z x)
//   11111111  the end: the frames in all (a number), then FNV-1a of every byte before (4 bytes)
// Numbers are unsigned LEB128. What comes from outside (a link, a file) is hostile: sizes are bounded
// before anything is read or inflated, and each failure is told plainly on the page.
'use strict';

(function () {
    const HELD = ['left', 'right', 'up', 'down', 'z', 'x'];
    const PRESSED = ['space', 'escape', 'left', 'right', 'up', 'down', 'z', 'x'];
    const LINK_VERSION = '1';
    // Half an hour of play makes a link of some 20 KB; past these, a link or a run is not one of ours.
    const MOST_LINK_CHARS = 256 * 1024;
    const MOST_RUN_BYTES = 1 << 20;
    const MOST_INSTRUCTIONS = 1 << 18;
    const MOST_LINE_FRAMES = 1000000000;
    const MOST_FRAMES = 1 << 26;  // about eight days of play
    // A recording chosen or dropped is carried over the page's reload in the tab's own storage.
    const MOST_FILE_BYTES = 4 << 20;
    const MOST_FILE_INSTRUCTIONS = 1 << 23;  // the game's own limit
    const WATCH_KEY = 'velmora-watch';
    const WATCH_PATH = '/velmora-watch.replay';
    const LAST_RUN = '/game/user_data/last-run.replay';

    // What this visit does: play (the player's own game), or watch a recording.
    const visit = {watching: false, from: null, clock: null, display: null, printed: []};

    class RunError extends Error {}

    // ---- Scripts ---------------------------------------------------------------------------------

    // A replay script (the flight recorder's file) read as the game reads it: the clock, the record
    // at the start, and the instructions in order, at most `most` of them (a link carries fewer than
    // a file). Throws a RunError saying what is wrong.
    function parseScript(text, most) {
        const run = {clock: 0, record: undefined, steps: [], frames: 0};
        const lines = text.split('\n');
        for (let n = 0; n < lines.length; ++n) {
            const line = lines[n].replace(/\r$/, '');
            const hash = line.indexOf('#');
            const note = hash >= 0 ? line.slice(hash) : '';
            const recordNote = /^# Record\.dat at the start: (none|(?:[0-9a-fA-F]{2}){0,16})\s*$/.exec(note);
            if (recordNote) run.record = recordNote[1] === 'none' ? null : recordNote[1].toLowerCase();
            const words = (hash >= 0 ? line.slice(0, hash) : line).trim().split(/\s+/).filter(Boolean);
            if (!words.length) continue;
            const where = `line ${n + 1}: `;
            const first = words[0].toLowerCase();
            if (first === 'clock') {
                if (words.length !== 2 || !/^\d{1,10}$/.test(words[1]) || Number(words[1]) > 4294967295) {
                    throw new RunError(where + 'a bad clock');
                }
                run.clock = Number(words[1]);
            } else if (first === 'press') {
                const key = words.length === 2 ? PRESSED.indexOf(words[1].toLowerCase()) : -1;
                if (key < 0) throw new RunError(where + 'press takes one key');
                run.steps.push({press: key});
            } else {
                if (!/^\d{1,10}$/.test(words[0]) || Number(words[0]) > MOST_LINE_FRAMES) {
                    throw new RunError(where + 'a line starts with a frame count, press or clock');
                }
                const step = {count: Number(words[0]), keys: 0, joy: null};
                for (const word of words.slice(1)) {
                    const joy = /^joy=(\d{1,5}),(\d{1,5}),(\d{1,10})$/i.exec(word);
                    const held = HELD.indexOf(word.toLowerCase());
                    if (held >= 0) {
                        step.keys |= 1 << held;
                    } else if (joy && !step.joy && Number(joy[1]) <= 65535 && Number(joy[2]) <= 65535 &&
                               Number(joy[3]) <= 4294967295) {
                        step.joy = [Number(joy[1]), Number(joy[2]), Number(joy[3])];
                    } else {
                        throw new RunError(where + `${JSON.stringify(word)} is not a key`);
                    }
                }
                if (step.count === 0) continue;
                run.steps.push(step);
                run.frames += step.count;
            }
            if (run.steps.length > most || run.frames > MOST_FRAMES) {
                throw new RunError(most === MOST_INSTRUCTIONS ? 'the run is longer than a link can carry'
                                                              : 'the run is longer than the game replays');
            }
        }
        if (run.frames === 0) throw new RunError('it holds no frames');
        return run;
    }

    // The run as a script the game replays (the same instructions; the record as a recorder's note).
    function scriptOf(run, origin) {
        const out = [`# Velmora: a run from ${origin}.`, `clock ${run.clock}`];
        if (run.record !== undefined) out.push(`# Record.dat at the start: ${run.record === null ? 'none' : run.record}`);
        for (const step of run.steps) {
            if ('press' in step) {
                out.push(`press ${PRESSED[step.press]}`);
                continue;
            }
            const keys = HELD.filter((_, bit) => step.keys & (1 << bit));
            out.push([step.count, ...keys].concat(step.joy ? [`joy=${step.joy.join(',')}`] : []).join(' '));
        }
        return out.join('\n') + '\n';
    }

    // ---- Bytes -----------------------------------------------------------------------------------

    function fnv1a(bytes, end) {
        let hash = 0x811c9dc5;
        for (let i = 0; i < end; ++i) hash = Math.imul(hash ^ bytes[i], 16777619) >>> 0;
        return hash;
    }

    function encodeRun(run, display) {
        const bytes = [0x56, 0x52];
        const number = (value) => {
            do {
                let byte = value % 128;
                value = Math.floor(value / 128);
                if (value > 0) byte |= 0x80;
                bytes.push(byte);
            } while (value > 0);
        };
        for (let i = 0; i < 4; ++i) bytes.push(Math.floor(run.clock / 2 ** (8 * i)) & 255);
        if (run.record === undefined) {
            bytes.push(254);
        } else if (run.record === null) {
            bytes.push(255);
        } else {
            bytes.push(run.record.length / 2);
            for (let i = 0; i < run.record.length; i += 2) bytes.push(parseInt(run.record.slice(i, i + 2), 16));
        }
        number(display === null ? 0 : display + 1);
        for (const step of run.steps) {
            if ('press' in step) {
                bytes.push(0x80 | step.press);
                continue;
            }
            bytes.push(step.keys | (step.joy ? 0x40 : 0));
            number(step.count);
            if (step.joy) step.joy.forEach(number);
        }
        bytes.push(0xff);
        number(run.frames);
        const sum = fnv1a(bytes, bytes.length);
        for (let i = 0; i < 4; ++i) bytes.push((sum >>> (8 * i)) & 255);
        return new Uint8Array(bytes);
    }

    // Throws a RunError for anything that is not a whole, unaltered run.
    function decodeRun(bytes) {
        const notRun = () => new RunError('it is not a run of Velmora');
        const damaged = () => new RunError('it is damaged or incomplete');
        if (bytes.length < 2 || bytes[0] !== 0x56 || bytes[1] !== 0x52) throw notRun();
        if (bytes.length < 12) throw damaged();
        // Checked before anything else is believed: an altered byte anywhere shows here.
        const end = bytes.length - 4;
        const sum = (bytes[end] | bytes[end + 1] << 8 | bytes[end + 2] << 16 | bytes[end + 3] << 24) >>> 0;
        if (fnv1a(bytes, end) !== sum) throw damaged();
        let at = 2;
        const byte = () => {
            if (at >= end) throw damaged();
            return bytes[at++];
        };
        const number = (most) => {
            let value = 0;
            for (let shift = 0; ; shift += 7) {
                const b = byte();
                if (shift > 35) throw damaged();
                value += (b & 0x7f) * 2 ** shift;
                if (!(b & 0x80)) break;
            }
            if (value > most) throw damaged();
            return value;
        };
        const run = {clock: 0, record: undefined, steps: [], frames: 0};
        for (let i = 0; i < 4; ++i) run.clock += byte() * 2 ** (8 * i);
        const length = byte();
        if (length === 255) {
            run.record = null;
        } else if (length <= 16) {
            run.record = '';
            for (let i = 0; i < length; ++i) run.record += byte().toString(16).padStart(2, '0');
        } else if (length !== 254) {
            throw damaged();
        }
        const display = number(1000000) - 1;
        for (;;) {
            const op = byte();
            if (op === 0xff) break;
            if (op & 0x80) {
                if (op > 0x87) throw damaged();
                run.steps.push({press: op & 0x0f});
            } else {
                const step = {count: number(MOST_LINE_FRAMES), keys: op & 0x3f, joy: null};
                if (step.count === 0) throw damaged();
                if (op & 0x40) step.joy = [number(65535), number(65535), number(4294967295)];
                run.steps.push(step);
                run.frames += step.count;
            }
            if (run.steps.length > MOST_INSTRUCTIONS || run.frames > MOST_FRAMES) {
                throw new RunError('it holds more than any run');
            }
        }
        if (number(MOST_FRAMES) !== run.frames || at !== end) throw damaged();
        if (run.frames === 0) throw new RunError('it holds no frames');
        return {run, display: display < 0 ? null : display};
    }

    function base64url(bytes) {
        let text = '';
        for (let i = 0; i < bytes.length; i += 8192) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
        return btoa(text).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
    }

    function fromBase64url(text) {
        if (!/^[A-Za-z0-9_-]*$/.test(text) || text.length % 4 === 1) throw new RunError('it is damaged');
        const plain = atob(text.replace(/-/g, '+').replace(/_/g, '/') + '='.repeat((4 - text.length % 4) % 4));
        const bytes = new Uint8Array(plain.length);
        for (let i = 0; i < plain.length; ++i) bytes[i] = plain.charCodeAt(i);
        return bytes;
    }

    function streams() {
        if (typeof CompressionStream !== 'function' || typeof DecompressionStream !== 'function') {
            throw new RunError('this browser cannot open run links (it has no compression streams)');
        }
    }

    async function deflate(bytes) {
        streams();
        const stream = new Blob([bytes]).stream().pipeThrough(new CompressionStream('deflate-raw'));
        return new Uint8Array(await new Response(stream).arrayBuffer());
    }

    // Inflates at most `most` bytes: past that the stream is given up, never read to its end.
    async function inflate(bytes, most) {
        streams();
        const reader = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate-raw')).getReader();
        const parts = [];
        let total = 0;
        try {
            for (;;) {
                const {done, value} = await reader.read();
                if (done) break;
                total += value.length;
                if (total > most) throw new RunError('it holds more than any run');
                parts.push(value);
            }
        } catch (error) {
            reader.cancel().catch(() => {});
            throw error instanceof RunError ? error : new RunError('it is damaged or incomplete');
        }
        const out = new Uint8Array(total);
        let at = 0;
        for (const part of parts) {
            out.set(part, at);
            at += part.length;
        }
        return out;
    }

    // ---- Links -----------------------------------------------------------------------------------

    function siteAddress() {
        return location.origin + location.pathname;
    }

    // The link that plays the run of a script with the given display setting (null: as the site has it).
    async function linkFor(text, display) {
        const run = parseScript(text, MOST_INSTRUCTIONS);
        return `${siteAddress()}#run=${LINK_VERSION}.${base64url(await deflate(encodeRun(run, display)))}`;
    }

    // The run of a link's fragment (what follows #run=).
    async function runOfLink(fragment) {
        if (fragment.length > MOST_LINK_CHARS) throw new RunError('it is far longer than any run link');
        const dot = fragment.indexOf('.');
        if (dot < 0) throw new RunError('it is not a run of Velmora');
        const version = fragment.slice(0, dot);
        if (version !== LINK_VERSION) {
            throw new RunError(/^\d+$/.test(version) ? 'it was made by a newer Velmora than this one'
                                                     : 'it is not a run of Velmora');
        }
        return decodeRun(await inflate(fromBase64url(fragment.slice(dot + 1)), MOST_RUN_BYTES));
    }

    // ---- Today's start -----------------------------------------------------------------------------

    // The clock of today's start: the date (UTC) as the number YYYYMMDD, the same for everyone that day.
    function dailyClock(date) {
        return date.getUTCFullYear() * 10000 + (date.getUTCMonth() + 1) * 100 + date.getUTCDate();
    }

    // ---- The page ----------------------------------------------------------------------------------

    const bar = document.createElement('div');
    const note = document.createElement('div');
    const style = document.createElement('style');
    style.textContent = `
      #runs { position: fixed; left: max(0.6em, env(safe-area-inset-left)); bottom: max(0.6em, env(safe-area-inset-bottom));
              display: flex; gap: 0.4em; flex-wrap: wrap; font-size: 13px; opacity: 0.45; transition: opacity 0.2s; }
      #runs:hover, #runs:focus-within { opacity: 1; }
      #runs button, #runs a, #runs label { font: inherit; margin: 0; padding: 0.25em 0.7em; color: #f0dca8;
              background: rgba(42, 33, 24, 0.8); border: 1px solid #6b5538; border-radius: 4px; cursor: pointer;
              text-decoration: none; }
      #runs input { position: absolute; width: 1px; height: 1px; opacity: 0; }
      body.touch #runs { bottom: auto; top: max(2.2em, env(safe-area-inset-top)); }
      /* The page's first prompt clear of the bar: a row above it, or below it where the bar is at the top. */
      body:not(.touch):has(#runs) #prompt { bottom: calc(max(0.6em, env(safe-area-inset-bottom)) + 3.2em); }
      @media (orientation: portrait) {
        body.touch:has(#runs) #prompt { top: calc(max(2.2em, env(safe-area-inset-top)) + 5.6em); }
      }
      #runs-status { align-self: center; color: #d8c9a8; }
      #watching { position: fixed; left: 50%; transform: translateX(-50%); top: calc(max(0.6em, env(safe-area-inset-top)) + 2.4em);
              padding: 0.35em 1em; background: rgba(0, 0, 0, 0.78); border: 1px solid #6b5538; border-radius: 4px;
              letter-spacing: 0.06em; pointer-events: none; white-space: nowrap; }
      #notice input { width: min(36em, 86vw); font: 12px monospace; color: #c8b894; background: #1a1612;
              border: 1px solid #4a3b28; margin-top: 0.6em; padding: 0.3em; }
      #notice .choices { display: flex; gap: 0.8em; flex-wrap: wrap; justify-content: center; }`;

    function button(text, action) {
        const b = document.createElement('button');
        b.textContent = text;
        b.addEventListener('click', (event) => {
            event.currentTarget.blur();  // so Space and the arrows go on reaching the game
            action();
        });
        return b;
    }

    function status(text) {
        const line = document.getElementById('runs-status');
        if (line) line.textContent = text;
    }

    // A message in the page's notice: a heading, lines, and choices (text, action) as buttons.
    function tell(title, lines, choices, extra) {
        const notice = document.getElementById('notice');
        notice.replaceChildren();
        const heading = document.createElement('h1');
        heading.textContent = title;
        notice.append(heading);
        for (const line of lines) {
            const p = document.createElement('p');
            p.textContent = line;
            notice.append(p);
        }
        if (extra) notice.append(extra);
        const row = document.createElement('div');
        row.className = 'choices';
        for (const [text, action] of choices) row.append(button(text, action));
        notice.append(row);
        notice.hidden = false;
        const first = row.querySelector('button');
        if (first) setTimeout(() => first.focus(), 0);
    }

    function playOwn() {
        location.assign(siteAddress());
    }

    function playStart() {
        const query = `?clock=${visit.clock}` + (visit.display !== null ? `&display=${visit.display}` : '');
        location.assign(siteAddress() + query);
    }

    // The player's last run as the flight recorder keeps it, or null while there is none yet.
    function lastRun() {
        const fs = window.FS;
        try {
            // The recorder writes out every few seconds; the run so far is asked for first.
            if (window.Module && Module._WebKeepRun) Module._WebKeepRun();
            return fs ? fs.readFile(LAST_RUN, {encoding: 'utf8'}) : null;
        } catch (error) {
            return null;
        }
    }

    // This visit's display setting, as the game read it from Setting.ini (null: not known).
    function displayNow() {
        try {
            const match = /^\s*Display\s*=\s*(\d{1,6})/m.exec(window.FS.readFile('/game/Setting.ini', {encoding: 'utf8'}));
            return match ? Number(match[1]) : null;
        } catch (error) {
            return null;
        }
    }

    function download() {
        const text = lastRun();
        if (!text) {
            status('No run yet.');
            return;
        }
        const stamp = new Date().toISOString().slice(0, 19).replace(/[-:]/g, '').replace('T', '-');
        const link = document.createElement('a');
        link.href = URL.createObjectURL(new Blob([text], {type: 'text/plain'}));
        link.download = `velmora-${stamp}.replay`;
        document.body.append(link);
        link.click();
        link.remove();
        setTimeout(() => URL.revokeObjectURL(link.href), 10000);
        status('Downloaded.');
    }

    // The link to the last run, copied where the browser allows it and shown to be copied by hand.
    async function shareLastRun() {
        const text = lastRun();
        if (!text) {
            status('No run yet.');
            return null;
        }
        let link;
        try {
            link = await linkFor(text, displayNow());
        } catch (error) {
            if (!(error instanceof RunError)) throw error;
            status(`The last run cannot be put in a link: ${error.message}.`);
            return null;
        }
        visit.lastLink = link;
        const field = document.createElement('input');
        field.readOnly = true;
        field.value = link;
        field.addEventListener('focus', () => field.select());
        let copied = false;
        try {
            if (navigator.clipboard && window.isSecureContext) {
                await navigator.clipboard.writeText(link);
                copied = true;
            }
        } catch (error) {
            copied = false;
        }
        status(copied ? `Link copied (${link.length} characters).` : 'Link made.');
        if (document.getElementById('notice').hidden) {
            // Shown beside the running game without stopping it.
            const shown = document.getElementById('runs-link') || document.createElement('p');
            shown.id = 'runs-link';
            shown.replaceChildren(field);
            bar.append(shown);
        } else {
            document.getElementById('notice').append(field);
        }
        return link;
    }

    // A recording chosen or dropped: checked here, then watched after a reload (the game starts once
    // a visit); nothing of it is kept past that visit.
    async function watchFile(file) {
        if (!file) return;
        const refuse = (why) => tell('This file cannot be watched', [`${file.name}: ${why}.`],
                                     [['Back to the game', () => { document.getElementById('notice').hidden = true; }]]);
        if (file.size > MOST_FILE_BYTES) {
            refuse(`it is larger than the ${MOST_FILE_BYTES >> 20} MB a recording watched here may be`);
            return;
        }
        let text;
        try {
            text = new TextDecoder('utf-8', {fatal: true}).decode(await file.arrayBuffer());
            parseScript(text, MOST_FILE_INSTRUCTIONS);
        } catch (error) {
            refuse(error instanceof RunError ? `it is not a recording of Velmora (${error.message})`
                                             : 'it is not a recording of Velmora (not text)');
            return;
        }
        try {
            sessionStorage.setItem(WATCH_KEY, JSON.stringify({name: file.name, text}));
        } catch (error) {
            refuse('this browser has no room to carry it over to the watching');
            return;
        }
        location.assign(siteAddress());
    }

    // The bar of the page's runs; without a game (`game` false) only what needs none.
    function setUpBar(game) {
        bar.id = 'runs';
        const daily = document.createElement('a');
        daily.href = '?daily';
        daily.textContent = 'Today\u2019s start';
        daily.title = 'The same start for everyone today (the date in UTC)';
        const chooser = document.createElement('label');
        chooser.textContent = 'Watch a file\u2026';
        chooser.title = 'Watch a .replay recording (or drop one on the page)';
        const input = document.createElement('input');
        input.type = 'file';
        input.id = 'runs-file';
        input.accept = '.replay,text/plain';
        input.addEventListener('change', () => watchFile(input.files[0]));
        chooser.append(input);
        const line = document.createElement('span');
        line.id = 'runs-status';
        const share = button('Copy a link to this run', () => shareLastRun().catch((error) => status(String(error))));
        share.id = 'runs-share';
        const save = button('Download this run', download);
        save.id = 'runs-download';
        if (visit.watching) bar.append(chooser, line);
        else if (!game) bar.append(daily, chooser, line);
        else bar.append(daily, save, share, chooser, line);
        document.body.append(style, bar);
        window.addEventListener('dragover', (event) => event.preventDefault());
        window.addEventListener('drop', (event) => {
            event.preventDefault();
            watchFile(event.dataTransfer && event.dataTransfer.files[0]);
        });
        // Another run pasted into the address: the page starts again for it.
        window.addEventListener('hashchange', () => {
            if (location.hash.startsWith('#run=')) location.reload();
        });
    }

    function showWatching(origin) {
        note.id = 'watching';
        note.textContent = `Watching a recording (${origin}) \u2014 Space pauses, Escape ends`;
        document.body.append(note);
    }

    // Before the game: what this visit plays. Answers whether the game is to start; the Module's
    // arguments and first files are set for a recording.
    async function prepare(module) {
        const watch = (text, origin, display) => {
            const run = parseScript(text, MOST_FILE_INSTRUCTIONS);
            visit.watching = true;
            visit.from = origin;
            visit.clock = run.clock;
            visit.display = display;
            module.arguments = ['--replay', WATCH_PATH];
            module.preRun = [].concat(module.preRun || [], () => window.FS.writeFile(WATCH_PATH, text));
            // The game's own plain words about a recording it refuses (standard error).
            const printErr = module.printErr;
            module.printErr = (line) => {
                if (/^velmora: /.test(line)) visit.printed.push(line.slice(9));
                if (printErr) printErr(line);
            };
        };
        let carried = null;
        try {
            carried = sessionStorage.getItem(WATCH_KEY);
            sessionStorage.removeItem(WATCH_KEY);
        } catch (error) {
            carried = null;
        }
        if (location.hash.startsWith('#run=')) {
            try {
                const {run, display} = await runOfLink(location.hash.slice(5));
                watch(scriptOf(run, 'a link'), 'a link', display);
            } catch (error) {
                if (!(error instanceof RunError)) throw error;
                setUpBar(false);
                tell('This link holds no run to play', [`The link cannot be played: ${error.message}.`,
                     'Nothing was changed. Ask for the link again, or play a game of your own.'],
                     [['Play Velmora', playOwn]]);
                return false;
            }
        } else if (carried) {
            try {
                const {name, text} = JSON.parse(carried);
                watch(String(text), String(name), null);
            } catch (error) {
                // Checked before it was carried: only a tampered store comes here.
                visit.watching = false;
            }
        } else if (new URLSearchParams(location.search).has('daily')) {
            visit.clock = dailyClock(new Date());
        }
        setUpBar(true);
        if (visit.watching) showWatching(visit.from);
        return true;
    }

    // The game ended: after watching, what next. Answers whether the page's own ending is replaced.
    function ended(status) {
        if (!visit.watching) return false;
        note.remove();
        if (status === 0) {
            tell('The recording has ended', [`You watched a run from ${visit.from}.`],
                 [['Play this start', playStart], ['Play your own game', playOwn]]);
        } else {
            const why = visit.printed.length ? visit.printed : ['The game stopped while playing it.'];
            tell('This recording cannot be played', why, [['Play your own game', playOwn]]);
        }
        return true;
    }

    window.VelmoraRuns = {
        prepare, ended, linkFor, shareLastRun, dailyClock,
        // The clock this visit asks for (today's start), or null.
        clockStart: () => (visit.watching ? null : visit.clock),
        // The display setting a link asks for, or null.
        displaySetting: () => (visit.watching ? visit.display : null),
        watching: () => visit.watching,
    };
})();
