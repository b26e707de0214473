"""The Debian package installs like a Linux game: `apt-get install
./kometrix_*.deb` puts the launcher on the PATH, `kometrix` opens its
window, and the installed program never writes beside itself. Needs root
(CI runs as root); skipped otherwise."""

import glob
import os
import subprocess
import sys
import time

import harness
from harness import E2EError

SKIP = 77


def sh(cmd, **kw):
    r = subprocess.run(cmd, capture_output=True, text=True, timeout=600, **kw)
    if r.returncode != 0:
        raise E2EError("%s failed: %s%s" % (" ".join(cmd), r.stdout[-2000:], r.stderr[-2000:]))
    return r


def test():
    build = harness.build_dir()
    for old in glob.glob(os.path.join(build, "kometrix_*.deb")):
        os.remove(old)
    sh(["cpack", "-G", "DEB"], cwd=build)
    debs = glob.glob(os.path.join(build, "kometrix_*.deb"))
    if len(debs) != 1:
        raise E2EError("cpack made %s" % debs)
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    sh(["apt-get", "install", "-y", "-q", "--no-install-recommends", debs[0]], env=env)
    try:
        for path in ("/usr/games/kometrix", "/usr/lib/kometrix/kometrix",
                     "/usr/lib/kometrix/Sound/battle.mid", "/usr/share/applications/org.kometrix.Kometrix.desktop",
                     "/usr/share/icons/hicolor/32x32/apps/kometrix.png",
                     "/usr/share/metainfo/org.kometrix.Kometrix.metainfo.xml"):
            if not os.path.exists(path):
                raise E2EError("the package did not install %s" % path)
        with harness.Game(binary="/usr/games/kometrix") as g:
            g.env["PATH"] = "/usr/games:" + g.env.get("PATH", "")
            g.start()
            x, y, w, h = g.geometry(g.game_window)
            if (w, h) != (719, 377):
                raise E2EError("installed game window is %dx%d" % (w, h))
            g.wait_window("^Hauptmenue$")
            g.key("Escape")
            box = g.wait_box("Bye")
            g.answer_box(box, "Escape")
            if g.wait_exit(10) != 0:
                raise E2EError("the installed game did not exit cleanly")
        if os.path.exists("/usr/lib/kometrix/Highscore"):
            raise E2EError("the installed game wrote into /usr/lib/kometrix")
    finally:
        subprocess.run(["apt-get", "remove", "-y", "-q", "kometrix"], env=env, capture_output=True, timeout=300)


if __name__ == "__main__":
    if os.geteuid() != 0:
        print("skipped: installing the package needs root")
        sys.exit(SKIP)
    harness.main(test)
