#!/usr/bin/python3
"""Writes the sound fixtures into tests/fixtures/sounds/:

- ADPCM data at every code width, mono and stereo, with its reference
  decoding (sound.adpcm_decode) as 16-bit little-endian samples:
  adpcm<bits>_<channels>.adpcm and .pcm, coded from tones of 440 Hz (left)
  and 660 Hz (right) at 22,050 Hz, 5,000 frames (two packets);
- MP3 made by Debian's lame from known tones, 440 Hz left and 660 Hz
  right at half of full scale, 0.5 s, at each MPEG version's rates and in
  each channel mode lame writes (mono, stereo, forced mid/side, joint,
  dual): mp3_<hertz>_<mode>.mp3, listed in MP3_FIXTURES;
- small compressed movies (10 fps, 4,410 output frames a frame) whose sound the player
  writes with --audio, and audio.tsv: for each movie the frames to run and
  what its output holds between two times (ms): `silent` (every sample
  zero), `level L R` (each channel's mean, within 1 %), `tone HZ` (the left
  channel's frequency by its rising zero crossings, within 2 %).

Deterministic: run it again and the files come out the same.
"""

import os
import shutil
import struct
import subprocess
import tempfile

import sound
import swf

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "tests", "fixtures", "sounds")
FPS = 10
VERSION = 6


def dc(value, ms, rate=44100):
    return [value] * int(round(rate * ms / 1000))


def pcm_sound(sound_id, channels, rate_code=swf.RATE_44K):
    return swf.define_sound(sound_id, swf.SOUND_PCM_LITTLE, rate_code, True, len(channels) == 2,
                            len(channels[0]), sound.pcm16(channels))


def movie(frames):
    """A movie from a list of frames, each its tags; it stops in its last
    frame rather than going round again."""
    frames = frames[:-1] + [frames[-1] + STOP]
    body = swf.header_fields(100, 100, FPS, len(frames))
    body += b"".join(tags + swf.show_frame() for tags in frames)
    return swf.assemble(True, VERSION, body + swf.end())


STOP = swf.do_action(bytes([0x07]))
STOP_SOUNDS = swf.do_action(bytes([0x09]))


def cases():
    """(name, frames run, movie frames, probes)."""
    out = []
    out.append(("event_start", 8, [b"", b"", pcm_sound(1, [dc(8000, 300)]) + swf.start_sound(1)],
                [(0, 195, "silent"), (205, 495, "level 8000 8000"), (505, 795, "silent")]))
    out.append(("event_loops", 5, [pcm_sound(1, [dc(6000, 100)]) + swf.start_sound(1, swf.sound_info(loops=3))],
                [(0, 295, "level 6000 6000"), (305, 495, "silent")]))
    steps = dc(1000, 100) + dc(2000, 100) + dc(3000, 100) + dc(4000, 100)
    out.append(("event_in_out", 4,
                [pcm_sound(1, [steps]) + swf.start_sound(1, swf.sound_info(in_point=4410, out_point=13230))],
                [(5, 95, "level 2000 2000"), (105, 195, "level 3000 3000"), (205, 395, "silent")]))
    envelope = [(0, 0, 32768), (8820, 32768, 32768)]
    out.append(("event_envelope", 3,
                [pcm_sound(1, [dc(10000, 300)]) + swf.start_sound(1, swf.sound_info(envelope=envelope))],
                [(0, 200, "level 5000 10000"), (205, 295, "level 10000 10000")]))
    out.append(("event_sync_stop", 5,
                [pcm_sound(1, [dc(5000, 1000)]) + swf.start_sound(1), b"", b"",
                 swf.start_sound(1, swf.sound_info(sync_stop=True))],
                [(0, 295, "level 5000 5000"), (305, 495, "silent")]))
    out.append(("event_no_multiple", 3,
                [pcm_sound(1, [dc(5000, 1000)]) + swf.start_sound(1),
                 swf.start_sound(1, swf.sound_info(no_multiple=True))],
                [(105, 295, "level 5000 5000")]))
    out.append(("event_twice", 3, [pcm_sound(1, [dc(5000, 1000)]) + swf.start_sound(1), swf.start_sound(1)],
                [(5, 95, "level 5000 5000"), (105, 295, "level 10000 10000")]))
    out.append(("event_saturation", 2,
                [pcm_sound(1, [dc(30000, 1000)]) + pcm_sound(2, [dc(-30000, 1000)], swf.RATE_11K) +
                 swf.start_sound(1) + swf.start_sound(1), swf.start_sound(2) + swf.start_sound(2) +
                 swf.start_sound(2) + swf.start_sound(2)],
                [(5, 95, "level 32767 32767"), (105, 195, "level -32768 -32768")]))
    out.append(("stop_all_sounds", 4, [pcm_sound(1, [dc(5000, 1000)]) + swf.start_sound(1), b"", STOP_SOUNDS],
                [(0, 195, "level 5000 5000"), (205, 395, "silent")]))
    out.append(("stopped_timeline", 8, [pcm_sound(1, [dc(5000, 500)]) + swf.start_sound(1) + STOP, b""],
                [(0, 495, "level 5000 5000"), (505, 795, "silent")]))
    for rate_code, name in ((0, "5k"), (1, "11k"), (2, "22k"), (3, "44k")):
        rate = sound.RATES[rate_code]
        tone = sound.tone(1000 if rate_code else 500, 0.3, rate, amplitude=0.5, fade=0)
        out.append(("rate_" + name, 4, [pcm_sound(1, [tone], rate_code) + swf.start_sound(1)],
                    [(20, 280, "tone %d" % (1000 if rate_code else 500)), (305, 395, "silent")]))
    eight = swf.define_sound(1, swf.SOUND_PCM_NATIVE, swf.RATE_22K, False, True, 2205,
                             sound.pcm8([dc(16384, 100, 22050), dc(-16384, 100, 22050)]))
    out.append(("pcm8_stereo", 2, [eight + swf.start_sound(1)], [(0, 95, "level 16384 -16384"), (105, 195, "silent")]))
    adpcm_tone = sound.tone(500, 0.4, 22050, amplitude=0.5, fade=0)
    adpcm = swf.define_sound(1, swf.SOUND_ADPCM, swf.RATE_22K, True, False, len(adpcm_tone),
                             sound.adpcm_encode([adpcm_tone], 4))
    out.append(("adpcm_tone", 5, [adpcm + swf.start_sound(1)], [(20, 380, "tone 500"), (405, 495, "silent")]))
    head = swf.sound_stream_head(swf.SOUND_PCM_LITTLE, swf.RATE_44K, True, False, 4410)
    blocks = [swf.sound_stream_block(sound.pcm16([dc(1000 * k, 100)])) for k in range(1, 6)]
    out.append(("stream_steps", 4, [head + blocks[0], blocks[1], blocks[2], blocks[3]],
                [(5, 95, "level 1000 1000"), (105, 195, "level 2000 2000"), (205, 295, "level 3000 3000"),
                 (305, 395, "level 4000 4000")]))
    out.append(("stream_stopped", 5, [head + blocks[0], blocks[1] + STOP, blocks[2], blocks[3], blocks[4]],
                [(5, 95, "level 1000 1000"), (105, 195, "level 2000 2000"), (205, 495, "silent")]))
    return out


# (hertz, lame's mode letter, kbit/s): every rate of the three versions,
# every channel mode lame writes.
MP3_FIXTURES = [
    (44100, "j", 128), (48000, "s", 128), (32000, "m", 64), (44100, "f", 128),
    (22050, "d", 64), (24000, "m", 32), (16000, "j", 48),
    (11025, "s", 32), (12000, "f", 32), (8000, "m", 16),
]
MP3_TONES = (440, 660)


def lame(channels, hertz, mode, kbps):
    """The tracks coded by lame at exactly `hertz`, without its information frame."""
    if not shutil.which("lame"):
        raise SystemExit("make_sound_fixtures: needs Debian's lame (scripts/setup.sh installs it)")
    with tempfile.TemporaryDirectory() as folder:
        raw, coded = os.path.join(folder, "in.raw"), os.path.join(folder, "out.mp3")
        with open(raw, "wb") as f:
            f.write(sound.pcm16(channels))
        khz = "%g" % (hertz / 1000)
        subprocess.run(["lame", "--quiet", "-r", "-s", khz, "--resample", khz, "--bitwidth", "16", "--signed",
                        "--little-endian", "-m", mode, "-b", str(kbps), "-t", "--noreplaygain", raw, coded],
                       check=True)
        with open(coded, "rb") as f:
            return f.read()


def mp3_fixtures():
    for hertz, mode, kbps in MP3_FIXTURES:
        count = 1 if mode == "m" else 2
        channels = [sound.tone(f, 0.5, hertz, amplitude=0.5) for f in MP3_TONES[:count]]
        with open(os.path.join(OUT, "mp3_%d_%s.mp3" % (hertz, mode)), "wb") as f:
            f.write(lame(channels, hertz, mode, kbps))


def mp3_cases():
    """An MP3 event sound and an MP3 stream whose blocks cut through frames."""
    out = []
    tone = sound.tone(1000, 0.3, 22050, amplitude=0.5)
    coded = lame([tone], 22050, "m", 32)
    event = swf.define_sound(1, swf.SOUND_MP3, swf.RATE_22K, True, False, len(tone), struct.pack("<h", 0) + coded)
    out.append(("mp3_event", 5, [event + swf.start_sound(1)], [(60, 250, "tone 1000"), (405, 495, "silent")]))
    left = sound.tone(440, 0.6, 44100, amplitude=0.5)
    coded = lame([left, sound.tone(660, 0.6, 44100, amplitude=0.5)], 44100, "j", 128)
    # Six blocks of equal bytes, 0.1 s of sound each, so most blocks end inside a frame.
    size = -(-len(coded) // 6)
    head = swf.sound_stream_head(swf.SOUND_MP3, swf.RATE_44K, True, True, 4410)
    blocks = [swf.sound_stream_block(struct.pack("<Hh", 4410, 0) + coded[i:i + size])
              for i in range(0, len(coded), size)]
    out.append(("mp3_stream", 6, [head + blocks[0]] + blocks[1:], [(150, 450, "tone 440")]))
    return out


def adpcm_fixtures():
    left = sound.tone(440, 5000 / 22050, 22050, amplitude=0.6)
    right = sound.tone(660, 5000 / 22050, 22050, amplitude=0.6)
    for bits in (2, 3, 4, 5):
        for name, channels in (("mono", [left]), ("stereo", [left, right])):
            data = sound.adpcm_encode(channels, bits)
            reference = sound.adpcm_decode(data, len(channels), len(left))
            base = os.path.join(OUT, "adpcm%d_%s" % (bits, name))
            with open(base + ".adpcm", "wb") as f:
                f.write(data)
            with open(base + ".pcm", "wb") as f:
                f.write(sound.pcm16(reference))


def main():
    os.makedirs(OUT, exist_ok=True)
    adpcm_fixtures()
    mp3_fixtures()
    rows = []
    for name, frames, movie_frames, probes in cases() + mp3_cases():
        with open(os.path.join(OUT, name + ".swf"), "wb") as f:
            f.write(movie(movie_frames))
        for start, stop, what in probes:
            rows.append("%s\t%d\t%d\t%d\t%s\n" % (name, frames, start, stop, what))
    with open(os.path.join(OUT, "audio.tsv"), "w") as f:
        f.write("# movie\tframes\tfrom ms\tto ms\twhat\n")
        f.writelines(rows)


if __name__ == "__main__":
    main()
