#!/usr/bin/python3
"""The page's reader on PIC files of 65535 bitmaps, in headless Chromium.

Serves the built site on 127.0.0.1 with three files beside it in a temporary
copy (removed afterwards): "many", 65535 one-pixel bitmaps each of its own
data; "shared", 65535 bitmaps of 480 x 160 whose descriptors all give one
block; "nowhere", 65535 descriptors of two faults each. For each file and
pairing the table gives the milliseconds the page spends reading and
listing it, until its first paint after that, and drawing the next 12
pictures on request, the medians of several runs. A measurement, not a
test: it never fails for a slow machine.

usage: page_reading.py SITE_DIR [--runs 3]
"""
import argparse
import os
import shutil
import statistics
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../tests/web"))
import page_test  # noqa: E402  the fixtures, the server and the browser of the page's test

TIMING = """
const [name, pairing, done] = arguments;
(async () => {
  document.getElementById('pairing').value = pairing;
  const file = new File([await (await fetch(name)).blob()], name);
  const frame = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve)));
  const t0 = performance.now();
  await takePic(file);
  const t1 = performance.now();
  await frame();
  const t2 = performance.now();
  document.getElementById('more-pictures').click();
  await frame();
  done([t1 - t0, t2 - t1, performance.now() - t2]);
})();"""


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("site")
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="page_reading.")
    try:
        site = os.path.join(work, "site")
        shutil.copytree(args.site, site)
        files = {"many.pic": page_test.many_pixels(65535)[0],
                 "shared.pic": page_test.shared_screens(65535)[0],
                 "nowhere.pic": page_test.nowhere(65535)}
        for name, data in files.items():
            with open(os.path.join(site, name), "wb") as out:
                out.write(data)
        measure(site, work, files, args.runs)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def measure(site, work, files, runs):
    server = page_test.Server(site)
    driver = page_test.start_chromium(os.path.join(work, "profile"), work)
    driver.set_script_timeout(300)
    try:
        print("%-12s %7s %8s %14s %12s %14s" % ("file", "pairing", "bytes", "read+list ms",
                                                 "to paint ms", "next 12 ms"))
        for name, data in files.items():
            for pairing in ("0", "1"):
                times = []
                for _ in range(runs):
                    driver.get(server.url)
                    page_test.WebDriverWait(driver, 20).until(lambda d: d.execute_script(
                        "return document.body.dataset.ready === 'yes'"))
                    times.append(driver.execute_async_script(TIMING, name, pairing))
                medians = [statistics.median(t[i] for t in times) for i in range(3)]
                print("%-12s %7s %8d %14.0f %12.0f %14.0f" % (name, pairing, len(data), *medians))
    finally:
        driver.quit()
        server.close()


if __name__ == "__main__":
    main()
