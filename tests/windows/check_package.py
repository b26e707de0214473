#!/usr/bin/python3
"""The Windows zip as a player gets it: the files it must hold, and a
kometrix.exe that needs nothing but Windows' own DLLs and tells Explorer
its name and version.

    tests/windows/check_package.py build-windows/kometrix-<version>-windows-x64.zip
"""
import os
import re
import subprocess
import sys
import tempfile
import zipfile

# Windows' own DLLs, found on every Windows the game runs on; anything else
# would have to ship beside the program.
SYSTEM_DLLS = {
    "advapi32.dll", "comdlg32.dll", "dwmapi.dll", "gdi32.dll", "imm32.dll", "kernel32.dll",
    "msvcrt.dll", "ole32.dll", "oleaut32.dll", "setupapi.dll", "shcore.dll", "shell32.dll",
    "shlwapi.dll", "user32.dll", "uxtheme.dll", "version.dll", "winmm.dll", "ws2_32.dll",
    "bcrypt.dll", "cfgmgr32.dll", "hid.dll",
}

FILES = [
    "kometrix.exe", "LIESMICH.txt", "README.txt", "LICENSE.txt", "THIRD-PARTY-NOTICES.txt",
    "Sound/laser.wav", "Sound/explsion.wav", "Sound/Level.wav", "Sound/imperial.mid",
    "Sound/battle.mid", "Sound/rendered/imperial.wav", "Sound/rendered/battle.wav",
    "Sound/rendered/TimGM6mb-LICENSE.txt",
]
MAX_BYTES = 12 * 1000 * 1000


def main():
    zip_path = sys.argv[1]
    failures = []
    size = os.path.getsize(zip_path)
    if size >= MAX_BYTES:
        failures.append(f"the zip has {size} bytes, more than {MAX_BYTES}")
    top = os.path.basename(zip_path)[: -len(".zip")]
    with zipfile.ZipFile(zip_path) as z:
        names = {n.rstrip("/") for n in z.namelist()}
        for f in FILES:
            if f"{top}/{f}" not in names:
                failures.append(f"the zip lacks {top}/{f}")
        for n in sorted(names):
            if n.endswith(".txt") and not z.getinfo(n).is_dir():
                text = z.read(n)
                if b"\n" in text.replace(b"\r\n", b""):
                    failures.append(f"{n} has a line not ended by CR LF")
        with tempfile.TemporaryDirectory() as tmp:
            exe = z.extract(f"{top}/kometrix.exe", tmp)
            dump = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", exe], check=True,
                                  capture_output=True, text=True).stdout
            resources = subprocess.run(["x86_64-w64-mingw32-windres", "-i", exe, "-O", "rc"], check=True,
                                       capture_output=True, text=True).stdout
    version = top.split("-")[1]
    for name, value in (("ProductName", "Kometrix"), ("ProductVersion", version), ("FileVersion", version),
                        ("OriginalFilename", "kometrix.exe")):
        if f'VALUE "{name}", "{value}"' not in resources:
            failures.append(f"kometrix.exe's version resource lacks {name} {value!r}")
    dlls = re.findall(r"DLL Name: (\S+)", dump)
    if not dlls:
        failures.append("objdump lists no DLL that kometrix.exe imports")
    for dll in dlls:
        if dll.lower() not in SYSTEM_DLLS and not dll.lower().startswith("api-ms-win-"):
            failures.append(f"kometrix.exe imports {dll}, which is not one of Windows' own DLLs")
    for f in failures:
        print(f"FAIL: {f}")
    if failures:
        return 1
    print(f"ok: {len(FILES)} files, {size} bytes, kometrix.exe imports {', '.join(dlls)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
