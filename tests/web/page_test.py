#!/usr/bin/python3
"""The page in headless Chromium, served from the built site on 127.0.0.1.

Usage: page_test.py --site build/web/site --tools build/check --shots DIR

The tools folder holds the built tonesift, inkpack and inkroad: a picture
through the page must give the bytes of the command-line road. Screenshots of each state
go to DIR.
"""
import argparse
import base64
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

ARGS = None
SAMPLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../samples/photo.raw")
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


def pic_shapes(pic):
    """(width, height) of each bitmap, from the descriptors."""
    count = struct.unpack_from("<H", pic, 6)[0]
    return [struct.unpack_from("<HH", pic, 8 + 12 * k + 2) for k in range(count)]


def inkpack_bitmaps(work, name, bitmaps):
    """The PIC that inkpack makes of RAW bitmaps of different sizes: (width, height, pixels)."""
    folder = tempfile.mkdtemp(dir=work)
    with open(os.path.join(folder, name + ".all"), "wb") as joined:
        for _, _, pixels in bitmaps:
            joined.write(bytes(pixels))
    answers = "%d\ny\n" % len(bitmaps) + "".join("%d\n%d\n" % (h, w) for w, h, _ in bitmaps)
    subprocess.run(["setsid", "-w", os.path.join(ARGS.tools, "inkpack"), name + ".all"],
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
    tools = ARGS.tools
    run = functools.partial(subprocess.run, cwd=folder, check=True, stdout=subprocess.DEVNULL,
                            stdin=None)
    run(["setsid", "-w", os.path.join(tools, "tonesift"), name + ".raw"],
        input=b"%d\n%d\n" % (lower, upper))
    upper_name = name.upper()
    with open(os.path.join(folder, name + ".all"), "wb") as joined:
        for plane in (".BLK", ".GRY"):
            with open(os.path.join(folder, upper_name + plane), "rb") as part:
                joined.write(part.read())
    run(["setsid", "-w", os.path.join(tools, "inkpack"), name + ".all"],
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
                subprocess.run([os.path.join(ARGS.tools, "inkroad"), "-q"] + options + ["scaled.png"],
                               cwd=folder, check=True)
                with open(os.path.join(folder, "SCALED.PIC"), "rb") as road:
                    self.assertEqual(pic, road.read())
        if self.element("dither").is_selected():
            self.element("dither").click()
            self.idle()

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
        self.assertEqual(len(pic), 8 + 2 * 12 + 2 * 60 * 160)
        self.shoot("writer-colour-fill")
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
        data = 8 + 24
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
        cases = [  # fixture, fit, lower, upper, words of the message
            (not_a_picture, "fit", "85", "170", "no picture that this browser can read"),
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

    # ---- PIC to pictures ---------------------------------------------------

    def open_pic(self, path, pairing="0"):
        Select(self.element("pairing")).select_by_value(pairing)
        before = self.done()
        self.element("pic").send_keys(path)
        self.wait.until(lambda d: self.done() != before)

    def drawn(self):
        """(width, height, gray values) of each canvas in the pictures element."""
        return self.driver.execute_script("""
            return [...document.querySelectorAll('#pictures canvas')].map((canvas) => {
              const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
              const grays = [];
              for (let i = 0; i < data.data.length; i += 4) grays.push(data.data[i]);
              return [canvas.width, canvas.height, grays];
            });""")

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
        data_at = 8 + 4 * 12
        flipped = bytearray(pic)
        flipped[data_at + 1] ^= 0x01  # bitmap 1's data
        cases = [  # name, bytes, pairing, words in the findings, pictures drawn
            ("flip.pic", bytes(flipped), "0", ["bitmap 1: the CRC does not match"], 2),
            ("cut.pic", pic[:-3], "0", ["bitmap 4: its data lies partly outside the file"], 1),
            ("table.pic", pic[:8 + 12 + 5], "0",
             ["the descriptor table is cut short: 1 of 4 descriptors in the file",
              "bitmap 1: its data lies outside the file"], 0),
            ("long.pic", pic + b"\0\0", "0", ["2 bytes beyond the last bitmap"], 2),
            ("odd.pic", inkpack_bitmaps(self.work, "odd", [(8, 2, [0] * 16)] * 3), "2",
             ["cannot pair every bitmap: the count is odd"], 0),
            ("photo.png", png(4, 4, [0] * 16, 1), "0", ["not a PIC file"], 0),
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
        for _ in range(14):
            ActionChains(self.driver).send_keys(Keys.TAB).perform()
            seen.append(self.driver.switch_to.active_element.get_attribute("id"))
        want = ["picture", "fit", "lower-slider", "lower", "upper-slider", "upper", "dither",
                "download-pic", "pic", "pairing"]
        self.assertEqual([i for i in seen if i in want][:len(want)], want)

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
