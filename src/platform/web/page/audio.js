// Velmora's sound output on the browser's audio thread. It only plays what the page sends: blocks of
// mixed sound. The page sends them when the game's frames have run, once a screen refresh, enough to
// last past the next one; so this thread says nothing while that keeps up. It speaks only when its
// queue runs low (the page is busy, or the game waits for an event rather than a refresh): then it asks
// for a block, telling the page how far it has played, so that the page's reckoning stays true. When
// the queue runs dry all the same, the gap is silent. While the game plays nothing, the page says
// "silence" and sends nothing: the queue is played out, then silence, without asking; the next block
// ends it, and this thread then tells the page again how far it has played.
// Frames queued or asked for, below which it asks: 21 ms (page.js reckons with the same), a block at a
// time, half of that.
const LOW = Math.ceil(sampleRate * 0.021);
const BLOCK = Math.ceil(LOW / 2);

class VelmoraOutput extends AudioWorkletProcessor {
    constructor() {
        super();
        this.blocks = [];   // [left, right] pairs of Float32Array
        this.offset = 0;    // frames of the first block already played
        this.queued = 0;    // frames in the queue, not yet played
        this.asked = 0;     // frames asked for and not yet come
        this.played = 0;    // frames taken from the queue in all
        this.started = false;
        this.silence = false;  // told that nothing plays: a dry queue asks for nothing
        this.report = false;   // to tell the page how far it has played, at the next turn
        // A block: the left channel's frames, then the right's.
        this.port.onmessage = (event) => {
            if (event.data === 'silence') {
                this.silence = true;
                return;
            }
            if (this.silence) this.report = true;
            this.silence = false;
            const block = event.data;
            const frames = block.length >> 1;
            this.asked = Math.max(0, this.asked - frames);
            this.blocks.push([block.subarray(0, frames), block.subarray(frames)]);
            this.queued += frames;
        };
    }

    process(inputs, outputs) {
        if (!this.started || this.report) {
            // Where the output's clock stood when playing began, or stands after a silence: the page
            // reckons from it.
            this.started = true;
            this.report = false;
            this.port.postMessage({ask: 0, played: this.played, frame: currentFrame});
        }
        const out = outputs[0];
        const left = out[0];
        const right = out.length > 1 ? out[1] : null;
        let done = 0;
        while (done < left.length && this.blocks.length > 0) {
            const [l, r] = this.blocks[0];
            const take = Math.min(left.length - done, l.length - this.offset);
            left.set(l.subarray(this.offset, this.offset + take), done);
            if (right) right.set(r.subarray(this.offset, this.offset + take), done);
            done += take;
            this.offset += take;
            if (this.offset === l.length) {
                this.blocks.shift();
                this.offset = 0;
            }
        }
        this.queued -= done;
        this.played += done;
        if (!this.silence && this.queued + this.asked < LOW) {
            this.port.postMessage({ask: BLOCK, played: this.played, frame: currentFrame + left.length});
            this.asked += BLOCK;
        }
        return true;
    }
}

registerProcessor('velmora-output', VelmoraOutput);
