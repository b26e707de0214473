"""The sound on the way a player's desktop takes it: SDL's pulseaudio driver
into a PulseAudio server (one of the test's own, with a null sink), whose
sink's monitor is recorded. On the title the title music is heard from its
beginning, and in a game the laser at the shot fired; each is found in the
recording by correlation with a reference, and a wrong reference in the same
place stays well below."""

import os
import sys
import shutil
import subprocess
import tempfile
import threading
import time
import wave

import numpy

import harness
from harness import E2EError

RATE = 44100
SOUNDFONTS = harness.SOUNDFONTS
# How much of a piece's beginning is looked for.
OPENING_SECONDS = 6.0
# A normalised correlation this high is a match; a wrong reference in the
# same place must stay below it. Seen here: the title music's opening 0.91
# to 0.95, quiet or busy (0.75 with sixty drops of up to 20 ms put into
# it); the laser 0.91 to 1.00 (the game plays the sample as it is); the
# battle music's opening on the title 0.13 to 0.33, the title's own opening
# a second off 0.24 (the rest of the piece 0.35 at most), the laser
# anywhere before the shot 0.07 to 0.16, the explosion's beginning at the
# shot 0.05.
MUSIC_THRESHOLD = 0.6
LASER_THRESHOLD = 0.6


class PulseServer:
    """A PulseAudio daemon in a private runtime folder, loading no more than
    a null sink and the native protocol on a socket in there: no autospawn,
    no idle exit, no realtime priority (which asks rtkit on the system bus)
    and no session of its own, so that stop() ends it. As root it runs all
    the same (it warns that it is not meant to), as a per-user daemon."""

    def __init__(self, bus_address):
        self.folder = tempfile.mkdtemp(prefix="kometrix-pulse-")
        os.chmod(self.folder, 0o700)
        self.socket = os.path.join(self.folder, "native")
        script = os.path.join(self.folder, "null.pa")
        with open(script, "w") as f:
            f.write("load-module module-native-protocol-unix socket=%s auth-anonymous=1\n" % self.socket)
            f.write("load-module module-null-sink sink_name=kometrix rate=%d channels=2\n" % RATE)
            f.write("set-default-sink kometrix\n")
        self.client_conf = os.path.join(self.folder, "client.conf")
        with open(self.client_conf, "w") as f:
            f.write("autospawn = no\n")
        env = dict(os.environ, HOME=self.folder, XDG_RUNTIME_DIR=self.folder,
                   XDG_CONFIG_HOME=os.path.join(self.folder, "config"), DBUS_SESSION_BUS_ADDRESS=bus_address)
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "PULSE_SERVER", "PULSE_CLIENTCONFIG", "PULSE_SINK",
                     "PULSE_SOURCE"):
            env.pop(name, None)
        self.log_path = os.path.join(self.folder, "pulseaudio.log")
        self.log = open(self.log_path, "w")
        self.proc = subprocess.Popen(
            ["pulseaudio", "-n", "-F", script, "--daemonize=no", "--use-pid-file=no",
             "--exit-idle-time=-1", "--disallow-exit", "--realtime=no", "--high-priority=no",
             "--no-cpu-limit", "--log-target=stderr"],
            env=env, stdin=subprocess.DEVNULL, stdout=self.log, stderr=subprocess.STDOUT)
        self.env = dict(env, PULSE_SERVER="unix:" + self.socket, PULSE_CLIENTCONFIG=self.client_conf)
        deadline = time.time() + 30
        while True:
            r = harness.run(["pactl", "info"], env=self.env, check=False)
            if r.returncode == 0 and "Default Sink: kometrix" in r.stdout:
                return
            if self.proc.poll() is not None or time.time() > deadline:
                self.stop()
                raise E2EError("pulseaudio did not start (%s): %s"
                               % (self.proc.returncode, self.log_text()[-2000:]))
            time.sleep(0.1)

    def log_text(self):
        with open(self.log_path, errors="replace") as f:
            return f.read()

    def client_env(self):
        """What a client needs to play into this server and nowhere else."""
        return {"PULSE_SERVER": self.env["PULSE_SERVER"], "PULSE_CLIENTCONFIG": self.client_conf}

    def stop(self):
        harness.end_process(self.proc, 10)
        self.log.close()
        shutil.rmtree(self.folder, ignore_errors=True)


class Recorder:
    """parec on the null sink's monitor: mono, 16 bits, RATE, read as it
    comes. The sink runs on the system clock and sends silence while nobody
    plays, so the recording has no gaps: a sample's index is its time."""

    def __init__(self, server):
        self.data = bytearray()
        self.lock = threading.Lock()
        self.err = tempfile.TemporaryFile()
        self.proc = subprocess.Popen(
            ["parec", "--device=kometrix.monitor", "--rate=%d" % RATE, "--channels=1", "--format=s16le",
             "--raw", "--latency-msec=20"],
            env=server.env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=self.err)
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()
        deadline = time.time() + 20
        while self.frames() == 0:
            if self.proc.poll() is not None or time.time() > deadline:
                self.stop()
                raise E2EError("parec records nothing: %s" % self.errors())
            time.sleep(0.05)

    def _read(self):
        fd = self.proc.stdout.fileno()
        while True:
            chunk = os.read(fd, 65536)
            if not chunk:
                return
            with self.lock:
                self.data += chunk

    def errors(self):
        self.err.seek(0)
        return self.err.read().decode(errors="replace")

    def frames(self):
        """How many samples have come so far."""
        with self.lock:
            return len(self.data) // 2

    def samples(self):
        with self.lock:
            data = bytes(self.data[:len(self.data) // 2 * 2])
        return numpy.frombuffer(data, dtype="<i2").astype(numpy.float64) / 32768.0

    def stop(self):
        harness.end_process(self.proc)
        self.reader.join(5)
        self.proc.stdout.close()
        self.err.close()


def read_wav(path):
    """A WAV file of 16-bit samples as mono floats at RATE."""
    with wave.open(path) as w:
        if w.getsampwidth() != 2 or w.getframerate() != RATE:
            raise E2EError("%s: %d-bit at %d Hz, not 16-bit at %d Hz"
                           % (path, 8 * w.getsampwidth(), w.getframerate(), RATE))
        x = numpy.frombuffer(w.readframes(w.getnframes()), dtype="<i2").astype(numpy.float64) / 32768.0
        return x.reshape(-1, w.getnchannels()).mean(axis=1)


# --- the laser: the sample itself ---------------------------------------------

def waveform_correlation(recording, reference):
    """The normalised correlation of the reference with the recording at
    every offset: 1 where the recording holds the reference exactly (at any
    level), near 0 where it holds something else. Offsets where the
    recording is silent give 0."""
    n = len(reference)
    if len(recording) < n:
        return numpy.zeros(0)
    size = 1 << (len(recording) + n).bit_length()
    num = numpy.fft.irfft(numpy.fft.rfft(recording, size) * numpy.conj(numpy.fft.rfft(reference, size)), size)
    num = num[:len(recording) - n + 1]
    energy = numpy.concatenate(([0.0], numpy.cumsum(recording * recording)))
    window = energy[n:] - energy[:-n]
    den = numpy.sqrt(numpy.maximum(window, 0.0) * numpy.dot(reference, reference))
    out = numpy.zeros_like(num)
    loud = window > n * 1e-8  # below some -80 dBFS: silence
    out[loud] = num[loud] / den[loud]
    return out


# --- the music: its spectral envelope --------------------------------------------
#
# The game renders its music live with FluidSynth (at half the device's
# rate, then doubled, at a gain of its own, reverb and chorus as they come)
# and the reference here is the same MIDI file rendered by FluidSynth's
# program, as scripts/render-music does. Their samples differ in phase,
# level and the finer details, so the waveforms would hardly correlate; what
# the two share is the piece itself: which notes sound when, that is how
# the energy in each band of pitch rises and falls. So both are cut into
# frames of 186 ms every 46 ms, each frame into bands a third of an octave
# wide from 100 Hz to 8 kHz, and the logarithms of the bands' energies, each
# band less its mean over the stretch compared (what the level and the
# timbre add alike to every frame), are correlated. Another piece, or the
# title's music a second off, gives a low figure. The frames are long
# because on a busy machine the sound drops out for some milliseconds now
# and then and goes on where it stopped, so that what follows comes later:
# some tens of such drops in the opening move its last notes by less than a
# frame.

FRAME = 8192
HOP = 2048
BAND_EDGES = 100.0 * 2.0 ** (numpy.arange(0, 19 * 3 + 1) / 3.0)  # 100 Hz .. 8 kHz in thirds
BAND_EDGES = BAND_EDGES[BAND_EDGES <= 8000.0]


def band_energies(x):
    """log10 of the energy in each band of each frame: (frames, bands)."""
    frames = 1 + (len(x) - FRAME) // HOP if len(x) >= FRAME else 0
    if frames == 0:
        return numpy.zeros((0, len(BAND_EDGES) - 1))
    index = numpy.arange(FRAME)[None, :] + HOP * numpy.arange(frames)[:, None]
    spectrum = numpy.abs(numpy.fft.rfft(x[index] * numpy.hanning(FRAME), axis=1)) ** 2
    freqs = numpy.fft.rfftfreq(FRAME, 1.0 / RATE)
    bands = numpy.stack([spectrum[:, (freqs >= lo) & (freqs < hi)].sum(axis=1)
                         for lo, hi in zip(BAND_EDGES[:-1], BAND_EDGES[1:])], axis=1)
    return numpy.log10(bands + 1e-7)


def envelope_correlation(recording, reference):
    """The correlation of the reference's band energies with the
    recording's at every offset of whole frames, each band less its mean over
    the stretch compared; and the offset of the best, in samples."""
    rec, ref = band_energies(recording), band_energies(reference)
    n = len(ref)
    if len(rec) < n or n == 0:
        return 0.0, 0
    ref = ref - ref.mean(axis=0)
    ref_norm = numpy.sqrt((ref * ref).sum())
    best, where = -1.0, 0
    for k in range(len(rec) - n + 1):
        w = rec[k:k + n]
        w = w - w.mean(axis=0)
        norm = numpy.sqrt((w * w).sum())
        if norm == 0:
            continue
        c = (ref * w).sum() / (ref_norm * norm)
        if c > best:
            best, where = c, k
    return best, where * HOP


def render_opening(midi, folder):
    """The beginning of a piece as FluidSynth renders it, from its first
    sound on, OPENING_SECONDS long."""
    font = next((f for f in SOUNDFONTS if os.path.exists(f)), None)
    if font is None:
        raise E2EError("no General MIDI soundfont (timgm6mb-soundfont)")
    out = os.path.join(folder, os.path.basename(midi) + ".wav")
    harness.run(["fluidsynth", "-ni", "-q", "-F", out, "-r", str(RATE), font, midi], timeout=120)
    x = read_wav(out)
    start = int(numpy.argmax(numpy.abs(x) > 1e-3))
    opening = x[start:start + int(OPENING_SECONDS * RATE)]
    if len(opening) < OPENING_SECONDS * RATE:
        raise E2EError("%s sounds for less than %.0f s" % (midi, OPENING_SECONDS))
    return opening


def best_match(recording, reference, start):
    """The best waveform correlation of the reference in the recording from
    sample start on, and its offset in the recording."""
    c = waveform_correlation(recording[start:], reference)
    if len(c) == 0:
        return 0.0, start
    return float(c.max()), start + int(c.argmax())


def wait_found(rec, what, measure, threshold, timeout, length):
    """Polls the recording until measure(samples) reaches the threshold at
    an offset with the reference's length (and a little more) recorded
    after it (where the recording ends inside the sound looked for, the
    best place a whole reference fits is too early); returns that (figure,
    offset)."""
    deadline = time.time() + timeout
    while True:
        x = rec.samples()
        figure, offset = measure(x)
        if figure >= threshold and offset + length + FRAME <= len(x):
            return figure, offset
        if time.time() > deadline:
            raise E2EError("%s not heard: best correlation %.3f (threshold %.2f) in %.1f s recorded"
                           % (what, figure, threshold, rec.frames() / RATE))
        time.sleep(0.3)


def test():
    sound = os.path.join(harness.build_dir(), "Sound")
    work = tempfile.mkdtemp(prefix="kometrix-refs-")
    try:
        title_ref = render_opening(os.path.join(sound, "imperial.mid"), work)
        wrong_music = render_opening(os.path.join(sound, "battle.mid"), work)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    laser = read_wav(os.path.join(sound, "laser.wav"))
    # The wrong reference for the laser: another effect, as long.
    wrong_laser = read_wav(os.path.join(sound, "explsion.wav"))[:len(laser)]

    # KOMETRIX_MUSIC=rendered: the game plays its recordings of the pieces.
    # Then it is given no soundfont at all, so that the title music can only
    # be heard if the recording really plays.
    extra = {}
    if os.environ.get("KOMETRIX_MUSIC") == "rendered":
        if not os.path.exists(os.path.join(sound, "rendered", "imperial.wav")):
            print("this build made no recordings of the music")
            sys.exit(77)
        extra["SDL_SOUNDFONTS"] = "/nonexistent/none.sf2"
    with harness.Game(audio_driver="pulseaudio", extra_env=extra) as g:
        server = PulseServer(g.env["DBUS_SESSION_BUS_ADDRESS"])
        rec = None
        try:
            g.env.update(server.client_env())
            rec = Recorder(server)
            started = rec.frames()
            g.start()
            g.wait_window("^Hauptmenue$")

            # The title music, from its beginning.
            music, music_at = wait_found(rec, "the title music's opening",
                                         lambda x: envelope_correlation(x, title_ref), MUSIC_THRESHOLD, 60,
                                         len(title_ref))
            title_end = rec.frames()

            # A game; one shot. Every sample recorded before the key goes
            # down was played before it.
            g.key("Return")
            g.wait_gone("^Hauptmenue$")
            g.wait_focus(g.game_window, timeout=30)
            pressed = rec.frames()
            g.key("space")
            shot, shot_at = wait_found(rec, "the laser after the shot",
                                       lambda x: best_match(x, laser, pressed), LASER_THRESHOLD, 30,
                                       len(laser))
            # The game's end has sounds of its own.
            game_end = rec.frames()
            g.end_game()
            g.leave_from_title()
        finally:
            if rec:
                rec.stop()
            server.stop()

    x = rec.samples()
    before_shot = waveform_correlation(x[:pressed], laser).max(initial=0.0)
    wrong_at_shot = waveform_correlation(x[pressed:game_end], wrong_laser).max(initial=0.0)
    wrong_title, _ = envelope_correlation(x[started:title_end], wrong_music)
    print("title music: correlation %.3f at %.2f s (battle music's opening there: %.3f)"
          % (music, (music_at - started) / RATE, wrong_title))
    print("laser: correlation %.3f at %.3f s after the press (before the press: %.3f; the explosion's "
          "beginning after it: %.3f)" % (shot, (shot_at - pressed) / RATE, before_shot, wrong_at_shot))
    controls = (("the battle music's opening on the title", wrong_title, MUSIC_THRESHOLD),
                ("the laser before the shot", before_shot, LASER_THRESHOLD),
                ("the explosion's beginning at the shot", wrong_at_shot, LASER_THRESHOLD))
    for what, figure, threshold in controls:
        if figure >= threshold:
            raise E2EError("%s correlates at %.3f: the measure does not tell the sounds apart" % (what, figure))


if __name__ == "__main__":
    harness.main(test)
