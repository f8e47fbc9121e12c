#!/usr/bin/python3
"""The page in headless Chromium, served from the built site on 127.0.0.1.

Usage: page_test.py --site build/web/site --tools build/check --shots DIR

The tools folder holds the built tonesift, inkpack and inkroad: a picture
through the page must give the bytes of the command-line road. Screenshots of each state
go to DIR.
"""
import argparse
import base64
import binascii
import functools
import http.server
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import zlib

from selenium import webdriver
from selenium.common.exceptions import TimeoutException
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import Select, WebDriverWait

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import pic_layout  # noqa: E402  (found beside the tests, in tests/support)

ARGS = None
SAMPLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../samples/photo.raw")
# A real Series 5 bitmap (100 x 40, 2 bits a pixel, byte RLE), from a public repository of Psion
# software whose author made it free to take, use and modify (github.com/shanemuk/psion).
CAR_MBM = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                       "../../fuzz/corpus/mbm_reader/car.mbm")
SITE_FILES = {"/", "/page.css", "/page.js", "/psion.js", "/psion.wasm"}


def png(width, height, pixels, channels):
    """A PNG of 8-bit samples: 1 channel gray, 3 RGB, 4 RGBA; no colour chunks."""
    colour_type = {1: 0, 3: 2, 4: 6}[channels]
    row = width * channels
    raw = b"".join(b"\0" + bytes(pixels[y * row:(y + 1) * row]) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(
            ">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw)) +
            chunk(b"IEND", b""))


def known_gray(width, height):
    """Every value 0..255, the thresholds' neighbours among them, in a fixed order."""
    values = list(range(256)) * (width * height // 256 + 1)
    random.Random(7).shuffle(values)
    return values[:width * height]


def png_pixels(data):
    """(width, height, rows of (R, G, B, A)) of an 8-bit RGBA PNG, such as a canvas writes."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    at, idat, header = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack_from(">I4s", data, at)
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width, height, depth, colour_type, _, _, interlace = header
    assert (depth, colour_type, interlace) == (8, 6, 0), header
    raw, stride, rows, previous = zlib.decompress(idat), 4 * width, [], bytearray(4 * width)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 4] if i >= 4 else 0
            b, c = previous[i], previous[i - 4] if i >= 4 else 0
            predictor = [0, a, b, (a + b) // 2,
                         min((a, b, c), key=lambda v: (abs(a + b - c - v), (a, b, c).index(v)))]
            line[i] = (line[i] + predictor[kind]) & 0xFF
        rows.append([tuple(line[i:i + 4]) for i in range(0, stride, 4)])
        previous = line
    return width, height, rows


def pgm(width, height, gray):
    return b"P5 %d %d 255\n" % (width, height) + bytes(gray)


def bmp(width, height, gray):
    """A 24-bit BMP of gray pixels, bottom row first."""
    row = (3 * width + 3) // 4 * 4
    rows = b"".join(bytes(v for x in range(width) for v in [gray[y * width + x]] * 3).ljust(row, b"\0")
                    for y in reversed(range(height)))
    return (b"BM" + struct.pack("<IHHI", 54 + len(rows), 0, 0, 54) +
            struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(rows), 2835, 2835, 0, 0) +
            rows)


def netpbm(tool, data, *options):
    return subprocess.run([tool, *options], input=data, check=True, capture_output=True).stdout


def scan_cut(jpeg, kept):
    """The JPEG with `kept` bytes of its first scan's coded data, then its EOI marker."""
    at = 2
    while jpeg[at + 1] != 0xDA:
        at += 2 + struct.unpack_from(">H", jpeg, at + 2)[0]
    start = at + 2 + struct.unpack_from(">H", jpeg, at + 2)[0]
    return jpeg[:start + kept] + b"\xff\xd9"


def pic_shapes(pic):
    """(width, height) of each bitmap, from the descriptors."""
    count = struct.unpack_from("<H", pic, 6)[0]
    return [struct.unpack_from("<HH", pic, pic_layout.descriptor_at(k) + pic_layout.FIELD_WIDTH)
            for k in range(count)]


def tool(name):
    """The built tool `name`."""
    return os.path.join(ARGS.tools, name)


def inkpack_bitmaps(work, name, bitmaps):
    """The PIC that inkpack makes of RAW bitmaps of different sizes: (width, height, pixels)."""
    folder = tempfile.mkdtemp(dir=work)
    with open(os.path.join(folder, name + ".all"), "wb") as joined:
        for _, _, pixels in bitmaps:
            joined.write(bytes(pixels))
    answers = "%d\ny\n" % len(bitmaps) + "".join("%d\n%d\n" % (h, w) for w, h, _ in bitmaps)
    subprocess.run(["setsid", "-w", tool("inkpack"), name + ".all"],
                   input=answers.encode(), cwd=folder, check=True, stdout=subprocess.DEVNULL)
    with open(os.path.join(folder, name.upper() + ".PIC"), "rb") as pic:
        return pic.read()


def planes_of(width, height, seed):
    """A black and a gray plane of RAW bytes (0 marks a pixel of the plane)."""
    rng = random.Random(seed)
    black = [0 if rng.random() < 0.3 else 1 for _ in range(width * height)]
    gray = [0 if rng.random() < 0.5 else 1 for _ in range(width * height)]
    return black, gray


def three_tones(black, gray):
    """The gray values that the page draws for two planes: black wins over gray."""
    return [0 if b == 0 else 128 if g == 0 else 255 for b, g in zip(black, gray)]


def two_tones(plane):
    return [0 if p == 0 else 255 for p in plane]


def big_png(width, height):
    """A gray PNG of white rows, compressed a row at a time: a few kB for any size."""
    packer, row = zlib.compressobj(9), b"\0" + b"\xff" * width
    data = b"".join(packer.compress(row) for _ in range(height)) + packer.flush()

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(
            ">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 0, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", data) +
            chunk(b"IEND", b""))


def packed(width, height, plane):
    """A bitmap's packed data: rows of one bit per pixel (set for 0, black), whole words."""
    row_bytes = (width + 7) // 8 + ((width + 7) // 8) % 2
    out = bytearray(row_bytes * height)
    for y in range(height):
        for x in range(width):
            if plane[y * width + x] == 0:
                out[y * row_bytes + x // 8] |= 1 << (x % 8)
    return bytes(out)


def pic_of(descriptors, data):
    """A PIC file of (width, height, size, data offset, crc) descriptors and the data area.

    The offsets count from the start of the data area, as the file's own count from the end of
    each descriptor."""
    count = len(descriptors)
    table = b"".join(struct.pack("<HHHHi", crc, width, height, size & 0xFFFF,
                                 12 * (count - k - 1) + at)
                     for k, (width, height, size, at, crc) in enumerate(descriptors))
    return b"PIC\xdc00" + struct.pack("<H", count) + table + data


def many_pixels(count):
    """`count` one-pixel bitmaps, each its own data; bitmap k black when k % 3 == 0."""
    plane = [[0 if k % 3 == 0 else 1] for k in range(count)]
    data = [packed(1, 1, p) for p in plane]
    return pic_of([(1, 1, 2, 2 * k, binascii.crc_hqx(d, 0)) for k, d in enumerate(data)],
                  b"".join(data)), [two_tones(p) for p in plane]


def shared_screens(count):
    """`count` bitmaps of 480 x 160 whose descriptors all give the one block of data."""
    plane = planes_of(480, 160, 5)[0]
    data = packed(480, 160, plane)
    crc = binascii.crc_hqx(data, 0)
    return pic_of([(480, 160, len(data), 0, crc)] * count, data), two_tones(plane)


def nowhere(count):
    """`count` descriptors with the wrong size and data past the file's end: two faults each."""
    return pic_of([(8, 1, 0, 0x40000000, 0)] * count, b"")


class Server:
    """The site over HTTP on 127.0.0.1, noting every path asked for."""

    def __init__(self, site):
        self.paths = []
        outer = self

        class Handler(http.server.SimpleHTTPRequestHandler):
            def log_message(self, *args):
                outer.paths.append(self.path)

        self.httpd = http.server.ThreadingHTTPServer(
            ("127.0.0.1", 0), functools.partial(Handler, directory=site))
        self.url = "http://127.0.0.1:%d/" % self.httpd.server_address[1]
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


def start_chromium(profile, downloads):
    options = webdriver.ChromeOptions()
    for flag in ("--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", "--disable-dev-shm-usage",
                 "--window-size=1000,1300", "--user-data-dir=" + profile):
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # Chromium's sandbox refuses to start as root
    options.add_experimental_option("prefs", {"download.default_directory": downloads,
                                              "download.prompt_for_download": False})
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                           {"behavior": "allow", "downloadPath": downloads})
    return driver


def command_line_road(work, name, gray, width, height, lower, upper):
    """The PIC that tonesift, cat and inkpack make of the gray pixels."""
    folder = tempfile.mkdtemp(dir=work)
    with open(os.path.join(folder, name + ".raw"), "wb") as raw:
        raw.write(bytes(gray))
    run = functools.partial(subprocess.run, cwd=folder, check=True, stdout=subprocess.DEVNULL,
                            stdin=None)
    run(["setsid", "-w", tool("tonesift"), name + ".raw"],
        input=b"%d\n%d\n" % (lower, upper))
    upper_name = name.upper()
    with open(os.path.join(folder, name + ".all"), "wb") as joined:
        for plane in (".BLK", ".GRY"):
            with open(os.path.join(folder, upper_name + plane), "rb") as part:
                joined.write(part.read())
    run(["setsid", "-w", tool("inkpack"), name + ".all"],
        input=b"2\nn\n%d\n" % height)
    with open(os.path.join(folder, upper_name + ".PIC"), "rb") as pic:
        return pic.read()


class PageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="page_test.")
        cls.downloads = os.path.join(cls.work, "downloads")
        os.mkdir(cls.downloads)
        cls.server = Server(ARGS.site)
        cls.driver = start_chromium(os.path.join(cls.work, "profile"), cls.downloads)
        cls.wait = WebDriverWait(cls.driver, 20)
        os.makedirs(ARGS.shots, exist_ok=True)

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        cls.server.close()
        shutil.rmtree(cls.work, ignore_errors=True)

    # ---- Helpers ----------------------------------------------------------

    def setUp(self):
        self.driver.get(self.server.url)
        self.wait.until(lambda d: d.execute_script("return document.body.dataset.ready === 'yes'"))

    def element(self, id_):
        return self.driver.find_element(By.ID, id_)

    def shoot(self, name):
        self.driver.save_screenshot(os.path.join(ARGS.shots, name + ".png"))

    def fixture(self, name, data):
        path = os.path.join(self.work, name)
        with open(path, "wb") as out:
            out.write(data)
        return path

    def idle(self):
        self.wait.until(lambda d: d.execute_script("return !document.body.dataset.busy"))

    def done(self):
        return self.driver.execute_script("return document.body.dataset.done || ''")

    def choose(self, path, fit="fit"):
        Select(self.element("fit")).select_by_value(fit)
        before = self.done()
        self.element("picture").send_keys(path)
        self.wait.until(lambda d: self.done() != before)

    def drop(self, name, data):
        """Drops a file of that name and content on the page."""
        before = self.done()
        self.driver.execute_script("""
            const [name, base64] = arguments;
            const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
            const transfer = new DataTransfer();
            transfer.items.add(new File([bytes], name));
            document.querySelector('h1').dispatchEvent(new DragEvent('drop',
                {dataTransfer: transfer, bubbles: true, cancelable: true}));
        """, name, base64.b64encode(data).decode())
        self.wait.until(lambda d: self.done() != before)

    def type_into(self, id_, text):
        field = self.element(id_)
        field.send_keys(Keys.CONTROL, "a")
        field.send_keys(Keys.BACKSPACE)
        if text:
            field.send_keys(text)

    def download_pic(self):
        """Clicks the download link; returns the file's name and bytes."""
        link = self.element("download-pic")
        self.assertTrue(link.is_displayed())
        name = link.get_attribute("download")
        path = os.path.join(self.downloads, name)
        # An earlier download of the same name would be taken for this one.
        if os.path.exists(path):
            os.remove(path)
        link.click()
        try:
            self.wait.until(lambda d: os.path.exists(path))
        except TimeoutException:
            self.fail("no download of " + name)
        with open(path, "rb") as pic:
            data = pic.read()
        os.remove(path)
        return name, data

    def message(self):
        return self.element("writer-message").text

    # ---- Picture to PIC ---------------------------------------------------

    def test_gray_picture_gives_the_bytes_of_the_command_line_road(self):
        with open(SAMPLE, "rb") as raw:
            sample = list(raw.read())
        cases = [  # width, height, pixels, fit, lower, upper
            (37, 11, None, "keep", 85, 170),  # rows that end inside a byte and a word
            (37, 11, None, "keep", 1, 2),
            (37, 11, None, "keep", 252, 253),
            (16, 16, None, "keep", 127, 128),  # whole words
            (480, 160, None, "fit", 100, 200),  # the screen's size fits unscaled
            (480, 160, sample, "fill", 85, 170),
        ]
        for width, height, gray, fit, lower, upper in cases:
            with self.subTest(width=width, height=height, fit=fit, lower=lower, upper=upper):
                gray = gray or known_gray(width, height)
                self.choose(self.fixture("road.png", png(width, height, gray, 1)), fit)
                self.type_into("lower", str(lower))
                self.type_into("upper", str(upper))
                name, pic = self.download_pic()
                self.assertEqual(name, "ROAD.PIC")
                want = command_line_road(self.work, "road", gray, width, height, lower, upper)
                self.assertEqual(pic, want)
        self.shoot("writer-sample")
        self.element("dither").click()
        self.shoot("writer-sample-dithered")

    def test_scaled_colour_pictures_give_the_bytes_of_inkroad(self):
        width, height = 300, 217  # scaled down to fit, and up to fill
        pixels = []
        for y in range(height):
            for x in range(width):
                pixels += [x * 255 // width, y * 255 // height, (x * y) % 256]
        path = self.fixture("scaled.png", png(width, height, pixels, 3))
        for fit, dither in (("fit", False), ("fill", False), ("fit", True), ("fill", True)):
            with self.subTest(fit=fit, dither=dither):
                self.choose(path, fit)
                if self.element("dither").is_selected() != dither:
                    self.element("dither").click()
                    self.idle()
                name, pic = self.download_pic()
                folder = tempfile.mkdtemp(dir=self.work)
                shutil.copy(path, folder)
                options = (["--fill"] if fit == "fill" else []) + (["--dither"] if dither else [])
                subprocess.run([tool("inkroad"), "-q"] + options + ["scaled.png"],
                               cwd=folder, check=True)
                with open(os.path.join(folder, "SCALED.PIC"), "rb") as road:
                    self.assertEqual(pic, road.read())
        if self.element("dither").is_selected():
            self.element("dither").click()
            self.idle()

    def set_colours(self, background, key):
        """Sets the background colour, and the key colour or none."""
        self.driver.execute_script("""
            const [background, key] = arguments;
            const set = (id, value) => {
              document.getElementById(id).value = value;
              document.getElementById(id).dispatchEvent(new Event('change'));
            };
            set('background', background);
            if (key) set('key', key);
            const use = document.getElementById('use-key');
            use.checked = key !== null;
            use.dispatchEvent(new Event('change'));""", background, key)
        self.idle()

    def inkroad_file(self, path, options, warnings=None):
        """The one file that inkroad makes of the picture at `path`: (name, bytes). Its
        warnings, without "inkroad: warning: ", are appended to `warnings`."""
        folder = tempfile.mkdtemp(dir=self.work)
        shutil.copy(path, folder)
        picture = os.path.basename(path)
        road = subprocess.run([tool("inkroad"), "-q"] + options + [picture], cwd=folder,
                              check=True, capture_output=True, text=True)
        for line in road.stderr.splitlines():
            self.assertTrue(line.startswith("inkroad: warning: "), line)
            if warnings is not None:
                warnings.append(line[len("inkroad: warning: "):])
        [made] = [f for f in os.listdir(folder) if f != picture]
        with open(os.path.join(folder, made), "rb") as out:
            return made, out.read()

    def preview(self):
        """(width, height, gray values) of the picture shown at the palmtop's size."""
        return tuple(self.driver.execute_script("""
            const canvas = document.getElementById('actual');
            const data = canvas.getContext('2d').getImageData(
                0, 0, canvas.width, canvas.height).data;
            return [canvas.width, canvas.height,
                    Array.from(data.filter((_, i) => i % 4 === 0))];"""))

    def test_tiles_give_the_bytes_of_inkroad(self):
        width, height = 70, 40
        sheet = []  # sprites on transparency: frames of 16 x 16 leave 6 columns and 8 rows
        for y in range(height):
            for x in range(width):
                inside = (x % 16 - 8) ** 2 + (y % 16 - 8) ** 2 < 40
                sheet += [(x * 7) % 256, (y * 11) % 256, 200, 255 if inside else 0]
        path = self.fixture("sheet.png", png(width, height, sheet, 4))
        cases = [  # machine, fit, tile, background, dither, frames, pairing, inkroad's options
            ("series3c", "keep", (16, 16), "#000000", False, 8, "0", []),
            ("series3", "keep", (35, 20), "#ffffff", True, 4, "1", []),
            ("series5", "keep", (10, 10), "#808080", False, 28, "1", []),
            ("series3c", "fill", (60, 40), "#ffffff", True, 32, "0", ["--fill"]),
            ("siena", "fit", (16, 16), "#ffffff", False, 15 * 8, "0", ["--size", "240x160"]),
            ("series7", "keep", (5, 5), "#ff0000", False, 14 * 8, "1", []),
        ]
        self.addCleanup(lambda: [self.type_into(i, "") for i in ("tile-width", "tile-height")])
        for machine, fit, tile, background, dither, frames, pairing, options in cases:
            with self.subTest(machine=machine, fit=fit, tile=tile):
                Select(self.element("machine")).select_by_value(machine)
                self.set_colours(background, None)
                if self.element("dither").is_selected() != dither:
                    self.element("dither").click()
                self.type_into("tile-width", str(tile[0]))
                self.type_into("tile-height", str(tile[1]))
                self.choose(path, fit)
                name, data = self.download_pic()
                warnings = []
                options = ["--for", machine, "--tiles", "%dx%d" % tile,
                           "--background", background] + options
                road_name, road = self.inkroad_file(path, options + (
                    ["--dither"] if dither else []), warnings)
                self.assertEqual(name, road_name)
                self.assertEqual(data, road)
                warning = self.element("tiles-warning")
                self.assertEqual([warning.text] if warning.is_displayed() else [], warnings)
                first = self.preview()
                self.assertEqual(first[:2], tile)
                self.assertEqual(self.message().split(",")[0],
                                 "sheet.png: %d frames of %d × %d pixels" % (frames, *tile))
                self.open_pic(self.fixture(name, data), pairing)
                self.assertIn("no fault, %d pictures." % frames,
                              self.element("reader-message").text)
                self.assertEqual(tuple(self.drawn()[0]), first)
        self.assertEqual(warnings, [])  # 14 x 8 frames of 5 x 5 take all of 70 x 40
        self.shoot("writer-tiles")
        # No whole frame, or more frames than a PIC holds: no file, inkroad's reason.
        Select(self.element("machine")).select_by_value("series3c")
        for fit, tile, options in (("keep", (71, 16), []),
                                   ("fit", (1, 1), ["--size", "480x160"])):
            with self.subTest(tile=tile):
                self.type_into("tile-width", str(tile[0]))
                self.type_into("tile-height", str(tile[1]))
                self.choose(path, fit)
                folder = tempfile.mkdtemp(dir=self.work)
                shutil.copy(path, folder)
                road = subprocess.run([tool("inkroad"), "--tiles", "%dx%d" % tile] + options +
                                      ["sheet.png"], cwd=folder, capture_output=True, text=True)
                self.assertEqual(road.returncode, 1, road.stderr)
                self.assertTrue(road.stderr.startswith("inkroad: sheet.png: "), road.stderr)
                self.assertEqual(self.message(), road.stderr[len("inkroad: "):].rstrip("\n") +
                                 ". No file is made of it.")
                self.assertFalse(self.element("download-pic").is_displayed())
        if self.element("dither").is_selected():
            self.element("dither").click()

    def test_icons_give_the_bytes_of_inkroad(self):
        width, height = 96, 48
        art = []  # a dark disc on transparency, wider than high
        for y in range(height):
            for x in range(width):
                inside = (x - 48) ** 2 / 4 + (y - 24) ** 2 < 400
                art += [30 + x, 60, 120 - y, 255 if inside else 0]
        path = self.fixture("Rocket.png", png(width, height, art, 4))
        cases = [  # machine, make, fit, background, dither, bitmaps' shapes
            ("series3c", "icon", "fit", "#ffffff", False, [(48, 48)] * 2),
            ("siena", "icon", "fill", "#000000", True, [(48, 48)] * 2),
            ("series3", "icon", "fit", "#ffffff", True, [(24, 24)]),
            ("series3a", "icon-both", "fit", "#808080", False, [(24, 24)] + [(48, 48)] * 2),
        ]
        self.addCleanup(lambda: Select(self.element("make")).select_by_value("picture"))
        for machine, make, fit, background, dither, shapes in cases:
            with self.subTest(machine=machine, make=make, fit=fit):
                Select(self.element("machine")).select_by_value(machine)
                Select(self.element("make")).select_by_value(make)
                self.set_colours(background, None)
                if self.element("dither").is_selected() != dither:
                    self.element("dither").click()
                self.choose(path, fit)
                name, data = self.download_pic()
                options = ["--for", machine, "--" + make, "--background", background]
                options += (["--fill"] if fit == "fill" else []) + (["--dither"] if dither else [])
                road_name, road = self.inkroad_file(path, options)
                self.assertEqual((name, road_name), ("ROCKET.PIC", "ROCKET.PIC"))
                self.assertEqual(data, road)
                self.assertEqual(pic_shapes(data), shapes)
                shown = self.preview()
                self.assertEqual(shown[:2], shapes[-1])
                self.open_pic(self.fixture(name, data), "0")
                self.assertEqual(tuple(self.drawn()[-1]), shown)
        self.shoot("writer-icon")
        # Both icons in one PIC are the Series 3 family's: the Series 5 family's is the picture's
        # choice then, and its own icon (test_series5_grays_masks_and_icons...) the other.
        Select(self.element("machine")).select_by_value("series5")
        self.assertTrue(self.element("make").is_enabled())
        self.assertEqual(Select(self.element("make")).first_selected_option.get_attribute("value"),
                         "picture")
        self.assertTrue(self.driver.execute_script(
            "return document.querySelector('#make option[value=\"icon-both\"]').disabled"))
        if self.element("dither").is_selected():
            self.element("dither").click()

    def set_check(self, id_, on):
        if self.element(id_).is_selected() != on:
            self.element(id_).click()
            self.idle()

    def test_series5_grays_masks_and_icons_give_the_bytes_of_inkroad(self):
        width, height = 64, 40
        art, keyed = [], []  # a disc on an alpha ramp; the same disc on chroma-key green
        for y in range(height):
            for x in range(width):
                inside = (x - 32) ** 2 + (y - 20) ** 2 < 300
                alpha = 255 if inside else (x * 4 + y * 3) % 256
                art += [20 + 3 * x, 200 - 4 * y, (x * y) % 256, alpha]
                keyed += [20 + 3 * x, 200 - 4 * y, 90] if inside else [0, 255, 0]
        pictures = {"Sprite.png": self.fixture("Sprite.png", png(width, height, art, 4)),
                    "Keyed.png": self.fixture("Keyed.png", png(width, height, keyed, 3))}
        cases = [  # picture, machine, make, grays, mask, fit, tiles, background, key, dither,
            # the bitmaps, their depths as the reader lists them
            ("Sprite.png", "series5", "picture", "4", False, "fit", None, "#ffffff", None, False,
             [(384, 240, 2)]),
            ("Sprite.png", "series5mx", "picture", "16", True, "keep", None, "#808080", None,
             True, [(64, 40, 4), (64, 40, 1)]),
            ("Keyed.png", "revo", "picture", "4", True, "fill", None, "#000000", "#00ff00", False,
             [(480, 160, 2), (480, 160, 1)]),
            ("Sprite.png", "series5", "picture", "4", True, "keep", (32, 20), "#ffffff", None,
             False, [(32, 20, 2), (32, 20, 1)] * 4),
            ("Keyed.png", "series7", "picture", "16", True, "fit", None, "#ffffff", "#00ff00",
             True, [(640, 400, 8), (640, 400, 1)]),
            ("Sprite.png", "series5", "icon", "16", False, "fit", None, "#ffffff", None, False,
             [(24, 24, 4), (24, 24, 1), (32, 32, 4), (32, 32, 1), (48, 48, 4), (48, 48, 1)]),
            ("Keyed.png", "series5mx", "icon", "4", False, "fill", None, "#000000", "#00ff00",
             True,
             [(24, 24, 2), (24, 24, 1), (32, 32, 2), (32, 32, 1), (48, 48, 2), (48, 48, 1)]),
            ("Sprite.png", "netbook", "icon", "16", False, "fit", None, "#336699", None, False,
             [(24, 24, 8), (24, 24, 1), (32, 32, 8), (32, 32, 1), (48, 48, 8), (48, 48, 1)]),
        ]
        self.addCleanup(lambda: [self.type_into(i, "") for i in ("tile-width", "tile-height")])
        self.addCleanup(lambda: Select(self.element("make")).select_by_value("picture"))
        for picture, machine, make, grays, mask, fit, tiles, background, key, dither, bitmaps \
                in cases:
            with self.subTest(picture=picture, machine=machine, make=make, grays=grays, mask=mask):
                Select(self.element("machine")).select_by_value(machine)
                Select(self.element("make")).select_by_value("picture")  # tiles are the picture's
                for id_, side in zip(("tile-width", "tile-height"), tiles or ("", "")):
                    self.type_into(id_, str(side))
                Select(self.element("make")).select_by_value(make)
                colour = machine in ("series7", "netbook")
                self.assertEqual(self.element("grays").is_enabled(), not colour)
                if not colour:
                    Select(self.element("grays")).select_by_value(grays)
                self.assertEqual(self.element("mask").is_enabled(), make == "picture")
                if make == "picture":
                    self.set_check("mask", mask)
                self.set_colours(background, key)
                self.set_check("dither", dither)
                self.choose(pictures[picture], fit)
                name, data = self.download_pic()
                options = ["--for", machine, "--background", background]
                options += (["--key", key] if key else []) + (["--dither"] if dither else [])
                options += {"fit": [], "fill": ["--fill"], "keep": ["--keep"]}[fit]
                options += ["--" + make] if make != "picture" else []
                options += ["--mask"] if mask else []
                options += ["--tiles", "%dx%d" % tiles] if tiles else []
                options += [] if colour else ["--grays", grays]
                road_name, road = self.inkroad_file(pictures[picture], options)
                self.assertEqual(name, picture.replace(".png", ".mbm"))
                self.assertEqual(road_name, name)
                self.assertEqual(data, road)
                # Read back through the page's reader: each bitmap listed at its depth, the
                # picture shown (the first frame, the largest square) drawn the same.
                shown = self.preview()
                self.open_pic(self.fixture(name, data), "0")
                self.assertIn("no fault, %d pictures." % len(bitmaps) if len(bitmaps) > 1
                              else "no fault, 1 picture.", self.element("reader-message").text)
                listing = self.element("listing").text
                for number, (w, h, bits) in enumerate(bitmaps, 1):
                    self.assertIn("bitmap %d: %d x %d, %d bit%s a pixel" % (
                        number, w, h, bits, "" if bits == 1 else "s"), listing)
                drawn = self.drawn()
                index = len(bitmaps) - 2 if make == "icon" else 0
                self.assertEqual(tuple(drawn[index]), shown)
                if mask or make == "icon":  # a mask is black and white alone
                    self.assertLessEqual(set(drawn[index + 1][2]), {0, 255})
                said = self.message()
                self.assertIn(", with their masks" if make == "icon" or tiles else
                              ", with its mask" if mask else "", said)
                self.assertEqual(", in 4 grays" in said, grays == "4" and not colour)
        self.shoot("writer-series5-icon")

    def test_machines_and_colours_give_the_bytes_of_inkroad(self):
        width, height = 90, 50
        glass, keyed = [], []  # a colour ramp under an alpha ramp; dark art on chroma-key green
        for y in range(height):
            for x in range(width):
                glass += [x * 255 // width, (x * y) % 256, y * 255 // height, (x + 3 * y) * 2 % 256]
                art = (x // 10 + y // 10) % 3 != 0
                keyed += [40 + x, 20 + y, 90] if art else [0, 255, 0]
        pictures = {"glass.png": self.fixture("glass.png", png(width, height, glass, 4)),
                    "Keyed Sprite.png": self.fixture("Keyed Sprite.png",
                                                     png(width, height, keyed, 3))}
        cases = [  # picture, machine, background, key, fit, dither, the file's name
            ("glass.png", "series5", "#ffffff", None, "fit", False, "glass.mbm"),
            ("glass.png", "series5mx", "#000000", None, "keep", True, "glass.mbm"),
            ("glass.png", "revo", "#336699", None, "fill", False, "glass.mbm"),
            ("glass.png", "series7", "#ff8000", None, "fit", True, "glass.mbm"),
            ("glass.png", "series3", "#808080", None, "keep", False, "GLASS.PIC"),
            ("glass.png", "siena", "#000000", None, "fill", True, "GLASS.PIC"),
            ("Keyed Sprite.png", "series3c", "#ffffff", "#00ff00", "keep", False,
             "KEYED SPRITE.PIC"),
            ("Keyed Sprite.png", "workabout", "#000000", "#00ff00", "fit", True,
             "KEYED SPRITE.PIC"),
            ("Keyed Sprite.png", "netbook", "#888888", "#00ff00", "keep", False,
             "Keyed Sprite.mbm"),
            ("Keyed Sprite.png", "series5", "#ffffff", "#00ff00", "fill", True,
             "Keyed Sprite.mbm"),
            ("Keyed Sprite.png", "netbook", "#ff00ff", "#00ff00", "fill", True,
             "Keyed Sprite.mbm"),
            ("glass.png", "series7", "#ffffff", None, "keep", False, "glass.mbm"),
        ]
        for picture, machine, background, key, fit, dither, file_name in cases:
            with self.subTest(picture=picture, machine=machine, background=background, key=key):
                Select(self.element("machine")).select_by_value(machine)
                self.set_colours(background, key)
                if self.element("dither").is_selected() != dither:
                    self.element("dither").click()
                    self.idle()
                self.choose(pictures[picture], fit)
                name, data = self.download_pic()
                options = ["--for", machine, "--background", background]
                options += (["--key", key] if key else []) + (["--dither"] if dither else [])
                options += {"fit": [], "fill": ["--fill"], "keep": ["--keep"]}[fit]
                road_name, road = self.inkroad_file(pictures[picture], options)
                self.assertEqual(name, file_name)
                self.assertEqual(road_name.upper(), file_name.upper())
                self.assertEqual(data, road)
                # What the page shows is the file read back.
                preview = self.driver.execute_script("""
                    const canvas = document.getElementById('actual');
                    const data = canvas.getContext('2d').getImageData(
                        0, 0, canvas.width, canvas.height).data;
                    return [canvas.width, canvas.height,
                            Array.from(data.filter((_, i) => i % 4 === 0))];""")
                self.open_pic(self.fixture(name, data), "0")
                self.assertEqual([tuple(p) for p in self.drawn()], [tuple(preview)])
                self.assertIn("no fault, 1 picture.", self.element("reader-message").text)
                if machine in ("series7", "netbook"):
                    self.assert_palette_colours(preview[:2], self.drawn(colour=True)[0])
                title = self.driver.execute_script(
                    "return document.getElementById('machine').selectedOptions[0].textContent")
                shown = title if file_name.endswith(".mbm") else "black ≤ 85 < gray ≤ 170 < white"
                self.assertEqual(self.message(), "%s: %d × %d pixels, %s%s" % (
                    picture, preview[0], preview[1],
                    "for the " + shown if file_name.endswith(".mbm") else shown,
                    ", dithered." if dither else "."))
                warned = self.element("pic-name-warning")
                self.assertEqual(warned.is_displayed(), name == "KEYED SPRITE.PIC")
                if warned.is_displayed():
                    self.assertIn("rename it KEYED_SP.PIC before copying it.", warned.text)
        self.shoot("writer-series5-keyed")
        if self.element("dither").is_selected():
            self.element("dither").click()

    def assert_palette_colours(self, size, drawn):
        """The colour machines' preview, in all three channels, is the file read back: colours
        of the 256-colour palette, and more than its grays."""
        preview = self.driver.execute_script("""
            const canvas = document.getElementById('actual');
            const data = canvas.getContext('2d').getImageData(
                0, 0, canvas.width, canvas.height).data;
            const rgb = [];
            for (let i = 0; i < data.length; i += 4) rgb.push(Array.from(data.slice(i, i + 3)));
            return rgb;""")
        self.assertEqual(drawn, [size[0], size[1], preview])
        cube = {(r, g, b) for r in range(0, 256, 0x33) for g in range(0, 256, 0x33)
                for b in range(0, 256, 0x33)}
        shades = {c for v in range(0, 256, 0x11)
                  for c in ((v, v, v), (v, 0, 0), (0, v, 0), (0, 0, v))}
        colours = {tuple(p) for p in preview}
        self.assertLessEqual(colours, cube | shades)
        self.assertTrue(any(len(set(c)) > 1 for c in colours), "only grays")

    def test_machines_are_offered_with_their_screens(self):
        options = self.driver.execute_script(
            "return [...document.getElementById('machine').options].map("
            "(o) => [o.value, o.textContent, o.selected])")
        self.assertEqual(options[:3], [["series3", "Series 3: 240 × 80, black and white", False],
                                       ["series3a", "Series 3a: 480 × 160, three tones", True],
                                       ["series3c", "Series 3c: 480 × 160, three tones", False]])
        self.assertEqual(options[-1], ["netbook", "netBook: 640 × 480, 256 colours", False])
        self.assertEqual(len(options), 11)
        Select(self.element("machine")).select_by_value("series5")
        self.assertEqual(Select(self.element("fit")).first_selected_option.text,
                         "Fit into 640 × 240")
        for id_ in ("lower", "upper", "lower-slider", "upper-slider"):
            self.assertFalse(self.element(id_).is_enabled(), id_)
        self.assertTrue(self.element("levels-hint").is_displayed())
        Select(self.element("machine")).select_by_value("workabout")
        self.assertEqual(Select(self.element("fit")).first_selected_option.text,
                         "Fit into 240 × 100")
        self.assertTrue(self.element("lower").is_enabled())
        self.assertFalse(self.element("levels-hint").is_displayed())

    def test_a_dropped_picture_is_taken(self):
        gray = known_gray(23, 5)
        self.drop("dropped.png", png(23, 5, gray, 1))
        Select(self.element("fit")).select_by_value("keep")
        name, pic = self.download_pic()
        self.assertEqual(name, "DROPPED.PIC")
        self.assertEqual(pic, command_line_road(self.work, "dropped", gray, 23, 5, 85, 170))

    def test_colour_picture_fills_the_screen(self):
        width, height = 300, 200
        pixels = []
        for y in range(height):
            for x in range(width):
                pixels += [x * 255 // width, y * 255 // height, (x + y) % 256]
        self.choose(self.fixture("colours.png", png(width, height, pixels, 3)), "fill")
        name, pic = self.download_pic()
        self.assertEqual(name, "COLOURS.PIC")
        self.assertEqual(pic_shapes(pic), [(480, 160), (480, 160)])
        self.assertEqual(len(pic), pic_layout.data_area_at(2) + 2 * 60 * 160)
        self.shoot("writer-colour-fill")
        # Where the page is wide enough, the enlarged picture fits it without scrolling.
        self.assertTrue(self.driver.execute_script(
            "const box = document.querySelector('.enlarged-box');"
            "return box.scrollWidth <= box.clientWidth && box.clientWidth > 480"))
        self.driver.set_window_size(390, 844)  # a phone's screen
        self.driver.execute_script("document.getElementById('result').scrollIntoView()")
        self.shoot("writer-phone")
        self.driver.set_window_size(1000, 1300)

    def test_fit_keeps_the_proportions(self):
        cases = [((960, 640), (240, 160)), ((100, 20), (480, 96)), ((2, 300), (1, 160))]
        for (width, height), shape in cases:
            with self.subTest(width=width, height=height):
                white = [255] * (width * height)
                self.choose(self.fixture("shape.png", png(width, height, white, 1)), "fit")
                self.assertEqual(pic_shapes(self.download_pic()[1]), [shape, shape])

    def test_colours_gray_as_the_readme_netpbm_line_does(self):
        if not shutil.which("pngtopnm") or not shutil.which("ppmtopgm"):
            self.skipTest("netpbm is not installed")
        width, height = 52, 52  # every 5th level of gray and of alpha, in colour
        pixels = []
        for alpha in range(0, 256, 5):
            for value in range(0, 256, 5):
                pixels += [value, value * 3 % 256, 255 - value, alpha]
        path = self.fixture("paint.png", png(width, height, pixels, 4))
        self.choose(path, "keep")
        gray = subprocess.run(
            "pngtopnm -mix -background=white '%s' | ppmtopgm | tail -n +4" % path, shell=True,
            check=True, capture_output=True).stdout
        # Each pair of thresholds tells apart the grays on either side of them.
        for lower, upper in ((85, 170), (30, 31), (60, 130), (200, 201), (140, 250), (1, 253)):
            with self.subTest(lower=lower, upper=upper):
                self.type_into("lower", str(lower))
                self.type_into("upper", str(upper))
                self.assertEqual(self.download_pic()[1], command_line_road(
                    self.work, "paint", gray, width, height, lower, upper))

    def test_transparent_pixels_lie_over_white(self):
        # Black at alpha 0, 255 and 128: white, black and the middle.
        pixels = [0, 0, 0, 0] + [0, 0, 0, 255] + [0, 0, 0, 128]
        self.choose(self.fixture("glass.png", png(3, 1, pixels, 4)), "keep")
        self.type_into("lower", "100")
        self.type_into("upper", "200")
        pic = self.download_pic()[1]
        black, gray = pic[32:34], pic[34:36]
        self.assertEqual((black, gray), (bytes([0b010, 0]), bytes([0b100, 0])))

    def test_dithering_mixes_tones_in_a_flat_area(self):
        self.choose(self.fixture("flat.png", png(64, 32, [50] * (64 * 32), 1)), "keep")
        plain = self.download_pic()[1]
        self.element("dither").click()
        self.idle()
        dithered = self.download_pic()[1]
        self.shoot("writer-dithered")
        data = pic_layout.data_area_at(2)
        plain_gray, dithered_gray = plain[data + 256:], dithered[data + 256:]
        self.assertEqual(plain_gray, bytes(256))  # 50 <= 85: all black, no gray
        set_bits = sum(bin(b).count("1") for b in dithered_gray)
        # 50 lies at 39% of the way from black to the gray tone, 128.
        self.assertAlmostEqual(set_bits / (64 * 32), 50 / 128, delta=0.05)

    def test_sliders_keep_the_thresholds_in_order(self):
        self.choose(self.fixture("flat.png", png(8, 8, [128] * 64, 1)), "keep")
        lower_slider = self.element("lower-slider")
        lower_slider.send_keys(Keys.END)  # 252
        self.assertEqual((self.element("lower").get_attribute("value"),
                          self.element("upper").get_attribute("value")), ("252", "253"))
        self.element("upper-slider").send_keys(Keys.HOME)  # 2
        self.assertEqual((self.element("lower").get_attribute("value"),
                          self.element("upper").get_attribute("value")), ("1", "2"))

    def test_refusals(self):
        not_a_picture = self.fixture("notes.png", b"this is text, not a picture\n")
        wide = self.fixture("wide.png", png(1100, 500, [0] * 550000, 1))
        huge = self.fixture("huge.png", big_png(30000, 30000))
        # Headers alone tell the size: a JPEG's frame after another segment, a BMP drawn top down.
        jpeg = self.fixture("huge.jpg", b"\xff\xd8\xff\xe0\x00\x10JFIF\x00\x01\x01\x00\x00\x01"
                            b"\x00\x01\x00\x00\xff\xc0\x00\x11\x08" + struct.pack(">HH", 20000, 40000)
                            + b"\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01\xff\xd9")
        gif = self.fixture("huge.gif", b"GIF89a" + struct.pack("<HH", 65535, 8193) + bytes(3) + b";")
        bmp = self.fixture("huge.bmp", b"BM" + bytes(16) + struct.pack("<ii", 23171, -23171) +
                           bytes(28))
        cases = [  # fixture, fit, lower, upper, words of the message
            (not_a_picture, "fit", "85", "170", "no picture that this browser can read"),
            (huge, "fit", "85", "170", "huge.png is 30000 × 30000 pixels, too large for this "
             "browser to read. Make it smaller first: Chromium reads pictures of up to "
             "536870912 pixels (23170 × 23170), other browsers perhaps fewer."),
            (jpeg, "fit", "85", "170", "huge.jpg is 40000 × 20000 pixels, too large"),
            (gif, "fit", "85", "170", "huge.gif is 65535 × 8193 pixels, too large"),
            (bmp, "fit", "85", "170", "huge.bmp is 23171 × 23171 pixels, too large"),
            (wide, "keep", "85", "170", "too large"),
            (wide, "fit", "0", "170", "lower threshold is a whole number from 1 to 252"),
            (wide, "fit", "253", "254", "lower threshold is a whole number from 1 to 252"),
            (wide, "fit", "85", "85", "upper threshold is a whole number above the lower"),
            (wide, "fit", "85", "254", "upper threshold is a whole number above the lower"),
            (wide, "fit", "85", "", "upper threshold is a whole number above the lower"),
        ]
        # A refused picture after a good one: the thresholds no longer show the good one.
        self.choose(self.fixture("flat.png", png(8, 8, [128] * 64, 1)), "keep")
        self.choose(wide, "keep")
        self.element("lower-slider").send_keys(Keys.RIGHT)
        self.assertFalse(self.element("download-pic").is_displayed())
        self.choose(not_a_picture, "fit")
        self.element("lower-slider").send_keys(Keys.RIGHT)
        self.assertFalse(self.element("download-pic").is_displayed())
        for path, fit, lower, upper, words in cases:
            with self.subTest(path=os.path.basename(path), fit=fit, lower=lower, upper=upper):
                self.driver.get(self.server.url)
                self.wait.until(lambda d: d.execute_script(
                    "return document.body.dataset.ready === 'yes'"))
                self.choose(path, fit)
                self.type_into("lower", lower)
                self.type_into("upper", upper)
                self.assertIn(words, self.message())
                self.assertFalse(self.element("download-pic").is_displayed())
        self.shoot("writer-refusal")

    def test_damaged_pictures_are_refused_and_sound_ones_made(self):
        if not shutil.which("pnmtojpeg") or not shutil.which("ppmtogif"):
            self.skipTest("netpbm is not installed")
        width, height = 120, 80
        gray = known_gray(width, height)
        whole_png, whole_bmp = png(width, height, gray, 1), bmp(width, height, gray)
        gif = netpbm("ppmtogif", pgm(width, height, gray))
        jpeg = netpbm("pnmtojpeg", pgm(width, height, gray))
        progressive = netpbm("pnmtojpeg", pgm(width, height, gray), "--progressive")
        cases = [  # name, the whole picture, the damaged one, the damage named
            ("cut.png", whole_png, whole_png[:-30],
             "the PNG is cut short in its IDAT chunk, before IEND"),
            ("cut.gif", gif, gif[:len(gif) // 2],
             "the GIF is cut short: its blocks end before the trailer"),
            ("cut.bmp", whole_bmp, whole_bmp[:54 + 360 * 41 + 7],
             "the BMP is cut short: it holds 41 of its 80 rows"),
            ("cut.jpg", progressive, progressive[:len(progressive) // 2],
             "the JPEG is cut short: it ends before its end marker (EOI)"),
            ("scan.jpg", jpeg, scan_cut(jpeg, 20),
             "the JPEG's scan is cut: 20 bytes of coded data cannot hold the 120 × 80 pixels "
             "(at least "),
        ]
        for name, whole, damaged, damage in cases:
            with self.subTest(name=name):
                self.choose(self.fixture(name, whole), "keep")  # one to forget
                self.choose(self.fixture(name, damaged), "keep")
                self.assertTrue(self.message().startswith(name + " is damaged: " + damage),
                                self.message())
                self.assertTrue(self.message().endswith(". No PIC is made of it."), self.message())
                self.assertIn("fault", self.element("writer-message").get_attribute("class"))
                self.assertFalse(self.element("download-pic").is_displayed())
                if name == "scan.jpg":
                    self.shoot("writer-damaged")
                # inkroad refuses it too, and makes no PIC.
                folder = tempfile.mkdtemp(dir=self.work)
                shutil.copy(self.fixture(name, damaged), folder)
                road = subprocess.run([tool("inkroad"), "-q", name], cwd=folder,
                                      capture_output=True)
                self.assertNotEqual(road.returncode, 0, road.stderr)
                self.assertEqual(os.listdir(folder), [name])
                self.choose(self.fixture(name, whole), "keep")
                pic = self.download_pic()[1]
                if name.endswith(".jpg"):  # lossy: the browser's decoder has the last word
                    self.assertEqual(pic_shapes(pic), [(width, height)] * 2)
                else:
                    self.assertEqual(pic, command_line_road(self.work, "cut", gray, width, height,
                                                            85, 170))

    # ---- PIC to pictures ---------------------------------------------------

    def open_pic(self, path, pairing="0"):
        Select(self.element("pairing")).select_by_value(pairing)
        before = self.done()
        self.element("pic").send_keys(path)
        self.wait.until(lambda d: self.done() != before)

    def drawn(self, first=0, colour=False):
        """(width, height, gray values) of each canvas in the pictures element from `first`;
        with `colour`, (width, height, [red, green, blue] of each pixel)."""
        return self.driver.execute_script("""
            return [...document.querySelectorAll('#pictures canvas')].slice(arguments[0])
                .map((canvas) => {
              const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
              const grays = [];
              for (let i = 0; i < data.data.length; i += 4) {
                grays.push(arguments[1] ? Array.from(data.data.slice(i, i + 3)) : data.data[i]);
              }
              return [canvas.width, canvas.height, grays];
            });""", first, colour)

    def count(self, selector):
        return self.driver.execute_script(
            "return document.querySelectorAll(arguments[0]).length", selector)

    def four_planes(self):
        first = planes_of(13, 5, 1)
        second = planes_of(9, 3, 2)
        bitmaps = [(13, 5, first[0]), (13, 5, first[1]), (9, 3, second[0]), (9, 3, second[1])]
        return inkpack_bitmaps(self.work, "four", bitmaps), first, second

    def test_four_planes_make_two_three_tone_pictures(self):
        pic, first, second = self.four_planes()
        path = self.fixture("four.pic", pic)
        cases = [  # pairing, pictures as (width, height, gray values)
            ("0", [(13, 5, three_tones(*first)), (9, 3, three_tones(*second))]),
            ("2", [(13, 5, three_tones(*first)), (9, 3, three_tones(*second))]),
            ("1", [(13, 5, two_tones(first[0])), (13, 5, two_tones(first[1])),
                   (9, 3, two_tones(second[0])), (9, 3, two_tones(second[1]))]),
        ]
        for pairing, pictures in cases:
            with self.subTest(pairing=pairing):
                self.open_pic(path, pairing)
                self.assertEqual([tuple(p) for p in self.drawn()], pictures)
                listing = self.element("listing").text
                self.assertIn("four.pic: 4 bitmaps, %d bytes" % len(pic), listing)
                self.assertIn("bitmap 3: 9 x 3", listing)
                self.assertNotIn("does not match", listing)
                self.assertIn("no fault", self.element("reader-message").text)
                # All of it is shown: nothing offers more.
                for more in ("whole-listing", "more-findings", "more-pictures"):
                    self.assertFalse(self.element(more).is_displayed(), more)
        self.open_pic(path, "0")
        self.shoot("reader-four-planes")

    def test_each_picture_downloads_as_png(self):
        pic, first, second = self.four_planes()
        self.open_pic(self.fixture("four.pic", pic), "0")
        for number, (width, height, planes) in enumerate([(13, 5, first), (9, 3, second)], 1):
            link = self.driver.find_elements(By.CSS_SELECTOR, "#pictures a")[number - 1]
            self.wait.until(lambda d: link.get_attribute("data-ready") == "yes")
            name = link.get_attribute("download")
            self.assertEqual(name, "FOUR-%d.PNG" % number)
            link.click()
            path = os.path.join(self.downloads, name)
            self.wait.until(lambda d: os.path.exists(path))
            with open(path, "rb") as png_file:
                got_width, got_height, rows = png_pixels(png_file.read())
            os.remove(path)
            self.assertEqual((got_width, got_height), (width, height))
            grays = [pixel[0] for row in rows for pixel in row]
            self.assertEqual(grays, three_tones(*planes))
            self.assertTrue(all(p[0] == p[1] == p[2] and p[3] == 255 for r in rows for p in r))

    def test_a_damaged_pic_shows_its_faults(self):
        pic, _, _ = self.four_planes()
        data_at = pic_layout.data_area_at(4)
        flipped = bytearray(pic)
        flipped[data_at + 1] ^= 0x01  # bitmap 1's data
        cases = [  # name, bytes, pairing, words in the findings, pictures drawn
            ("flip.pic", bytes(flipped), "0", ["bitmap 1: the CRC does not match"], 2),
            ("cut.pic", pic[:-3], "0", ["bitmap 4: its data lies partly outside the file"], 1),
            ("table.pic", pic[:pic_layout.descriptor_at(1) + 5], "0",
             ["the descriptor table is cut short: 1 of 4 descriptors in the file",
              "bitmap 1: its data lies outside the file"], 0),
            ("long.pic", pic + b"\0\0", "0", ["2 bytes beyond the last bitmap"], 2),
            ("odd.pic", inkpack_bitmaps(self.work, "odd", [(8, 2, [0] * 16)] * 3), "2",
             ["cannot pair every bitmap: the count is odd"], 0),
            ("photo.png", png(4, 4, [0] * 16, 1), "0", ["not a PIC, MBM, AIF or Sketch file"], 0),
        ]
        for name, data, pairing, words, drawn in cases:
            with self.subTest(name=name):
                self.open_pic(self.fixture(name, data), pairing)
                findings = self.element("findings").text
                for text in words:
                    self.assertIn(text, findings)
                self.assertEqual(len(self.drawn()), drawn)
                if name == "flip.pic":
                    self.shoot("reader-damaged")
        self.assertIn("fault", self.driver.find_element(By.CSS_SELECTOR, "#findings li")
                      .get_attribute("class"))

    def test_a_series5_bitmap_is_listed_and_drawn(self):
        with open(CAR_MBM, "rb") as f:
            car = f.read()
        over = bytearray(car)
        over[32] = 39  # 39 rows where the data makes 40
        cases = [  # name, bytes, words in the listing or findings, the gray histogram drawn
            ("car.mbm", car, "bitmap 1: 100 x 40, 2 bits a pixel, gray, byte RLE",
             {0: 208, 85: 766, 170: 54, 255: 2972}),
            ("over.mbm", bytes(over), "bitmap 1: its byte RLE data runs past its last row",
             {0: 208, 85: 766, 170: 54, 255: 2872}),
        ]
        for name, data, words, histogram in cases:
            with self.subTest(name=name):
                self.open_pic(self.fixture(name, data), "0")
                self.assertIn(words, self.element("listing").text + self.element("findings").text)
                [(width, height, grays)] = self.drawn()
                counts = {}
                for gray in grays:
                    counts[gray] = counts.get(gray, 0) + 1
                self.assertEqual(counts, histogram)

    def test_the_written_pic_reads_back_as_its_preview(self):
        with open(SAMPLE, "rb") as raw:
            sample = list(raw.read())
        self.choose(self.fixture("photo.png", png(480, 160, sample, 1)), "fit")
        self.element("dither").click()
        preview = self.driver.execute_script("""
            const canvas = document.getElementById('actual');
            const data = canvas.getContext('2d').getImageData(0, 0, 480, 160).data;
            return Array.from(data.filter((_, i) => i % 4 === 0));""")
        name, pic = self.download_pic()
        self.open_pic(self.fixture(name, pic), "0")
        self.assertEqual([tuple(p) for p in self.drawn()], [(480, 160, preview)])
        self.driver.set_window_size(1000, 2000)
        self.shoot("page")
        self.driver.set_window_size(1000, 1300)

    def test_many_bitmaps_are_listed_and_drawn_a_few_at_a_time(self):
        many, many_tones = many_pixels(65535)
        shared, screen = shared_screens(65535)
        cases = [  # name, bytes, the verdict, the first 24 pictures as (width, height, grays)
            ("many.pic", many, "no fault, 65535 pictures.", [(1, 1, t) for t in many_tones[:24]]),
            ("shared.pic", shared, "no fault, 65535 pictures.", [(480, 160, screen)] * 24),
        ]
        for name, data, verdict, pictures in cases:
            with self.subTest(name=name):
                self.open_pic(self.fixture(name, data), "1")
                self.shoot("reader-" + name.replace(".", "-") + "-head")
                self.assertEqual(self.element("reader-message").text, name + ": " + verdict)
                head = self.element("listing-text").get_attribute("textContent").split("\n")
                self.assertEqual(len(head), 1000)
                first = "%s: 65535 bitmaps, %d bytes" % (name, len(data))
                self.assertTrue(head[0].startswith(first), head[0])
                self.assertTrue(head[999].startswith("bitmap 999: "), head[999])
                whole = self.element("whole-listing")
                self.assertEqual(whole.text, "Show the whole listing (130071 lines more)")
                whole.click()
                lines = self.element("listing-text").get_attribute("textContent").split("\n")
                self.assertEqual(lines[:1000], head)
                self.assertEqual(len(lines), 1 + 65535 + 65535)
                self.assertTrue(lines[65535].startswith("bitmap 65535: "), lines[65535])
                self.assertTrue(lines[-1].startswith("picture 65535: bitmap 65535, "), lines[-1])
                self.assertFalse(whole.is_displayed())
                self.assertEqual([tuple(p) for p in self.drawn()], pictures[:12])
                more = self.element("more-pictures")
                self.assertEqual(more.text, "Draw pictures 13 to 24 (65523 left)")
                more.click()  # the page still answers
                self.wait.until(lambda d: self.count("#pictures canvas") == 24)
                self.assertEqual([tuple(p) for p in self.drawn(12)], pictures[12:])
                self.assertEqual(more.text, "Draw pictures 25 to 36 (65511 left)")
                self.shoot("reader-" + name.replace(".", "-"))

    def test_findings_of_many_bitmaps_are_listed_a_thousand_at_a_time(self):
        self.open_pic(self.fixture("nowhere.pic", nowhere(65535)), "1")
        self.assertEqual(self.element("reader-message").text,
                         "nowhere.pic: 131070 faults, 65535 pictures.")
        self.assertEqual(self.count("#findings li"), 1000)
        more = self.element("more-findings")
        self.assertEqual(more.text, "List findings 1001 to 2000 (130070 left)")
        more.click()
        self.wait.until(lambda d: self.count("#findings li") == 2000)
        last = self.driver.find_elements(By.CSS_SELECTOR, "#findings li")[1999].text
        self.assertTrue(last.startswith("bitmap 1000: "), last)
        self.shoot("reader-findings")
        # No picture has its data in the file, and none is drawn.
        self.assertEqual(self.count("#pictures canvas"), 0)

    def test_a_dropped_pic_goes_to_the_reader(self):
        pic, first, second = self.four_planes()
        self.drop("DROPPED.PIC", pic)
        self.assertEqual(len(self.drawn()), 2)
        self.assertIn("DROPPED.PIC: 4 bitmaps", self.element("listing").text)

    # ---- The page as a whole ----------------------------------------------

    def test_keyboard_reaches_every_control_in_order(self):
        self.choose(self.fixture("flat.png", png(8, 8, [128] * 64, 1)), "keep")
        self.driver.find_element(By.TAG_NAME, "h1").click()  # tabbing starts there
        seen = []
        for _ in range(24):
            ActionChains(self.driver).send_keys(Keys.TAB).perform()
            seen.append(self.driver.switch_to.active_element.get_attribute("id"))
        want = ["picture", "machine", "make", "fit", "lower-slider", "lower", "upper-slider",
                "upper", "tile-width", "tile-height", "background", "key", "use-key", "dither",
                "download-pic", "pic", "pairing"]
        self.assertEqual([i for i in seen if i in want][:len(want)], want)

    def test_a_phone_shows_the_page_without_sideways_scrolling(self):
        self.driver.set_window_size(400, 900)
        try:
            self.choose(self.fixture("screen.png", png(480, 160, known_gray(480, 160), 1)), "fit")
            pic, _, _ = self.four_planes()
            self.open_pic(self.fixture("four.pic", pic), "0")
            widths = self.driver.execute_script("""
                const right = (id) => document.getElementById(id).getBoundingClientRect().right;
                return {scroll: document.documentElement.scrollWidth, inner: innerWidth,
                        actual: document.getElementById('actual').getBoundingClientRect().width,
                        enlarged: document.getElementById('enlarged').getBoundingClientRect().width,
                        writer: right('writer'), reader: right('reader'),
                        inside: ['machine', 'make', 'fit', 'lower', 'upper', 'tile-height',
                                 'background', 'key', 'use-key', 'dither', 'pairing', 'listing-text',
                                 'findings', 'pictures'].map((id) => [id, right(id)])};""")
            self.driver.execute_script("document.getElementById('result').scrollIntoView()")
            self.shoot("page-phone")
            self.driver.execute_script("document.getElementById('reader').scrollIntoView()")
            self.shoot("page-phone-reader")
        finally:
            self.driver.set_window_size(1000, 1300)
        self.assertLessEqual(widths["scroll"], widths["inner"])
        self.assertGreaterEqual(widths["enlarged"], widths["actual"])
        for id_, right in widths["inside"]:
            with self.subTest(id=id_):
                self.assertLessEqual(right, min(widths["writer"], widths["reader"]))

    def test_a_long_name_on_a_phone_neither_scrolls_sideways_nor_passes_unwarned(self):
        name = "holiday_at_the_seaside_with_grandmother_2026.png"
        pic = "HOLIDAY_AT_THE_SEASIDE_WITH_GRANDMOTHER_2026.PIC"
        self.driver.set_window_size(400, 900)
        sideways = """return {scroll: document.documentElement.scrollWidth, inner: innerWidth,
                            x: scrollX};"""
        try:
            self.choose(self.fixture(name, png(480, 160, known_gray(480, 160), 1)), "fit")
            before = self.driver.execute_script(sideways)
            self.assertEqual(self.download_pic()[0], pic)
            after = self.driver.execute_script(sideways)
            self.driver.execute_script("document.getElementById('download-pic').scrollIntoView()")
            self.shoot("page-phone-long-name")
        finally:
            self.driver.set_window_size(1000, 1300)
        for when, widths in (("before", before), ("after", after)):
            with self.subTest(when=when):
                self.assertLessEqual(widths["scroll"], widths["inner"])
                self.assertEqual(widths["x"], 0)
        self.assertEqual(self.element("pic-name-warning").text,
                         pic + ": the palmtop takes no such name (1 to 8 letters, digits or "
                         "!#$%&'()-@^_`{}~, then .PIC); rename it HOLIDAY_.PIC before copying it.")
        self.choose(self.fixture("rose.png", png(8, 8, [128] * 64, 1)), "keep")
        self.assertFalse(self.element("pic-name-warning").is_displayed())

    def test_a_page_opened_as_a_file_says_to_serve_its_folder(self):
        self.driver.get("file://" + os.path.join(ARGS.site, "index.html"))
        self.wait.until(lambda d: "Serve" in self.message())
        self.assertEqual(self.message(), "Opened as a file, this page cannot load its converter "
                         "(psion.wasm): a browser loads it only from a web server. Serve this "
                         "folder, for example with \"python3 -m http.server 8000 --bind 127.0.0.1\" "
                         "run in it, and open http://127.0.0.1:8000/ instead.")

    def test_no_request_leaves_the_page_after_loading(self):
        self.driver.execute_cdp_cmd("Network.clearBrowserCache", {})
        self.server.paths.clear()
        self.driver.get(self.server.url)
        self.wait.until(lambda d: d.execute_script("return document.body.dataset.ready === 'yes'"))
        loaded = set(self.server.paths)
        self.assertEqual(loaded, SITE_FILES)
        self.choose(self.fixture("colours.png", png(4, 4, [9] * 48, 3)), "fill")
        self.element("dither").click()
        self.download_pic()
        time.sleep(0.5)
        self.assertEqual(len(self.server.paths), len(SITE_FILES))
        origins = self.driver.execute_script(
            "return performance.getEntriesByType('resource').map(e => new URL(e.name).origin)")
        self.assertEqual(set(origins) - {self.server.url.rstrip("/")}, set())


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", required=True)
    parser.add_argument("--tools", required=True)
    parser.add_argument("--shots", required=True)
    ARGS, rest = parser.parse_known_args()
    ARGS.site, ARGS.tools, ARGS.shots = map(os.path.abspath, (ARGS.site, ARGS.tools, ARGS.shots))
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
