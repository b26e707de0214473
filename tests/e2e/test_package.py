"""The Debian package installs like a Linux game: installed, the launcher
is on the PATH, `kometrix` opens its window and finds its sounds, and the
installed program never writes beside itself. The test installs the
package it built and removes exactly that again; when the machine already
has a kometrix package, the test leaves it alone and is skipped. Needs
root (CI runs as root); skipped otherwise."""

import array
import glob
import os
import shutil
import subprocess
import sys
import tempfile
import time

import harness
from harness import E2EError

SKIP = 77


def sh(cmd, **kw):
    r = subprocess.run(cmd, capture_output=True, text=True, timeout=600, **kw)
    if r.returncode != 0:
        raise E2EError("%s failed: %s%s" % (" ".join(cmd), r.stdout[-2000:], r.stderr[-2000:]))
    return r


def peak(path):
    """The loudest sample the disk audio driver wrote (16-bit)."""
    if not os.path.exists(path):
        return 0
    with open(path, "rb") as f:
        data = f.read()
    samples = array.array("h")
    samples.frombytes(data[:len(data) // 2 * 2])
    return max((abs(s) for s in samples), default=0)


def installed_status():
    r = subprocess.run(["dpkg-query", "-W", "-f=${Status}", "kometrix"], capture_output=True, text=True)
    return r.stdout.strip() if r.returncode == 0 else ""


def test():
    if installed_status() not in ("", "unknown ok not-installed", "deinstall ok config-files"):
        print("skipped: a kometrix package is already installed here and is not ours to remove")
        sys.exit(SKIP)
    build = harness.build_dir()
    work = tempfile.mkdtemp(prefix="kometrix-deb-")
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    installed = False
    try:
        sh(["cpack", "-G", "DEB", "-B", work], cwd=build)
        debs = glob.glob(os.path.join(work, "kometrix_*.deb"))
        if len(debs) != 1:
            raise E2EError("cpack made %s" % debs)
        # dpkg alone: the package and nothing else (its dependencies are
        # the game's own, already there for building it).
        sh(["dpkg", "-i", debs[0]], env=env)
        installed = True
        for path in ("/usr/games/kometrix", "/usr/lib/games/kometrix/kometrix",
                     "/usr/lib/games/kometrix/Sound/battle.mid", "/usr/share/games/kometrix/Sound/laser.wav",
                     "/usr/share/applications/org.kometrix.Kometrix.desktop",
                     "/usr/share/icons/hicolor/256x256/apps/kometrix.png",
                     "/usr/share/icons/hicolor/scalable/apps/kometrix.svg",
                     "/usr/share/metainfo/org.kometrix.Kometrix.metainfo.xml",
                     "/usr/share/man/man6/kometrix.6.gz"):
            if not os.path.exists(path):
                raise E2EError("the package did not install %s" % path)
        if shutil.which("kometrix", path="/usr/games") != "/usr/games/kometrix":
            raise E2EError("kometrix is not on the PATH's games folder")
        with harness.Game(binary="/usr/games/kometrix") as g:
            g.env["PATH"] = "/usr/games:" + g.env.get("PATH", "")
            g.start()
            x, y, w, h = g.geometry(g.game_window)
            if (w, h) != (719, 377):
                raise E2EError("installed game window is %dx%d" % (w, h))
            g.wait_window("^Hauptmenue$")
            # The title music comes from the Sound folder beside the
            # program, reached through the package's link.
            time.sleep(2.0)
            if peak(g.env["SDL_DISKAUDIOFILE"]) == 0:
                raise E2EError("the installed game played no title music: %s" % g.stderr())
            g.key("Escape")
            box = g.wait_box("Bye")
            g.answer_box(box, "Escape")
            if g.wait_exit(10) != 0:
                raise E2EError("the installed game did not exit cleanly")
        for folder in ("/usr/lib/games/kometrix", "/usr/share/games/kometrix"):
            if os.path.exists(os.path.join(folder, "Highscore")):
                raise E2EError("the installed game wrote into %s" % folder)
    finally:
        if installed:
            subprocess.run(["dpkg", "--purge", "kometrix"], env=env, capture_output=True, timeout=300)
        shutil.rmtree(work, ignore_errors=True)
    if installed_status() not in ("", "unknown ok not-installed"):
        raise E2EError("the package was not removed again")
    for path in ("/usr/games/kometrix", "/usr/lib/games/kometrix", "/usr/share/games/kometrix"):
        if os.path.lexists(path):
            raise E2EError("%s is left after removing the package" % path)


if __name__ == "__main__":
    if os.geteuid() != 0:
        print("skipped: installing the package needs root")
        sys.exit(SKIP)
    harness.main(test)
