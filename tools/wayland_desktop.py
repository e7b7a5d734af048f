#!/usr/bin/python3
"""A Wayland desktop of its own, headless: one of the compositors that desktops run, with a
virtual output at a whole scale, its own D-Bus session and runtime folder, and screenshots
of what that compositor composes: through its own means (mutter's screencast, sway's grim),
or, for kwin, from the window on an X server of its own that it shows its output in.
Everything it starts ends with it.
Accessibility is on in serve mode alone, where the tests read the window through it.

    wayland_desktop.py run COMPOSITOR SCALE -- COMMAND...
        runs COMMAND on the desktop and exits with its status.
    wayland_desktop.py serve COMPOSITOR SCALE
        prints "ready NAME=VALUE..." (the environment a client needs), then answers one
        line per command read from standard input, until it ends:
          shot PATH    the whole output, device pixels, as PNG   -> "ok" | "error: ..."
          choose ITEM  the program's menu item of that name, as a screen reader
                       chooses it                                 -> "ok" | "error: ..."
          tree         the program's accessible objects, one "depth<TAB>role<TAB>name"
                       a line, depth-first                        -> lines, then "end"

COMPOSITOR is mutter (GNOME), kwin (KDE) or sway (wlroots); SCALE is 1 or 2. The
output is 810 x 690 logical pixels: the program opens its window with the stage at the
output's scale, since the screen has room for that with a frame and a menu bar, and the
window then takes the output whole (mutter maximises a window that nearly fills its output,
kwin is told to, sway tiles), the stage in a border. The programs come from Debian's packages (tools/packages-tests.txt).
"""

import os
import pwd
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

LOGICAL_WIDTH, LOGICAL_HEIGHT = 810, 690
START_TIMEOUT = 30
SHOT_TIMEOUT = 30
ACCESSIBLE_TIMEOUT = 10


class Failure(Exception):
    pass


def fail(message):
    raise Failure(message)


def wait_until(condition, timeout, what, process=None):
    deadline = time.monotonic() + timeout
    while not condition():
        if process is not None and process.poll() is not None:
            fail(f"{what}: it ended with status {process.returncode}")
        if time.monotonic() > deadline:
            fail(f"{what}: nothing after {timeout} s")
        time.sleep(0.05)


class Desktop:
    """The compositor and what it needs. Subclasses start the compositor and take shots."""

    needs_pipewire = False
    # What the desktop's own sessions name themselves to their clients (XDG_CURRENT_DESKTOP):
    # Qt reads it, and on GNOME from Qt 6.8 on it draws GNOME's own kind of title bar.
    SESSION = ""

    def __init__(self, scale, with_accessibility):
        self.scale = scale
        self.with_accessibility = with_accessibility
        self.processes = []
        self.home = tempfile.mkdtemp(prefix="animatsiya-desktop-")
        # The clients' runtime folder, private to whoever runs this.
        self.runtime = os.path.join(self.home, "runtime")
        os.mkdir(self.runtime, 0o700)
        self.logs = os.path.join(self.home, "logs")
        os.mkdir(self.logs)
        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": self.home,
            "XDG_RUNTIME_DIR": self.runtime,
            "XDG_CONFIG_HOME": os.path.join(self.home, "config"),
            "LANG": "C.UTF-8",
        }
        os.mkdir(self.env["XDG_CONFIG_HOME"])
        self.display = None  # WAYLAND_DISPLAY for clients

    # Processes, each in a process group of its own so that stopping takes its children too.
    def spawn(self, name, argv, env=None, user=None):
        log = open(os.path.join(self.logs, name + ".log"), "wb")
        preexec = None
        if user is not None:
            def preexec():
                os.setgroups([])
                os.setgid(user.pw_gid)
                os.setuid(user.pw_uid)
        process = subprocess.Popen(argv, env=env or self.env, stdin=subprocess.DEVNULL, stdout=log,
                                   stderr=subprocess.STDOUT, start_new_session=True, preexec_fn=preexec)
        process.name = name
        self.processes.append(process)
        return process

    def log_tail(self, name, lines=5):
        try:
            with open(os.path.join(self.logs, name + ".log"), "rb") as f:
                text = f.read().decode("utf-8", "replace").strip().splitlines()
            return " | ".join(text[-lines:])
        except OSError:
            return ""

    def start(self):
        # A D-Bus session of its own, as a desktop session has.
        self.start_dbus()
        if self.needs_pipewire:
            pipewire = self.spawn("pipewire", ["pipewire"])
            wait_until(lambda: os.path.exists(os.path.join(self.runtime, "pipewire-0")), START_TIMEOUT,
                       "pipewire did not open its socket", pipewire)
            # The session manager links the screencast's stream to its reader.
            self.spawn("wireplumber", ["wireplumber"])
        self.start_compositor()
        if self.with_accessibility:
            self.enable_accessibility()

    def start_dbus(self):
        read, write = os.pipe()
        log = open(os.path.join(self.logs, "dbus.log"), "wb")
        process = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=%d" % write],
                                   env=self.env, stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
                                   pass_fds=(write,), start_new_session=True)
        process.name = "dbus-daemon"
        self.processes.append(process)
        os.close(write)
        with os.fdopen(read) as f:
            ready, _, _ = select.select([f], [], [], START_TIMEOUT)
            address = f.readline().strip() if ready else ""
        if not address:
            fail("dbus-daemon gave no address: " + self.log_tail("dbus"))
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address

    def session_bus(self):
        import gi
        gi.require_version("Gio", "2.0")
        from gi.repository import Gio
        if not hasattr(self, "_bus"):
            self._bus = Gio.DBusConnection.new_for_address_sync(
                self.env["DBUS_SESSION_BUS_ADDRESS"],
                Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
                None, None)
        return self._bus

    def call(self, service, path, interface, method, args=None, reply=None, fds=None):
        from gi.repository import GLib
        bus = self.session_bus()
        reply_type = GLib.VariantType(reply) if reply else None
        if fds is None:
            return bus.call_sync(service, path, interface, method, args, reply_type, 0, SHOT_TIMEOUT * 1000, None)
        return bus.call_with_unix_fd_list_sync(service, path, interface, method, args, reply_type, 0,
                                               SHOT_TIMEOUT * 1000, fds, None)[0]

    def has_service(self, name):
        from gi.repository import GLib
        reply = self.call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                          "NameHasOwner", GLib.Variant("(s)", (name,)), "(b)")
        return reply[0]

    def enable_accessibility(self):
        # What a screen reader does when it starts: the toolkits then serve the tree.
        from gi.repository import GLib
        self.call("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                  GLib.Variant("(ssv)", ("org.a11y.Status", "IsEnabled", GLib.Variant("b", True))))

    def wait_for_socket(self, path, process):
        wait_until(lambda: os.path.exists(path), START_TIMEOUT,
                   f"{process.name} did not open its socket {path} ({self.log_tail(process.name)})", process)

    def client_environment(self):
        env = {"WAYLAND_DISPLAY": self.display, "XDG_RUNTIME_DIR": self.runtime,
               "XDG_CURRENT_DESKTOP": self.SESSION}
        if "DBUS_SESSION_BUS_ADDRESS" in self.env:
            env["DBUS_SESSION_BUS_ADDRESS"] = self.env["DBUS_SESSION_BUS_ADDRESS"]
        return env

    def device_size(self):
        return LOGICAL_WIDTH * self.scale, LOGICAL_HEIGHT * self.scale

    def stop(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                try:
                    os.killpg(process.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
        for process in reversed(self.processes):
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                os.killpg(process.pid, signal.SIGKILL)
                process.wait()
        shutil.rmtree(self.home, ignore_errors=True)

    # The accessible objects of the program, read over AT-SPI as a screen reader reads them.
    def accessible_application(self):
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = self.env["DBUS_SESSION_BUS_ADDRESS"]
        import gi
        gi.require_version("Atspi", "2.0")
        from gi.repository import Atspi
        deadline = time.monotonic() + ACCESSIBLE_TIMEOUT
        while True:
            desktop = Atspi.get_desktop(0)
            for i in range(desktop.get_child_count()):
                app = desktop.get_child_at_index(i)
                if app is not None and app.get_child_count() > 0 and app.get_name() == "animatsiya":
                    return app
            if time.monotonic() > deadline:
                fail("no accessible application named animatsiya")
            time.sleep(0.2)

    def tree(self):
        lines = []

        def walk(node, depth):
            lines.append(f"{depth}\t{node.get_role_name()}\t{node.get_name()}")
            for i in range(node.get_child_count()):
                child = node.get_child_at_index(i)
                if child is not None:
                    walk(child, depth + 1)

        walk(self.accessible_application(), 0)
        return lines

    def choose(self, name):
        application = self.accessible_application()
        found = []

        def walk(node):
            if node.get_role_name() == "menu item" and node.get_name() == name:
                found.append(node)
            for i in range(node.get_child_count()):
                child = node.get_child_at_index(i)
                if child is not None and not found:
                    walk(child)

        walk(application)
        if not found:
            fail(f"no menu item named {name}")
        found[0].do_action(0)


class Sway(Desktop):
    SESSION = "sway"

    def start_compositor(self):
        # sway will not run as root: then it runs as nobody, in a runtime folder of that user's,
        # and the clients reach its socket by its full path.
        user = pwd.getpwnam("nobody") if os.geteuid() == 0 else None
        folder = os.path.join(self.home, "sway")
        os.mkdir(folder, 0o700)
        config = os.path.join(folder, "config")
        width, height = self.device_size()
        with open(config, "w") as f:
            f.write(f"output HEADLESS-1 resolution {width}x{height} scale {self.scale}\n")
        if user is not None:
            os.chmod(self.home, 0o755)
            for p in (folder, config):
                os.chown(p, user.pw_uid, user.pw_gid)
        env = dict(self.env, XDG_RUNTIME_DIR=folder, HOME=folder, WLR_BACKENDS="headless",
                   WLR_LIBINPUT_NO_DEVICES="1", WLR_RENDERER="pixman")
        env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        process = self.spawn("sway", ["sway", "--config", config], env=env, user=user)
        self.display = os.path.join(folder, "wayland-1")
        self.wait_for_socket(self.display, process)

    def shot(self, path):
        env = dict(self.env, WAYLAND_DISPLAY=self.display)
        result = subprocess.run(["grim", path], env=env, capture_output=True, timeout=SHOT_TIMEOUT)
        if result.returncode != 0:
            fail("grim: " + result.stderr.decode("utf-8", "replace").strip())


class Kwin(Desktop):
    SESSION = "KDE"

    # kwin_wayland shows its output in a window of an X server of its own, which is read back
    # as the screenshot: Plasma 6's own screenshot object draws with OpenGL alone, and a
    # machine without a GPU's render node leaves kwin compositing in software, with no such
    # object at all. The window holds kwin's composition pixel for pixel, device pixels at the
    # output's scale; the X server draws nothing into it and shows no cursor in it.

    def start_compositor(self):
        self.start_x_server()
        # kwin_wayland carries a file capability that a container may refuse to grant, and
        # then it cannot be run at all; a copy without it runs. KWin's own platform plugin
        # answers only to a program of that name.
        folder = os.path.join(self.home, "kwin")
        os.mkdir(folder)
        binary = os.path.join(folder, "kwin_wayland")
        shutil.copyfile(shutil.which("kwin_wayland") or "/usr/bin/kwin_wayland", binary)
        os.chmod(binary, 0o755)
        # New windows open maximised.
        with open(os.path.join(self.env["XDG_CONFIG_HOME"], "kwinrc"), "w") as f:
            f.write("[Windows]\nPlacement=Maximizing\n")
        self.display = "animatsiya"
        process = self.spawn("kwin", [
            binary, f"--x11-display={self.x_display}", f"--width={LOGICAL_WIDTH}", f"--height={LOGICAL_HEIGHT}",
            f"--scale={self.scale}", f"--socket={self.display}", "--no-lockscreen", "--no-global-shortcuts",
            "--no-kactivities"])
        self.wait_for_socket(os.path.join(self.runtime, self.display), process)
        wait_until(lambda: self.has_service("org.kde.KWin"), START_TIMEOUT, "kwin did not take its D-Bus name",
                   process)

    def start_x_server(self):
        width, height = self.device_size()
        read, write = os.pipe()
        log = open(os.path.join(self.logs, "xvfb.log"), "wb")
        process = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", f"{width}x{height}x24",
                                    "-nolisten", "tcp"], env=self.env, stdin=subprocess.DEVNULL, stdout=log,
                                   stderr=subprocess.STDOUT, pass_fds=(write,), start_new_session=True)
        process.name = "Xvfb"
        self.processes.append(process)
        os.close(write)
        with os.fdopen(read) as f:
            ready, _, _ = select.select([f], [], [], START_TIMEOUT)
            number = f.readline().strip() if ready else ""
        if not number:
            fail("Xvfb gave no display number: " + self.log_tail("xvfb"))
        self.x_display = ":" + number

    def shot(self, path):
        from PIL import ImageGrab
        image = ImageGrab.grab(xdisplay=self.x_display)
        if image.size != self.device_size():
            fail(f"kwin's output window is {image.size[0]} x {image.size[1]}, not {self.device_size()}")
        image.convert("RGB").save(path)


class Mutter(Desktop):
    SESSION = "GNOME"
    needs_pipewire = True
    CONNECTOR = "Meta-0"

    def start_compositor(self):
        self.display = "animatsiya"
        width, height = self.device_size()
        process = self.spawn("mutter", [
            "mutter", "--wayland", "--headless", "--no-x11", "--sm-disable", f"--virtual-monitor={width}x{height}",
            f"--wayland-display={self.display}"])
        self.wait_for_socket(os.path.join(self.runtime, self.display), process)
        wait_until(lambda: self.has_service("org.gnome.Mutter.DisplayConfig"), START_TIMEOUT,
                   "mutter did not take its D-Bus name", process)
        if self.scale != 1:
            self.set_scale()

    def set_scale(self):
        from gi.repository import GLib
        serial, monitors, _, _ = self.call("org.gnome.Mutter.DisplayConfig", "/org/gnome/Mutter/DisplayConfig",
                                           "org.gnome.Mutter.DisplayConfig", "GetCurrentState", None,
                                           "(ua((ssss)a(siiddada{sv})a{sv})a(iiduba(ssss)a{sv})a{sv})")
        modes = [m for (ids, ms, _) in monitors if ids[0] == self.CONNECTOR for m in ms
                 if m[6].get("is-current")]
        if not modes:
            fail("mutter shows no current mode on " + self.CONNECTOR)
        mode = modes[0]
        if float(self.scale) not in mode[5]:
            fail(f"mutter offers no scale {self.scale} for {mode[0]}: only {mode[5]}")
        # Method 1: for this session only.
        self.call("org.gnome.Mutter.DisplayConfig", "/org/gnome/Mutter/DisplayConfig",
                  "org.gnome.Mutter.DisplayConfig", "ApplyMonitorsConfig",
                  GLib.Variant("(uua(iiduba(ssa{sv}))a{sv})",
                               (serial, 1, [(0, 0, float(self.scale), 0, True, [(self.CONNECTOR, mode[0], {})])],
                                {})))

    def shot(self, path):
        # A screencast of the monitor, of which the first frame is the output as it stands.
        from gi.repository import GLib
        cast = "org.gnome.Mutter.ScreenCast"
        session = self.call(cast, "/org/gnome/Mutter/ScreenCast", cast, "CreateSession",
                            GLib.Variant("(a{sv})", ({},)), "(o)")[0]
        try:
            stream = self.call(cast, session, cast + ".Session", "RecordMonitor",
                               GLib.Variant("(sa{sv})", (self.CONNECTOR, {"cursor-mode": GLib.Variant("u", 0)})),
                               "(o)")[0]
            nodes = []
            bus = self.session_bus()
            handle = bus.signal_subscribe(None, cast + ".Stream", "PipeWireStreamAdded", stream, None, 0,
                                          lambda *args: nodes.append(args[5][0]))
            self.call(cast, session, cast + ".Session", "Start")
            context = GLib.MainContext.default()
            deadline = time.monotonic() + SHOT_TIMEOUT
            while not nodes:
                if time.monotonic() > deadline:
                    fail("mutter's screencast gave no stream")
                context.iteration(False)
                time.sleep(0.01)
            bus.signal_unsubscribe(handle)
            raw = path + ".raw"
            width, height = self.device_size()
            result = subprocess.run(
                ["gst-launch-1.0", "-q", "pipewiresrc", f"path={nodes[0]}", "num-buffers=1", "!",
                 "videoconvert", "!", "video/x-raw,format=BGRA", "!", "filesink", f"location={raw}"],
                env=self.env, capture_output=True, timeout=SHOT_TIMEOUT)
            if result.returncode != 0 or not os.path.exists(raw):
                fail("the screencast's reader failed: " + result.stderr.decode("utf-8", "replace").strip())
            with open(raw, "rb") as f:
                data = f.read()
            os.remove(raw)
            if len(data) != width * height * 4:
                fail(f"the screencast's frame has {len(data)} bytes, not {width} x {height} x 4")
            save_bgra(path, width, height, width * 4, data)
        finally:
            self.call(cast, session, cast + ".Session", "Stop")


def save_bgra(path, width, height, stride, data):
    from PIL import Image
    Image.frombuffer("RGBA", (width, height), data, "raw", "BGRA", stride, 1).convert("RGB").save(path)


DESKTOPS = {"mutter": Mutter, "kwin": Kwin, "sway": Sway}


def serve(desktop):
    env = desktop.client_environment()
    print("ready " + " ".join(f"{k}={v}" for k, v in env.items()), flush=True)
    for line in sys.stdin:
        command, _, argument = line.strip().partition(" ")
        try:
            if command == "shot" and argument:
                desktop.shot(argument)
                print("ok", flush=True)
            elif command == "choose" and argument:
                desktop.choose(argument)
                print("ok", flush=True)
            elif command == "tree":
                for entry in desktop.tree():
                    print(entry)
                print("end", flush=True)
            else:
                print(f"error: unknown command {line.strip()!r}", flush=True)
        except (Failure, OSError, subprocess.SubprocessError) as e:
            print(f"error: {e}", flush=True)
        except Exception as e:  # GLib's errors
            print(f"error: {type(e).__name__}: {e}", flush=True)
    return 0


def run(desktop, command):
    env = dict(os.environ)
    env.update(desktop.client_environment())
    return subprocess.run(command, env=env).returncode


def main(argv):
    usage = "usage: wayland_desktop.py run|serve mutter|kwin|sway 1|2 [-- COMMAND...]"
    if len(argv) < 3 or argv[0] not in ("run", "serve") or argv[1] not in DESKTOPS or argv[2] not in ("1", "2"):
        print("wayland_desktop: " + usage, file=sys.stderr)
        return 2
    mode, name, scale = argv[0], argv[1], int(argv[2])
    command = argv[4:] if len(argv) > 4 and argv[3] == "--" else []
    if mode == "run" and not command:
        print("wayland_desktop: run needs a command after --", file=sys.stderr)
        return 2
    # Only this desktop's buses and displays: an X display or an accessibility bus of the
    # session this runs in would lead the reader there.
    for name_of_outside in ("DISPLAY", "AT_SPI_BUS_ADDRESS", "DBUS_SESSION_BUS_ADDRESS"):
        os.environ.pop(name_of_outside, None)
    desktop = DESKTOPS[name](scale, with_accessibility=mode == "serve")
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    try:
        desktop.start()
        return serve(desktop) if mode == "serve" else run(desktop, command)
    except Failure as e:
        print(f"wayland_desktop: {name} at scale {scale}: {e}", file=sys.stderr)
        return 1
    finally:
        desktop.stop()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
