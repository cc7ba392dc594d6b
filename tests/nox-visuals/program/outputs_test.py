"""nox-visuals track to the tools that people use: TUIO, OSC, MQTT, metrics and a plot, all from one test scene."""
import contextlib
import os
import shutil
import socket
import struct
import subprocess
import tempfile
import threading
import time
import unittest
import urllib.request

import nox_visuals as nox

MOSQUITTO = shutil.which("mosquitto", path=os.environ["PATH"] + ":/usr/sbin")
WITHOUT = subprocess.run([nox.PROGRAM, "--version"], stdout=subprocess.PIPE, text=True, check=True).stdout


def needs(option):
    return unittest.skipIf(option in WITHOUT, f"built without what {option} needs")


needs_broker = unittest.skipUnless(MOSQUITTO and shutil.which("mosquitto_sub"), "no mosquitto here")


def free_port(kind):
    with socket.socket(socket.AF_INET, kind) as it:
        it.bind(("127.0.0.1", 0))
        return it.getsockname()[1]


class Receiver:
    """Collects the datagrams that come to a port of its own."""

    def __init__(self):
        self.socket = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.socket.bind(("127.0.0.1", 0))
        self.port = self.socket.getsockname()[1]
        self.packets = []
        self.thread = threading.Thread(target=self.receive)
        self.thread.start()

    def receive(self):
        while packet := self.socket.recv(65536):
            self.packets.append(packet)

    def close(self):
        """All that came before; an empty datagram to ourselves is the end."""
        with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as own:
            own.sendto(b"", ("127.0.0.1", self.port))
        self.thread.join()
        self.socket.close()
        return self.packets


def text(packet, at):
    end = packet.index(b"\0", at)
    return packet[at:end].decode(), (end // 4 + 1) * 4


def message(packet):
    """Address and arguments of an OSC message."""
    address, at = text(packet, 0)
    types, at = text(packet, at)
    arguments = []
    for kind in types[1:]:
        if kind == "s":
            argument, at = text(packet, at)
        else:
            argument, = struct.unpack_from(">" + kind, packet, at)
            at += 4
        arguments.append(argument)
    return address, arguments


def bundle(packet):
    """The arguments of the messages in a bundle."""
    assert packet.startswith(b"#bundle\0"), packet[:16]
    messages, at = [], 16
    while at < len(packet):
        size, = struct.unpack_from(">i", packet, at)
        messages.append(message(packet[at + 4:at + 4 + size])[1])
        at += 4 + size
    return messages


class Outputs(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.folder = folder.name

    def path(self, name):
        return os.path.join(self.folder, name)

    def track(self, *options, frames=120):
        """From hovering over a press to its release: four seconds."""
        lines, said = nox.run("track", "test:pen", "--name", "hall", "--frames", str(frames), *options)
        self.assertEqual(said, "")
        self.assertEqual(lines[-1]["undelivered"], 0)
        return nox.of_type(lines, "pen")

    @needs("--osc")
    def test_osc(self):
        receiver = Receiver()
        try:
            pens = self.track("--osc", f"127.0.0.1:{receiver.port}")
        finally:
            got = [message(packet) for packet in receiver.close()]
        told = [arguments for address, arguments in got if address == "/nox/hall/pen"]
        self.assertEqual(len(told), len(pens))
        for pen, (x, y, pressed) in zip(pens, told):
            self.assertAlmostEqual(pen["x"], x, delta=1e-6)
            self.assertAlmostEqual(pen["y"], y, delta=1e-6)
            self.assertEqual(pen["pressed"], pressed == 1)
        self.assertIn(("/nox/hall/pressed", [1]), got)

    @needs("--tuio")
    def test_tuio(self):
        receiver = Receiver()
        before = int(time.time() * 1000)
        try:
            pens = self.track("--tuio", f"127.0.0.1:{receiver.port}")
        finally:
            bundles = [bundle(packet) for packet in receiver.close()]
        self.assertEqual(bundles[0][:2], [["source", "nox-visuals@hall"], ["alive"]])
        self.assertEqual(bundles[-1][:2], [["source", "nox-visuals@hall"], ["alive"]])
        numbers = [it[-1][1] for it in bundles]
        self.assertEqual(numbers, list(range(numbers[0], numbers[0] + len(numbers))))
        self.assertLess((numbers[0] - before) % 2**31, 60_000)
        sets = [it[2] for it in bundles if it[2][0] == "set"]
        self.assertEqual(len({it[1] for it in sets}), 1, "one press is one session")
        for pen in pens:
            if pen["pressed"]:
                away = min(abs(pen["x"] - it[2]) + abs(pen["y"] - it[3]) for it in sets)
                self.assertLess(away, 2e-6)

    def read_metrics(self, *command):
        """The values by their names, once the program has written 30 lines."""
        port = free_port(socket.SOCK_STREAM)
        process = nox.start(*command, "--name", "hall", "--metrics", str(port))
        try:
            for _ in range(30):
                self.assertTrue(process.stdout.readline())
            with urllib.request.urlopen(f"http://127.0.0.1:{port}/metrics", timeout=nox.PATIENCE) as answer:
                page = answer.read().decode()
        finally:
            process.terminate()
            process.communicate(timeout=nox.PATIENCE)
        self.assertEqual(process.returncode, 0)
        return dict(line.rsplit(" ", 1) for line in page.splitlines() if not line.startswith("#"))

    @needs("--metrics")
    def test_metrics(self):
        values = self.read_metrics("track", "test:pen")
        # Lines go to this test through a queue; some of the counts may be one tick old.
        self.assertGreater(int(values['nox_found_total{stream="hall"}']), 20)
        self.assertGreaterEqual(int(values['nox_latency_seconds_count{stream="hall"}']), 20)
        self.assertEqual(values['nox_lost_total{stream="hall"}'], "0")

    @needs("--metrics")
    def test_metrics_of_codes(self):
        values = self.read_metrics("scan", "test:qr")
        found = int(values['nox_found_total{stream="hall"}'])
        self.assertGreater(found, 5)
        self.assertGreaterEqual(int(values['nox_frames_total{stream="hall"}']), found)
        self.assertGreaterEqual(int(values['nox_latency_seconds_count{stream="hall"}']), 20)

    @needs("--plot")
    def test_plot(self):
        for name, first in {"a.png": b"\x89PNG", "a.svg": b"<?xml"}.items():
            self.track("--plot", self.path(name), frames=10)
            with open(self.path(name), "rb") as file:
                self.assertEqual(file.read(len(first)), first)
        self.assertEqual(sorted(os.listdir(self.folder)), ["a.png", "a.svg"])

    @contextlib.contextmanager
    def broker(self):
        """The port of a running broker."""
        port = free_port(socket.SOCK_STREAM)
        with open(self.path("conf"), "w", encoding="utf-8") as file:
            file.write(f"listener {port} 127.0.0.1\nallow_anonymous true\n")
        broker = subprocess.Popen([MOSQUITTO, "-c", self.path("conf")], stderr=subprocess.DEVNULL)
        try:
            self.wait_for_port(port)
            yield str(port)
        finally:
            broker.terminate()
            broker.wait()

    def subscribe(self, port, count, *topics):
        """A subscriber that is there, and ends when it has seen so many messages."""
        subprocess.run(["mosquitto_pub", "-h", "127.0.0.1", "-p", port, "-r", "-t", "ready", "-m", "ready"], check=True)
        named = [it for topic in ("ready", *topics) for it in ("-t", topic)]
        process = subprocess.Popen(["mosquitto_sub", "-h", "127.0.0.1", "-p", port, "-q", "1", "-C", str(count + 1), "-W",
                                    "60", "-F", "%t %p", *named], stdout=subprocess.PIPE, text=True)
        self.addCleanup(process.kill)
        self.assertEqual(process.stdout.readline(), "ready ready\n")
        return process

    def messages(self, subscriber):
        """What it has seen; not by communicate(), which passes over what was read behind the first line."""
        seen = subscriber.stdout.read().splitlines()
        subscriber.wait()
        return seen

    @needs("--mqtt")
    @needs_broker
    def test_mqtt(self):
        with self.broker() as port:
            subscriber = self.subscribe(port, 3, "wall/hall/press", "wall/hall/status")
            process = nox.start("track", "test:pen", "--name", "hall", "--frames", "120", "--mqtt",
                                f"mqtt://127.0.0.1:{port}/wall")
            seen = self.messages(subscriber)
            out, said = process.communicate(timeout=nox.PATIENCE)
            late = self.messages(self.subscribe(port, 2, "wall/#"))
        lines = out.splitlines()
        self.assertEqual((process.returncode, said), (0, ""))
        self.assertEqual(nox.parse(out)[-1]["undelivered"], 0)
        self.assertIn("wall/hall/status online", seen)
        presses = [it.split(" ", 1)[1] for it in seen if it.startswith("wall/hall/press ")]
        self.assertEqual(len(presses), 2)
        for press in presses:
            self.assertIn(press, lines, "each message is a line")
        self.assertEqual(sorted(late), [f"wall/hall/stats {lines[-1]}", "wall/hall/status offline"])

    @needs("--mqtt")
    @needs_broker
    def test_mqtt_of_codes(self):
        with self.broker() as port:
            subscriber = self.subscribe(port, 4, "nox/desk/code", "nox/desk/status")
            lines, said = nox.run("scan", "test:qr", "--name", "desk", "--unique", "--frames", "60", "--mqtt",
                                  f"mqtt://127.0.0.1:{port}")
            seen = self.messages(subscriber)
        self.assertEqual((said, lines[-1]["undelivered"]), ("", 0))
        self.assertEqual((seen[0], seen[-1]), ("nox/desk/status online", "nox/desk/status offline"))
        codes = [it.split(" ", 1) for it in seen[1:-1]]
        self.assertEqual({topic for topic, _ in codes}, {"nox/desk/code"})
        self.assertEqual([nox.parse(line + "\n")[0] for _, line in codes], nox.of_type(lines, "code"))

    @needs("--mqtt")
    def test_mqtt_options_that_go_together(self):
        for option, wanted in ("--mqtt-key", "--mqtt-cert"), ("--mqtt-password-file", "--mqtt-user"):
            _, said = nox.run("track", "test:pen", "--mqtt", "mqtt://127.0.0.1:1", option, "F", status=2)
            self.assertIn(option, said)
            self.assertIn(wanted, said)

    def wait_for_port(self, port):
        for _ in range(600):
            try:
                socket.create_connection(("127.0.0.1", port)).close()
                return
            except ConnectionRefusedError:
                time.sleep(0.05)
        self.fail("the broker does not come")

    def test_smoothing_moves_places_and_not_what_the_event_said(self):
        clip = nox.make_video(self.path("clip.webm"))
        plain = nox.of_type(nox.run("track", clip)[0], "pen")
        smooth = nox.of_type(nox.run("track", "--smooth", clip)[0], "pen")
        self.assertEqual([it["raw"] for it in plain], [it["raw"] for it in smooth])
        self.assertNotEqual([it["x"] for it in plain], [it["x"] for it in smooth])
        for one, other in zip(plain, smooth):
            self.assertAlmostEqual(one["x"], other["x"], delta=0.01)

    def test_a_debounced_press_comes_later(self):
        clip = nox.make_video(self.path("clip.webm"))

        def first_press(*options):
            pens = nox.of_type(nox.run("track", clip, *options)[0], "pen")
            return next(it["pts"] for it in pens if it["pressed"])

        self.assertAlmostEqual(first_press("--debounce", "90") - first_press(), 0.1, delta=0.002)


class OutputsThatCannotBeOpened(unittest.TestCase):
    def refused(self, status, sentence, *options):
        said = nox.run("track", "test:pen", "--frames", "3", *options, status=status)[1]
        self.assertIn(sentence, said)
        self.assertEqual(said.count("\n"), 1, said)

    @needs("--osc")
    def test_names_that_do_not_resolve(self):
        self.refused(3, "--osc no-such-host.invalid:9000: the name", "--osc", "no-such-host.invalid:9000")
        self.refused(3, "--tuio no-such-host.invalid:3333: the name", "--tuio", "no-such-host.invalid")

    @needs("--mqtt")
    def test_a_broker_whose_name_does_not_resolve(self):
        self.refused(3, "--mqtt no-such-host.invalid:1883: the name", "--mqtt", "mqtt://no-such-host.invalid")

    @needs("--metrics")
    def test_a_port_that_is_taken(self):
        with socket.socket() as taken:
            taken.bind(("127.0.0.1", 0))
            taken.listen()
            port = taken.getsockname()[1]
            self.refused(3, f"--metrics 127.0.0.1:{port}: ", "--metrics", str(port))

    @needs("--plot")
    def test_a_folder_that_is_not_there(self):
        self.refused(3, "--plot /no/such/folder/a.png: cannot be written", "--plot", "/no/such/folder/a.png")

    def test_mistakes_of_the_command_line(self):
        self.refused(2, "--smooth=1,2: expected FMIN,BETA,DCUT", "--smooth=1,2")
        if "--osc" not in WITHOUT:
            self.refused(2, "'wall' is not HOST:PORT: the port is missing", "--osc", "wall")
        if "--mqtt" not in WITHOUT:
            self.refused(2, "--mqtt-password-file", "--mqtt", "mqtt://me:secret@hub")

    @needs("--mqtt")
    def test_a_broker_that_is_not_there_is_said_and_what_it_missed_is_counted(self):
        port = free_port(socket.SOCK_STREAM)
        lines, said = nox.run("track", "test:pen", "--frames", "10", "--mqtt", f"mqtt://127.0.0.1:{port}")
        self.assertEqual(said, f"nox-visuals: --mqtt 127.0.0.1:{port}: Connection refused; trying again\n")
        self.assertEqual(lines[-1]["undelivered"], lines[-1]["found"])


if __name__ == "__main__":
    unittest.main()
