// Velmora's sound output on the browser's audio thread. It only plays what the page sends: blocks of
// mixed sound, asked for a little ahead so the queue never runs dry. When it does run dry (the page
// was busy), the gap is silent and the page is asked again.
const BLOCK = 512;          // frames asked for at a time
const KEEP_AHEAD = 3 * BLOCK;  // frames queued or asked for, about 30 ms at 48 kHz

class VelmoraOutput extends AudioWorkletProcessor {
    constructor() {
        super();
        this.blocks = [];  // [left, right] pairs of Float32Array
        this.offset = 0;   // frames of the first block already played
        this.queued = 0;   // frames in the queue, not yet played
        this.asked = 0;    // frames asked for and not yet come
        this.port.onmessage = (event) => {
            const [left, right] = event.data;
            this.asked = Math.max(0, this.asked - left.length);
            this.blocks.push([left, right]);
            this.queued += left.length;
        };
    }

    process(inputs, outputs) {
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
        while (this.queued + this.asked < KEEP_AHEAD) {
            this.port.postMessage(BLOCK);
            this.asked += BLOCK;
        }
        return true;
    }
}

registerProcessor('velmora-output', VelmoraOutput);
