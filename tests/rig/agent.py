#!/usr/bin/python3
"""Real X input and screen access for test programs that run under Wine.

The tests are Windows programs and cannot talk to the X server, so this agent
does it for them: one command line per TCP connection on 127.0.0.1, one answer
line back ("ok ..." or "error ..."). Commands:

  click X Y [BUTTON [COUNT]]  move the pointer to screen X,Y and click COUNT times
                              (2: a double-click, 100 ms apart)
  key XID KEYSYM...           focus X window XID, then press each xdotool keysym
  screenshot PATH             root window as a binary PPM at PATH
  screen-size                 "W H" of the X screen
  set-screen-size W H         the X screen to WxH at 96 dpi (common.sh)
  depth                       "DEPTH BITS_PER_PIXEL" of the root window
  logoff [unprivileged]       start "wineboot -e" against the test's prefix
  logoff-result MILLISECONDS  exit code of the last logoff, once it has ended

Usage: agent.py PORT_FILE  (environment: DISPLAY, RIG_WINE_* as written by
rig-start.sh). The chosen port is written to PORT_FILE once it listens.
"""

import os
import re
import shlex
import socketserver
import struct
import subprocess
import sys
import threading

COMMAND_TIMEOUT = 30  # seconds any X tool may take
MAX_LINE = 4096

_logoff_lock = threading.Lock()
_logoff = None  # the running or finished wineboot -e


def run(*argv, timeout=COMMAND_TIMEOUT):
    done = subprocess.run(argv, capture_output=True, text=True, timeout=timeout)
    if done.returncode != 0:
        raise RuntimeError(f"{argv[0]} exited {done.returncode}: {done.stderr.strip()}")
    return done.stdout


def number(text):
    if not re.fullmatch(r"-?\d{1,10}", text):
        raise ValueError(f"not a number: {text!r}")
    return int(text)


def move(x, y):
    x, y = str(number(x)), str(number(y))
    # "mousemove --sync" waits for the pointer to move, which it never does
    # when it is there already: this xdotool then sits out a 15 s time-out.
    where = run("xdotool", "getmouselocation", "--shell")
    here = dict(line.split("=", 1) for line in where.split() if "=" in line)
    if (here.get("X"), here.get("Y")) != (x, y):
        run("xdotool", "mousemove", "--sync", x, y)
    return ""


def click(x, y, button="1", count="1"):
    move(x, y)
    run("xdotool", "click", "--repeat", str(number(count)), "--delay", "100", str(number(button)))
    return ""


def press(x, y, button="1"):
    move(x, y)
    run("xdotool", "mousedown", str(number(button)))
    return ""


def release(button="1"):
    run("xdotool", "mouseup", str(number(button)))
    return ""


def key(xid, *keysyms):
    if not keysyms:
        raise ValueError("no keys")
    for keysym in keysyms:
        if not re.fullmatch(r"[A-Za-z0-9_+]{1,64}", keysym):
            raise ValueError(f"bad keysym: {keysym!r}")
    # Without a window manager nothing gives a Wine window the X focus, and
    # keys sent to an unfocused window are dropped.
    run("xdotool", "windowfocus", "--sync", str(number(xid)),
        "key", "--delay", "30", *keysyms)
    return ""


def xwd_to_ppm(xwd, path):
    """Converts a ZPixmap XWD dump of a 24-bit TrueColor root window."""
    fields = struct.unpack(">25I", xwd[:100])
    header_size, pixmap_format = fields[0], fields[2]
    width, height, byte_order = fields[4], fields[5], fields[7]
    bits_per_pixel, bytes_per_line = fields[11], fields[12]
    masks, ncolors = fields[14:17], fields[19]
    if pixmap_format != 2 or bits_per_pixel not in (24, 32) or masks != (0xFF0000, 0xFF00, 0xFF):
        raise RuntimeError(f"unsupported screen format: bpp {bits_per_pixel}, masks {masks}")
    step = bits_per_pixel // 8
    start = header_size + ncolors * 12
    rows = xwd[start:start + bytes_per_line * height]
    if bytes_per_line != width * step:
        rows = b"".join(rows[y * bytes_per_line:y * bytes_per_line + width * step]
                        for y in range(height))
    # Least significant byte first means B G R (X) in memory, else (X) R G B.
    red, green, blue = (2, 1, 0) if byte_order == 0 else (step - 3, step - 2, step - 1)
    rgb = bytearray(width * height * 3)
    rgb[0::3], rgb[1::3], rgb[2::3] = rows[red::step], rows[green::step], rows[blue::step]
    temporary = path + ".part"
    with open(temporary, "wb") as out:
        out.write(b"P6\n%d %d\n255\n" % (width, height))
        out.write(rgb)
    os.chmod(temporary, 0o644)
    os.replace(temporary, path)


def screenshot(*words):
    path = " ".join(words)
    if not os.path.isabs(path):
        raise ValueError("path must be absolute")
    xwd = subprocess.run(["xwd", "-root", "-silent"], capture_output=True,
                         timeout=COMMAND_TIMEOUT, check=True).stdout
    xwd_to_ppm(xwd, path)
    return ""


def screen_size():
    found = re.search(r"current (\d+) x (\d+)", run("xrandr", "--current"))
    return f"{found[1]} {found[2]}"


COMMON_SH = os.path.join(os.path.dirname(os.path.abspath(__file__)), "common.sh")


def set_screen_size(width, height):
    # The rig's one way to change the screen, dpi and all.
    run("bash", "-c", 'source "$1" && rig_set_screen_size "$2"', "agent",
        COMMON_SH, f"{number(width)}x{number(height)}")
    return ""


def depth():
    info = run("xdpyinfo")
    root_depth = int(re.search(r"depth of root window:\s+(\d+)", info)[1])
    bpp = int(re.search(rf"depth {root_depth}, bits_per_pixel (\d+)", info)[1])
    return f"{root_depth} {bpp}"


def logoff(who="default"):
    global _logoff
    prefix_command = {
        "default": os.environ["RIG_WINE_DEFAULT"],
        "unprivileged": os.environ["RIG_WINE_UNPRIVILEGED"],
    }[who]
    with _logoff_lock:
        if _logoff is not None and _logoff.poll() is None:
            raise RuntimeError("a logoff is still running")
        # The command line comes from rig-start.sh, not from the client.
        _logoff = subprocess.Popen(shlex.split(prefix_command) + ["wineboot", "-e"],
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return ""


def logoff_result(milliseconds):
    with _logoff_lock:
        process = _logoff
    if process is None:
        raise RuntimeError("no logoff was started")
    try:
        return str(process.wait(timeout=number(milliseconds) / 1000))
    except subprocess.TimeoutExpired:
        raise RuntimeError("logoff still running") from None


COMMANDS = {
    "move": move,
    "click": click,
    "press": press,
    "release": release,
    "key": key,
    "screenshot": screenshot,
    "screen-size": screen_size,
    "set-screen-size": set_screen_size,
    "depth": depth,
    "logoff": logoff,
    "logoff-result": logoff_result,
}


class Handler(socketserver.StreamRequestHandler):
    timeout = 120

    def handle(self):
        line = self.rfile.readline(MAX_LINE).decode("utf-8", "replace").strip()
        name, *args = line.split(" ") if line else [""]
        try:
            if name not in COMMANDS:
                raise ValueError(f"unknown command {name!r}")
            answer = "ok " + COMMANDS[name](*args)
        except Exception as error:  # every failure goes back to the test
            answer = f"error {type(error).__name__}: {error}".replace("\n", " ")
        print(f"{line} -> {answer}", flush=True)
        self.wfile.write(answer.rstrip().encode() + b"\n")


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    port_file = sys.argv[1]
    with Server(("127.0.0.1", 0), Handler) as server:
        with open(port_file + ".part", "w") as out:
            out.write(f"{server.server_address[1]}\n")
        os.replace(port_file + ".part", port_file)
        server.serve_forever()


if __name__ == "__main__":
    main()
