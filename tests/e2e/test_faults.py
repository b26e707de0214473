"""The program meets a poor environment and plays on: no sound device, no
soundfont for the music, no Sound folder, a Highscore file that holds no
number or is a directory, a program folder it may not write to. Each of
these cases has a program folder of its own; every one must show the title,
play a game and leave through the farewell box with status 0. And SIGTERM,
SIGINT or SIGHUP in the middle of a game: the score is kept and the program
ends at once, without the box. And the X server killed in the middle of a
game: the score is kept and the program ends with status 1."""

import array
import os
import re
import shutil
import signal
import tempfile
import time

import harness
from harness import E2EError

LABEL7 = (608, 8, 105, 17)   # Form1's highscore label
LABEL1 = (640, 56, 73, 25)   # Form1's score label
SOUNDFONTS = harness.SOUNDFONTS


def crop(g, box):
    gx, gy, _, _ = g.geometry(g.game_window)
    return g.screenshot(gx + box[0], gy + box[1], box[2], box[3])


def wait_label(g, box, what):
    gx, gy, _, _ = g.geometry(g.game_window)
    return g.wait_screen(gx + box[0], gy + box[1], box[2], box[3],
                         lambda img: harness.white_pixels(img) > 20, "the %s label stays empty" % what)


def leave(g, answer="Escape"):
    """From the title: Escape, the farewell box, status 0."""
    g.key("Escape")
    g.answer_box(g.wait_box("Bye"), answer)
    code = g.wait_exit(10)
    if code != 0:
        raise E2EError("exit status %d; stderr: %s" % (code, g.stderr()))


def start_game(g):
    g.key("Return")
    g.wait_gone("^Hauptmenue$")
    wait_label(g, LABEL1, "score")


def play_once(g, on_title=None, fire=False):
    """Title (where on_title, if given, is called once the title shows), a
    game (firing for a moment if asked), title, exit. Returns the highscore
    label as the title showed it and the length of the sound written during
    the title, in bytes of the disk driver's file."""
    g.wait_window("^Hauptmenue$")
    label = wait_label(g, LABEL7, "highscore")
    if on_title:
        on_title()
    title_audio = audio_size(g)
    start_game(g)
    if fire:
        g.key("space", hold=0.6)
        time.sleep(0.3)
    g.end_game()
    leave(g)
    return label, title_audio


def audio_path(g):
    return g.env["SDL_DISKAUDIOFILE"]


def audio_size(g):
    p = audio_path(g)
    return os.path.getsize(p) if os.path.exists(p) else 0


def peak(g, start=0, end=None):
    """The loudest sample of the disk driver's output (16-bit stereo)."""
    with open(audio_path(g), "rb") as f:
        data = f.read()[start:end]
    samples = array.array("h")
    samples.frombytes(data[:len(data) // 2 * 2])
    return max((abs(s) for s in samples), default=0)


def make_points(g, seconds=25):
    """Plays for points: the ship flies to the right bound (ShipX 530) and
    sweeps up and down with Space held. There a shot hits every enemy whose
    left edge lies at or left of it within its height band, and an enemy the
    ship runs into counts as well. True once the score label shows more
    than "0"."""
    zero = harness.white_pixels(crop(g, LABEL1))
    g.keydown("Right")
    g.keydown("space")
    deadline = time.time() + seconds
    direction = "Up"
    scored = False
    try:
        while not scored and time.time() < deadline:
            g.keydown(direction)
            turn = time.time() + 1.1
            while time.time() < turn:
                if harness.white_pixels(crop(g, LABEL1)) > zero * 1.5:
                    scored = True
                    break
                # Each look at the screen holds up the X server, and with it
                # the game's passes and its chances of an enemy: look seldom.
                time.sleep(0.3)
            g.keyup(direction)
            direction = "Down" if direction == "Up" else "Up"
    finally:
        for k in ("Up", "Down", "space", "Right"):
            g.keyup(k)
    played = time.time() - deadline + seconds
    print("  points %s after %.1f s of play" % ("made" if scored else "not made", played))
    return scored


def stored_score(path):
    with open(path, "rb") as f:
        data = f.read()
    m = re.fullmatch(rb" (\d+) \r\n", data)
    if not m:
        raise E2EError("the highscore file holds %r" % data)
    return int(m.group(1))


def sound_lines(g):
    return [l for l in g.stderr().splitlines() if "sound" in l.lower()]


# --- the cases ---------------------------------------------------------------

def no_sound_folder(ctx):
    """Without the Sound folder nothing is heard, not even in place of the
    missing effects, and the game runs all the same."""
    with harness.Game(sound=False) as g:
        g.start()
        ctx["zero_label"], _ = play_once(g, fire=True)
        if peak(g) != 0:
            raise E2EError("something was heard without any sound file")


def wait_title_music(g, ctx):
    """Waits until the title music is heard, and keeps how long it took from
    the title on (the soundfont loads beside the running title, slower on a
    busy machine). Without a soundfont installed it never comes."""
    if not any(os.path.exists(p) for p in SOUNDFONTS):
        return
    started = time.time()
    deadline = started + 60
    while peak(g) == 0:
        if time.time() > deadline:
            return  # silent: no_soundfont says so
        time.sleep(0.1)
    ctx["music_after"] = time.time() - started
    print("  the title music came %.1f s after the title" % ctx["music_after"])


def garbage_highscore(ctx):
    with harness.Game(highscore=b"abc\r\n") as g:
        before = harness.file_state(g.highscore_path())
        g.start()
        label, title_audio = play_once(g, on_title=lambda: wait_title_music(g, ctx))
        if label.data != ctx["zero_label"].data:
            raise E2EError("the title does not show highscore 0 for a file without a number")
        if harness.file_state(g.highscore_path()) != before:
            raise E2EError("the file without a number was rewritten")
        # The title music, for comparison with the case without a soundfont.
        ctx["title_peak"] = peak(g, 0, title_audio)


def highscore_is_directory(ctx):
    with harness.Game() as g:
        os.mkdir(g.highscore_path())
        g.start()
        label, _ = play_once(g)
        if label.data != ctx["zero_label"].data:
            raise E2EError("the title does not show highscore 0 with a directory named Highscore")
        if not os.path.isdir(g.highscore_path()):
            raise E2EError("the directory named Highscore was replaced")


def no_sound_device(ctx):
    with harness.Game(audio_driver="nonexistent") as g:
        g.start()
        play_once(g, fire=True)
        if len(sound_lines(g)) > 1:
            raise E2EError("more than one line about sound: %r" % g.stderr())


def no_soundfont(ctx):
    """A soundfont named by SDL_SOUNDFONTS that is not there: the music is
    silent, the effects are heard."""
    # On the title twice as long as the music took to come with the
    # soundfont (garbage_highscore), at least a second.
    title_wait = max(1.0, 2 * ctx.get("music_after", 0.5))
    with harness.Game(extra_env={"SDL_SOUNDFONTS": "/nonexistent/kometrix-e2e.sf2"}) as g:
        g.start()
        _, title_audio = play_once(g, on_title=lambda: time.sleep(title_wait), fire=True)
        if peak(g, 0, title_audio) != 0:
            raise E2EError("music was heard on the title without a soundfont")
        if peak(g, title_audio) == 0:
            raise E2EError("no effect was heard in the game without a soundfont")
    # The same title with the installed soundfont has music, so the silence
    # above comes from the missing soundfont.
    if any(os.path.exists(p) for p in SOUNDFONTS) and ctx.get("title_peak", 0) == 0:
        raise E2EError("the title music is silent even with a soundfont installed")


def read_only_folder(ctx):
    """A program folder the player may not write to: the highscore goes to
    the player's own data folder. Permission bits do not hold back root, so
    as root the program runs as nobody here; where that cannot be done the
    case still plays but leaves the file checks out."""
    home = tempfile.mkdtemp(prefix="kometrix home ")
    g = harness.Game(audio_driver="dummy", extra_env={"HOME": home})
    try:
        wrapper = []
        enforced = os.geteuid() != 0
        if not enforced and shutil.which("setpriv"):
            wrapper = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"]
            os.chown(home, 65534, 65534)
            enforced = True
        # The harness writes the program's stderr into the folder.
        open(os.path.join(g.folder, "stderr.txt"), "w").close()
        os.chmod(g.folder, 0o555)
        contents = sorted(os.listdir(g.folder))
        g.start_wrapped(wrapper)
        g.wait_window("^Hauptmenue$")
        start_game(g)
        scored = make_points(g)
        g.end_game()
        leave(g)
        if not enforced:
            print("read-only folder: running as root without setpriv, file checks left out")
            return
        if sorted(os.listdir(g.folder)) != contents:
            raise E2EError("the program wrote into its read-only folder: %s" % os.listdir(g.folder))
        pref = os.path.join(home, ".local", "share", "kometrix", "Highscore")
        if not scored:
            print("read-only folder: no points made, file check left out")
            if os.path.exists(pref):
                raise E2EError("a highscore was written without points")
            return
        if stored_score(pref) <= 0:
            raise E2EError("the player's highscore file holds no points")
        if "not saved" in g.stderr():
            raise E2EError("the highscore was reported unsaved: %s" % g.stderr())
    finally:
        os.chmod(g.folder, 0o755)
        g.close()
        shutil.rmtree(home, ignore_errors=True)


def end_signal_in_game(sig):
    """A signal asking the program to end (kill, timeout, Ctrl+C, a closed
    terminal) during a game: the points of the game running are saved, no
    farewell box opens, and the program is gone within a second, ended by
    that very signal."""
    def case(ctx):
        with harness.Game(highscore=b" 0 \r\n") as g:
            before = harness.file_state(g.highscore_path())
            g.start()
            g.wait_window("^Hauptmenue$")
            start_game(g)
            scored = make_points(g)
            if g.game_over_shown():
                print("%s: the game ended before the signal" % sig.name)
            sent = time.time()
            g.proc.send_signal(sig)
            try:
                code = g.wait_exit(1.0)
            except Exception:  # noqa: BLE001 - still running after a second
                box = g.find_by_title("Bye")
                raise E2EError("%s: still running after a second%s" % (
                    sig.name, " with the farewell box open" if box else ""))
            took = time.time() - sent
            if code != -sig:
                raise E2EError("%s: exit status %d, not ended by the signal; stderr: %s"
                               % (sig.name, code, g.stderr()))
            print("%s: ended in %.2f s" % (sig.name, took))
            if not scored:
                print("%s: no points made, checking only that the file is unchanged" % sig.name)
                if harness.file_state(g.highscore_path()) != before:
                    raise E2EError("the highscore file changed without points")
                return
            if stored_score(g.highscore_path()) <= 0:
                raise E2EError("%s: the points of the interrupted game were not saved" % sig.name)
    case.__name__ = "%s_in_game" % sig.name.lower()
    return case


def display_gone_in_game(ctx):
    """The X server killed (SIGKILL, as a crash takes it) during a game with
    points: the points are saved, one line on stderr says the display is
    gone, and the program ends with status 1 at once."""
    with harness.Game(highscore=b" 0 \r\n") as g:
        before = harness.file_state(g.highscore_path())
        g.start()
        g.wait_window("^Hauptmenue$")
        start_game(g)
        scored = make_points(g)
        if g.game_over_shown():
            print("display gone: the game ended before the X server went")
        g.xvfb.proc.kill()
        g.xvfb.proc.wait(5)
        try:
            code = g.wait_exit(2.0)
        except Exception:  # noqa: BLE001 - still running after two seconds
            raise E2EError("still running two seconds after the X server went")
        if code != 1:
            raise E2EError("exit status %d after the X server went; stderr: %s" % (code, g.stderr()))
        lines = [l for l in g.stderr().splitlines() if l.strip() and not l.startswith("CRITICAL: ")]
        gone = [l for l in lines if "display" in l]
        if len(gone) != 1 or not gone[0].startswith("kometrix: "):
            raise E2EError("not one line about the display on stderr: %r" % lines)
        if not scored:
            print("display gone: no points made, checking only that the file is unchanged")
            if harness.file_state(g.highscore_path()) != before:
                raise E2EError("the highscore file changed without points")
            return
        if stored_score(g.highscore_path()) <= 0:
            raise E2EError("the points of the game were not saved when the display went")


CASES = [no_sound_folder, garbage_highscore, highscore_is_directory, no_sound_device, no_soundfont,
         read_only_folder] + [end_signal_in_game(s) for s in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP)] + [
             display_gone_in_game]


def test():
    ctx = {}
    failures = []
    for case in CASES:
        started = time.time()
        try:
            case(ctx)
            print("%s: passed in %.1f s" % (case.__name__, time.time() - started))
        except Exception as e:  # noqa: BLE001 - report every case
            print("%s: FAILED: %s" % (case.__name__, e))
            failures.append(case.__name__)
            if case is no_sound_folder:
                break  # the later cases compare against its label
    if failures:
        raise E2EError("failed cases: %s" % ", ".join(failures))


if __name__ == "__main__":
    harness.main(test)
