"""Writes docs/page.png: the page in headless Chromium a few seconds after the program started.
Usage: page_picture.py [page folder]"""
import base64
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import Browser, PageServer  # noqa: E402

root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
server = PageServer(sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, 'build-web', 'program', 'page'))
browser = Browser('--hide-scrollbars')
try:
    session = browser.open(server.url + 'index.html')
    browser.command('Emulation.setDeviceMetricsOverride', session, width=880, height=1140,
                    deviceScaleFactor=1, mobile=False)
    time.sleep(8)
    shot = browser.command('Page.captureScreenshot', session, format='png')
    with open(os.path.join(root, 'docs', 'page.png'), 'wb') as f:
        f.write(base64.b64decode(shot['data']))
finally:
    browser.close()
    server.close()
