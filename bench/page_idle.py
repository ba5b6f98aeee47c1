"""The page's idle a frame: how long the program waits for the browser between frames (every
animation-frame and timer wait it makes), and its wall time a frame, over frames 21 to 220 of
the start view at 800 x 600 with the frame time fixed, in headless Chromium on SwiftShader.
Usage: page_idle.py [page folder] [runs]"""
import os
import sys
import urllib.parse

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(root, 'tests', 'web'))
from browser import FRAME_TIMING, Browser, PageServer, waits_between  # noqa: E402

first, last = 20, 220


def measure(page):
    server = PageServer(page)
    browser = Browser()
    try:
        query = urllib.parse.urlencode([('report', '1'), ('frame-time', '0.02'), ('seed', '7'),
                                        ('frames', str(last)), ('script', '1 key F1 down\n2 key F1 up\n')])
        session = browser.open(server.url + 'index.html?' + query, before_load=FRAME_TIMING)
        report = server.reports.get(timeout=600)
        if 'error' in report:
            raise SystemExit('the page failed: ' + report['error'])
        waits, presents = browser.evaluate(session, '[tarnwickTiming.waits, tarnwickTiming.presents]')
        start, end = presents[first - 1], presents[last - 1]
        inside = waits_between(waits, start, end)
        idle = sum(called - asked for kind, asked, called in inside)
        count = len(inside)
        frames = last - first
        return (end - start) / frames, idle / frames, count / frames
    finally:
        browser.close()
        server.close()


if __name__ == '__main__':
    page = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, 'build-web', 'program', 'page')
    for run in range(int(sys.argv[2]) if len(sys.argv) > 2 else 2):
        wall, idle, waits = measure(page)
        print('frames %d to %d: %.1f ms a frame, idle %.2f ms a frame in %.2f waits' %
              (first + 1, last, wall, idle, waits), flush=True)
