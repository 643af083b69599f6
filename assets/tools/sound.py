"""Sounds for the movies and the test fixtures: tones, chords and noise
synthesised, and the format's ADPCM (IMA ADPCM's tables, codes of 2 to 5
bits, packets of 4096 frames) both ways. Samples are lists of ints in
-32768..32767, one list per channel."""

import math
import struct

RATES = {0: 5512.5, 1: 11025, 2: 22050, 3: 44100}

STEPS = [
    7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 19, 21, 23, 25, 28, 31, 34, 37, 41, 45, 50, 55, 60, 66, 73, 80, 88, 97,
    107, 118, 130, 143, 157, 173, 190, 209, 230, 253, 279, 307, 337, 371, 408, 449, 494, 544, 598, 658, 724, 796,
    876, 963, 1060, 1166, 1282, 1411, 1552, 1707, 1878, 2066, 2272, 2499, 2749, 3024, 3327, 3660, 4026, 4428,
    4871, 5358, 5894, 6484, 7132, 7845, 8630, 9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350,
    22385, 24623, 27086, 29794, 32767]
INDEX = {
    2: [-1, 2],
    3: [-1, -1, 2, 4],
    4: [-1, -1, -1, -1, 2, 4, 6, 8],
    5: [-1, -1, -1, -1, -1, -1, -1, -1, 1, 2, 4, 6, 8, 10, 13, 16],
}
PACKET = 4096


def clamp16(v):
    return max(-32768, min(32767, v))


def tone(freq, seconds, rate, amplitude=0.5, fade=0.01):
    """A sine, faded in and out over `fade` seconds so it starts and ends without a click."""
    n = int(round(seconds * rate))
    ramp = max(1, int(fade * rate))
    out = []
    for i in range(n):
        level = min(1.0, i / ramp, (n - 1 - i) / ramp) if fade else 1.0
        out.append(clamp16(int(round(32767 * amplitude * level * math.sin(2 * math.pi * freq * i / rate)))))
    return out


def mix(*tracks):
    n = max(len(t) for t in tracks)
    return [clamp16(sum(t[i] for t in tracks if i < len(t))) for i in range(n)]


def pcm16(channels):
    """Little-endian 16-bit samples, the channels interleaved."""
    frames = zip(*channels)
    return b"".join(struct.pack("<" + "h" * len(channels), *f) for f in frames)


def pcm8(channels):
    """Unsigned 8-bit samples (the high byte of each), interleaved."""
    return bytes(((s >> 8) + 128) & 0xFF for f in zip(*channels) for s in f)


class _Bits:
    def __init__(self):
        self.bits = []

    def put(self, value, count):
        for i in range(count - 1, -1, -1):
            self.bits.append((value >> i) & 1)

    def to_bytes(self):
        out = bytearray((len(self.bits) + 7) // 8)
        for i, b in enumerate(self.bits):
            if b:
                out[i // 8] |= 0x80 >> (i % 8)
        return bytes(out)


def _step(sample, index, code, bits):
    """The decoder's one step: the next sample and index after a code."""
    sign = 1 << (bits - 1)
    step = STEPS[index]
    delta = step >> (bits - 1)
    mask = sign >> 1
    while mask:
        if code & mask:
            delta += step
        step >>= 1
        mask >>= 1
    sample = clamp16(sample - delta if code & sign else sample + delta)
    index = max(0, min(88, index + INDEX[bits][code & (sign - 1)]))
    return sample, index


def adpcm_encode(channels, bits):
    """The format's ADPCM of equal-length channels (1 or 2)."""
    out = _Bits()
    out.put(bits - 2, 2)
    n = len(channels[0])
    sign = 1 << (bits - 1)
    state = [[0, 0] for _ in channels]
    for i in range(n):
        if i % PACKET == 0:
            for c, ch in enumerate(channels):
                state[c][0] = ch[i]
                # An index whose step is near the signal's first change starts the packet well.
                nxt = ch[i + 1] if i + 1 < n else ch[i]
                state[c][1] = min(range(89), key=lambda k: abs(STEPS[k] - abs(nxt - ch[i])))
                out.put(ch[i] & 0xFFFF, 16)
                out.put(state[c][1], 6)
            continue
        for c, ch in enumerate(channels):
            sample, index = state[c]
            diff = ch[i] - sample
            code = 0
            if diff < 0:
                code = sign
                diff = -diff
            step = STEPS[index]
            mask = sign >> 1
            while mask:
                if diff >= step:
                    code |= mask
                    diff -= step
                step >>= 1
                mask >>= 1
            out.put(code, bits)
            state[c] = list(_step(sample, index, code, bits))
    return out.to_bytes()


def adpcm_decode(data, channel_count, max_frames=None):
    """The reference decoding: what a player must make of adpcm_encode()'s
    bytes (the last byte's padding can make one frame more than was coded:
    a DefineSound's count leaves it out)."""
    total = len(data) * 8
    at = 0

    def take(count):
        nonlocal at
        value = 0
        for _ in range(count):
            value = value << 1 | (data[at >> 3] >> (7 - (at & 7))) & 1
            at += 1
        return value

    if total < 2:
        return [[] for _ in range(channel_count)]
    bits = take(2) + 2
    out = [[] for _ in range(channel_count)]
    state = [[0, 0] for _ in range(channel_count)]
    while total - at >= 22 * channel_count:
        for c in range(channel_count):
            first = take(16)
            state[c] = [first - 65536 if first & 0x8000 else first, min(88, take(6))]
            out[c].append(state[c][0])
        for _ in range(PACKET - 1):
            if total - at < bits * channel_count:
                break
            for c in range(channel_count):
                state[c] = list(_step(state[c][0], state[c][1], take(bits), bits))
                out[c].append(state[c][0])
    if max_frames is not None:
        out = [ch[:max_frames] for ch in out]
    return out
