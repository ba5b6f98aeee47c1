"""The page as a person uses it: driven only by the browser's input events (DevTools'
Input.dispatchKeyEvent and Input.dispatchMouseEvent), read by what the page shows (captured
pictures, scrolling, focus, full screen, downloads). No deterministic-run flags: they would put
in a cursor and message boxes of their own below the page's.
Environment: as page_tests.py."""
import base64
import os
import re
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import FRAME_TIMING, Browser, PageServer  # noqa: E402
from page_tests import page, root, run_linux  # noqa: E402
from pictures import difference, read_bmp, read_png  # noqa: E402

# (key, code, Windows key code) as a keyboard sends them.
keys = {
    'F1': ('F1', 'F1', 112), 'F4': ('F4', 'F4', 115), 'F12': ('F12', 'F12', 123),
    'O': ('o', 'KeyO', 79), 'R': ('r', 'KeyR', 82), 'W': ('w', 'KeyW', 87), 'A': ('a', 'KeyA', 65), 'L': ('l', 'KeyL', 76),
    '0': ('0', 'Digit0', 48), 'Tab': ('Tab', 'Tab', 9), 'Enter': ('Enter', 'Enter', 13),
    'Space': (' ', 'Space', 32), 'PageUp': ('PageUp', 'PageUp', 33),
    'PageDown': ('PageDown', 'PageDown', 34), 'End': ('End', 'End', 35), 'Home': ('Home', 'Home', 36),
    'ArrowDown': ('ArrowDown', 'ArrowDown', 40), 'Equal': ('=', 'Equal', 187),
}
alt, control = 1, 2  # DevTools' modifier bits

# Long enough for many frames on a slow machine (SwiftShader draws one in well under a second),
# so a picture taken after it shows what the frames did.
# The program runs one frame an animation frame; on a slow machine a frame may take seconds
# (SwiftShader compiles a program the first time it draws with it), so waits count frames.
frames_to_pass = 12
key_held_frames = 3
frame_seconds = 120
hidden_seconds = 3
# The frame-rate text's rows at the top change every frame; pictures are compared below them.
text_rows = 24
start_seconds = 120

# The static lights alone (O turns the moving ones off) under the start view once F1 hid the menu:
# the picture changes only with the view.
still_lights_script = '1 key F1 down\n2 key F1 up\n3 key O down\n4 key O up\n'


class Person:
    """Drives one tab through the browser's input events."""

    def __init__(self, browser, session):
        self.browser = browser
        self.session = session

    def evaluate(self, expression):
        return self.browser.evaluate(self.session, expression)

    def wait_until(self, expression, seconds, what):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if self.evaluate(expression):
                return
            time.sleep(0.1)
        raise AssertionError('%s: not within %d s; JavaScript errors: %s' %
                             (what, seconds, self.browser.exceptions()))

    def frames_pass(self, count=frames_to_pass):
        """Waits until the browser has run `count` more animation frames, the program one frame
        each (its one wait a frame is for the next animation frame)."""
        self.evaluate("window.framesSeen ??= (() => { let seen = 0; const tick = () => { ++seen; "
                      "requestAnimationFrame(tick); }; requestAnimationFrame(tick); "
                      "return () => seen; })(), true")
        target = self.evaluate('framesSeen()') + count
        self.wait_until('framesSeen() >= %d' % target, frame_seconds, '%d frames' % count)

    def wait_until_running(self):
        self.wait_until("(() => { const c = document.getElementById('canvas'); return !!c && "
                        "c.width === 800 && document.getElementById('status').hidden; })()",
                        start_seconds, 'the program running')
        # The menu's first frames.
        self.frames_pass()

    def key_event(self, kind, name, modifiers=0):
        key, code, virtual_key = keys[name]
        self.browser.command('Input.dispatchKeyEvent', self.session, type=kind, key=key, code=code,
                             windowsVirtualKeyCode=virtual_key, modifiers=modifiers)

    def press(self, name, modifiers=0):
        self.key_event('rawKeyDown', name, modifiers)
        self.key_event('keyUp', name, modifiers)

    def press_for_frames(self, name):
        """Holds a key over several frames, so that a frame sees it held: a key both pressed and
        let go before a frame is not seen (a key that acts once per press acts once)."""
        self.key_event('rawKeyDown', name)
        self.frames_pass(key_held_frames)
        self.key_event('keyUp', name)
        self.frames_pass(key_held_frames)

    def canvas_rectangle(self):
        return self.evaluate("(() => { const r = document.getElementById('canvas')"
                             ".getBoundingClientRect(); return [r.x, r.y, r.width, r.height]; })()")

    def click(self, x, y, frames_between=0):
        """Moves there and clicks; with frames_between, as a hand does over frames: a frame sees
        the pointer there, then the button held (the menu takes a click that also moves its
        highlight as a move only, and a button both pressed and let go before a frame is not
        seen)."""
        for kind in ('mouseMoved', 'mousePressed', 'mouseReleased'):
            self.browser.command('Input.dispatchMouseEvent', self.session, type=kind, x=x, y=y,
                                 button='none' if kind == 'mouseMoved' else 'left', clickCount=1)
            if frames_between:
                self.frames_pass(frames_between)

    def click_canvas(self):
        x, y, width, height = self.canvas_rectangle()
        self.click(x + width / 2, y + height / 2)

    def move_mouse(self, dx, dy, steps):
        """From the canvas's middle, where the mouse is taken to be, by (dx, dy) in steps."""
        x, y, width, height = self.canvas_rectangle()
        x, y = x + width / 2, y + height / 2
        for step in range(1, steps + 1):
            self.browser.command('Input.dispatchMouseEvent', self.session, type='mouseMoved',
                                 x=x + dx * step / steps, y=y + dy * step / steps)

    def capture(self, clip=None):
        """The page's picture as PNG bytes, by default the canvas below the frame-rate text."""
        if clip is None:
            x, y, width, height = self.canvas_rectangle()
            clip = (x, y + text_rows, width, height - text_rows)
        x, y, width, height = clip
        shot = self.browser.command('Page.captureScreenshot', self.session, format='png',
                                    clip=dict(x=x, y=y, width=width, height=height, scale=1))
        return base64.b64decode(shot['data'])

    def pointer_locked(self):
        return self.evaluate("document.pointerLockElement === document.getElementById('canvas')")

    def window(self):
        targets = self.browser.command('Target.getTargets')['targetInfos']
        target = next(t for t in targets if t['type'] == 'page' and 'index.html' in t['url'])
        return self.browser.command('Browser.getWindowForTarget', targetId=target['targetId'])['windowId']

    def set_window_state(self, state):
        self.browser.command('Browser.setWindowBounds', windowId=self.window(),
                             bounds={'windowState': state})


def linux_picture(script, last_frame):
    """The Linux build's picture after a script, without the frame-rate text's rows."""
    with tempfile.TemporaryDirectory() as folder:
        done = run_linux(folder, '0.02', script, last_frame, [last_frame])
        if done.returncode != 0:
            raise AssertionError(done.stderr.decode())
        with open(os.path.join(folder, 'linux_%d.bmp' % last_frame), 'rb') as f:
            width, height, rgb = read_bmp(f.read())
    return width, height - text_rows, rgb[width * 3 * text_rows:]


class PageTest(unittest.TestCase):
    screen = (1600, 1200)

    def setUp(self):
        self.server = PageServer(page)
        self.browser = Browser(screen=self.screen)
        self.downloads = tempfile.mkdtemp(prefix='tarnwick-downloads-')

    def tearDown(self):
        self.browser.close()
        self.server.close()
        for name in os.listdir(self.downloads):
            os.remove(os.path.join(self.downloads, name))
        os.rmdir(self.downloads)

    def open_page(self, before_load=None, display=None, **query):
        address = self.server.url + 'index.html'
        if query:
            address += '?' + '&'.join('%s=%s' % pair for pair in query.items())
        session = self.browser.open(address, before_load, display)
        self.browser.command('Browser.setDownloadBehavior', behavior='allow', downloadPath=self.downloads)
        return Person(self.browser, session)

    def running_page(self, before_load=None, display=None):
        person = self.open_page(before_load, display)
        person.wait_until_running()
        return person

    def assertSamePicture(self, a, b, message=''):
        largest, _, _ = difference(read_png(a)[2], read_png(b)[2])
        self.assertEqual(largest, 0, message)


class MouseLook(PageTest):
    def walk_view(self):
        """A page whose menu F1 hid and whose moving lights O turned off, holding the pointer."""
        person = self.running_page()
        # The mouse rests over the canvas; move_mouse moves it on from there.
        person.move_mouse(0, 0, 1)
        person.press_for_frames('F1')
        person.press_for_frames('O')
        # The program asked for the pointer when F1 hid the menu; the browser grants it at the
        # next key (a click would fire a light, which changes the picture for a while).
        person.wait_until("document.pointerLockElement === document.getElementById('canvas')", 10,
                          'pointer lock after F1 and O')
        person.frames_pass()
        return person

    def test_a_click_takes_the_pointer_lock(self):
        person = self.running_page()
        person.press_for_frames('F1')
        person.click_canvas()
        person.wait_until("document.pointerLockElement === document.getElementById('canvas')", 10,
                          'pointer lock after a click')
        # The hint goes at the lock's change event, which the browser may fire a moment later.
        person.wait_until("document.getElementById('hint').hidden", 10,
                          'the hint hidden while the canvas holds the pointer')
        # The browser lets the pointer go (as when the user switches away); the next click takes
        # it again.
        person.evaluate('document.exitPointerLock()')
        person.wait_until('document.pointerLockElement === null', 10, 'pointer lock let go')
        person.click_canvas()
        person.wait_until("document.pointerLockElement === document.getElementById('canvas')", 10,
                          'pointer lock after the second click')
        # F1 shows the menu and its cursor again: the page lets the pointer go.
        person.press_for_frames('F1')
        person.wait_until('document.pointerLockElement === null', 10, 'the pointer let go with the menu shown')
        self.assertEqual(self.browser.exceptions(), [])

    def test_without_input_the_view_stays_still(self):
        person = self.walk_view()
        first = person.capture()
        person.frames_pass()
        self.assertSamePicture(first, person.capture(), 'the view moved without input')
        self.assertEqual(self.browser.exceptions(), [])

    def test_mouse_motion_turns_the_view_as_far_as_on_the_desktop(self):
        person = self.walk_view()
        before = person.capture()
        person.move_mouse(240, 60, 12)
        person.frames_pass()
        turned = person.capture()
        self.assertNotEqual(before, turned, 'the mouse did not turn the view')
        width, height, expected = linux_picture(still_lights_script + '10 mouse 240 60\n', 14)
        shown_width, shown_height, shown = read_png(turned)
        self.assertEqual((shown_width, shown_height), (width, height))
        largest, mean, share = difference(expected, shown)
        print('turned by the mouse: max %d, mean %.3f, beyond 8/255 %.4f %%' % (largest, mean, share * 100))
        # As close as the page's pictures of scripted runs are to the Linux build's.
        self.assertLessEqual(share, 0.0015)
        self.assertEqual(self.browser.exceptions(), [])

    def test_w_walks(self):
        person = self.walk_view()
        before = person.capture()
        person.key_event('rawKeyDown', 'W')
        person.frames_pass()
        person.key_event('keyUp', 'W')
        person.frames_pass()
        walked = person.capture()
        self.assertNotEqual(before, walked, 'W did not move the view')
        person.frames_pass()
        self.assertSamePicture(walked, person.capture(), 'the view went on moving after W was let go')
        self.assertEqual(self.browser.exceptions(), [])


class Keys(PageTest):
    # A screen lower than the page, so that it can scroll.
    screen = (1600, 800)

    def test_the_programs_keys_do_not_scroll_and_others_reach_the_browser(self):
        person = self.running_page()
        self.assertGreater(person.evaluate('document.documentElement.scrollHeight - innerHeight'), 100,
                           'the page is too short to scroll')
        person.evaluate("window.keysSeen = []; window.addEventListener('keydown', (e) => "
                        "keysSeen.push([e.code, e.ctrlKey, e.defaultPrevented]));")
        # The keyboard's way to the canvas (a click on it does not focus it: SDL takes the click).
        person.press('Tab')
        self.assertEqual(person.evaluate('document.activeElement.id'), 'canvas', 'Tab did not reach the canvas')
        for name in ('PageDown', 'End', 'Space', 'ArrowDown'):
            person.press(name)
        # Scrolling is smooth: it would have started by then.
        time.sleep(1.5)
        self.assertEqual(person.evaluate('scrollY'), 0, 'Page Down, End, Space or Down scrolled the page')
        # (key, modifiers, kept from the browser)
        cases = [('PageUp', 0, True), ('Home', 0, True), ('W', 0, True), ('0', 0, True),
                 ('L', control, True), ('Enter', 0, False), ('A', control, False), ('W', alt, False),
                 ('Equal', control, False), ('Tab', 0, False)]
        for name, modifiers, _ in cases:
            person.press(name, modifiers)
        seen = person.evaluate('keysSeen')[-len(cases):]
        self.assertEqual([prevented for _, _, prevented in seen], [kept for _, _, kept in cases], seen)
        self.assertNotEqual(person.evaluate("document.activeElement.id"), 'canvas', 'Tab kept the focus')
        self.assertEqual(self.browser.exceptions(), [])


class HiddenPage(PageTest):
    def screenshots(self):
        return sorted(name for name in os.listdir(self.downloads) if name.endswith('.bmp'))

    def wait_for_screenshots(self, count):
        deadline = time.monotonic() + 60
        while len(self.screenshots()) < count and time.monotonic() < deadline:
            time.sleep(0.2)
        return self.screenshots()

    def test_a_hidden_page_runs_no_frames(self):
        person = self.running_page()
        # F12 held writes a screenshot each frame, and the page offers each as a download.
        person.key_event('rawKeyDown', 'F12')
        self.assertEqual(self.wait_for_screenshots(1)[:1], ['screen000.bmp'])
        person.key_event('keyUp', 'F12')
        person.frames_pass()
        shown = self.screenshots()
        person.set_window_state('minimized')
        person.wait_until("document.visibilityState === 'hidden'", 10, 'the page hidden')
        person.key_event('rawKeyDown', 'F12')
        # A hidden page runs no animation frames to count: a time in which a shown one runs many.
        time.sleep(hidden_seconds)
        person.key_event('keyUp', 'F12')
        person.set_window_state('normal')
        person.wait_until("document.visibilityState === 'visible'", 10, 'the page shown')
        person.frames_pass()
        self.assertEqual(self.screenshots(), shown, 'frames ran while the page was hidden')
        # Shown again, it runs frames: F12 held writes one a frame, as many as frames pass
        # before the key is let go.
        person.key_event('rawKeyDown', 'F12')
        self.assertGreater(len(self.wait_for_screenshots(len(shown) + 1)), len(shown))
        person.key_event('keyUp', 'F12')
        self.assertEqual(self.browser.exceptions(), [])


    def test_a_hidden_page_the_browser_still_gives_turns_runs_no_frames(self):
        # Some browsers go on giving a hidden page its turns (Chromium does for a tab it
        # captures, and timers run in any hidden tab): the page is then a minimised window,
        # whose loop waits for news and draws nothing.
        person = self.running_page(FRAME_TIMING + turns_while_hidden)
        person.set_window_state('minimized')
        person.wait_until("document.visibilityState === 'hidden'", 10, 'the page hidden')
        # The frame whose turn it was still runs: it read its messages before the page was hidden.
        person.wait_until('turnsWhileHidden >= 1', 60, 'a turn while hidden')
        presented = person.evaluate('tarnwickTiming.presents.length')
        person.wait_until('turnsWhileHidden >= 4', 60, 'three more turns while hidden')
        self.assertEqual(person.evaluate('tarnwickTiming.presents.length'), presented,
                         'frames ran while the page was hidden')
        person.set_window_state('normal')
        person.wait_until("document.visibilityState === 'visible'", 10, 'the page shown')
        person.frames_pass()
        self.assertGreater(person.evaluate('tarnwickTiming.presents.length'), presented,
                           'no frames once the page was shown again')
        self.assertEqual(self.browser.exceptions(), [])


# Before the page's scripts: a browser that goes on giving a hidden page animation frames,
# about one a second (a hidden page's timers), also for a frame asked for before it was hidden.
turns_while_hidden = '''(() => {
  window.turnsWhileHidden = 0;
  const frame = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => {
    let ran = false;
    const run = (time) => { if (!ran) { ran = true; callback(time); } };
    const whileHidden = () => setTimeout(() => { if (!ran) ++turnsWhileHidden; run(performance.now()); }, 16);
    if (document.hidden) whileHidden();
    else document.addEventListener('visibilitychange', whileHidden, { once: true });
    return frame(run);
  };
})();'''


class Hint(PageTest):
    def hint_shown(self, person):
        return person.evaluate("!document.getElementById('hint').hidden")

    def test_the_hint_shows_only_while_the_hidden_cursor_is_not_held(self):
        person = self.running_page()
        self.assertFalse(self.hint_shown(person), 'the hint covers the menu, whose cursor shows')
        person.press_for_frames('F1')
        person.click_canvas()
        person.wait_until("document.pointerLockElement === document.getElementById('canvas')", 10,
                          'pointer lock after a click')
        person.wait_until("document.getElementById('hint').hidden", 10, 'the hint hidden under the lock')
        # The browser lets the pointer go (as when the user switches away): the program still
        # hides the cursor, and a click is needed to look around again.
        person.evaluate('document.exitPointerLock()')
        person.wait_until("!document.getElementById('hint').hidden", 10, 'the hint once the lock went')
        person.press_for_frames('F1')
        self.assertFalse(self.hint_shown(person), 'the hint stays over the menu, whose cursor shows')
        self.assertEqual(self.browser.exceptions(), [])


# (what the display is, the window's inside in CSS pixels and the display's pixels to a CSS
# pixel, the canvas's CSS size or None where it is to fill the room below the heading, and the
# display's pixels to each frame pixel where they are a whole number): displays of ratio 2 and
# 1.5 with room for the frame (at 1.5 the frame's size in CSS pixels would give each frame pixel
# one and a half of the display's: it gets one), and a 1366 x 768 screen, inside whose browser
# 625 pixels are left.
displays = [
    ('ratio 2', (1600, 1200, 2), (800, 600), 2),
    ('ratio 1.5', (1600, 1200, 1.5), (800 / 1.5, 400), 1),
    ('1366 x 768 screen', (1366, 625, 1), None, None),
]
frame_size = (800, 600)
# In the menu as it opens (frame pixels): the "wire frame" line's middle, and the rows and columns
# of its text.
wire_frame_line = (200, 391)
wire_frame_text = ((385, 398), (150, 270))
# Below the menu's box: the floor, bright tiles but in wire frame.
floor_rows = (500, 600)

# Before the page's scripts: each status the page shows, and the stage's size in each frame in
# which it shows, each change once. (A status may be shown and replaced within one frame.)
statuses_record = '''(() => {
  window.statusesSeen = [];
  window.stageSizesSeen = [];
  const note = (list, seen) => {
    const last = list[list.length - 1];
    if (!last || last.join() !== seen.join()) list.push(seen);
  };
  new MutationObserver(() => {
    const status = document.getElementById('status');
    if (status) note(statusesSeen, [status.hidden ? '' : status.textContent]);
  }).observe(document, { subtree: true, childList: true, characterData: true, attributes: true });
  const look = () => {
    const stage = document.getElementById('stage');
    if (stage && getComputedStyle(stage).visibility === 'visible') {
      const box = stage.getBoundingClientRect();
      note(stageSizesSeen, [box.width, box.height]);
    }
    requestAnimationFrame(look);
  };
  requestAnimationFrame(look);
})();'''


def frame_region(picture, rows, columns=(0, frame_size[0])):
    """The pixels of a captured canvas picture (width, height, RGB) in a band of frame rows and
    columns, each frame pixel read at its middle."""
    width, height, rgb = picture
    scale = width / frame_size[0]
    pixels = []
    for y in range(*rows):
        row = int((y + 0.5) * scale)
        for x in range(*columns):
            at = (row * width + int((x + 0.5) * scale)) * 3
            pixels.append(rgb[at:at + 3])
    return pixels


def share_dark(pixels):
    return sum(1 for p in pixels if max(p) < 40) / len(pixels)


def share_red(pixels):
    return sum(1 for p in pixels if p[0] > 150 and p[1] < 80 and p[2] < 80) / len(pixels)


def share_unlike_their_square(picture, side):
    """The share of pixels unlike the top left one of their side x side square."""
    width, height, rgb = picture
    unlike = 0
    for y in range(height):
        line = rgb[y * width * 3:(y + 1) * width * 3]
        corner = rgb[(y - y % side) * width * 3:(y - y % side + 1) * width * 3]
        for x in range(width):
            at, first = x * 3, (x - x % side) * 3
            if line[at:at + 3] != corner[first:first + 3]:
                unlike += 1
    return unlike / (width * height)


class PageLayout(PageTest):
    def test_the_canvas_fits_the_window_sharp_and_a_click_lands_on_the_menu_line_under_it(self):
        for name, display, css_size, display_pixels in displays:
            with self.subTest(display=name):
                self.browser.events.clear()
                person = self.running_page(display=display)
                self.assertEqual(person.evaluate('[canvas.width, canvas.height]'), list(frame_size),
                                 'the frame is not the program\'s client size')
                x, y, width, height = person.canvas_rectangle()
                inner_width, inner_height = person.evaluate('[innerWidth, innerHeight]')
                self.assertTrue(x >= 0 and y >= 0 and x + width <= inner_width and y + height <= inner_height,
                                'the canvas %s is not inside the window %s' % ((x, y, width, height), (inner_width, inner_height)))
                self.assertAlmostEqual(width / height, frame_size[0] / frame_size[1], delta=0.005)
                if css_size:
                    self.assertAlmostEqual(width, css_size[0], delta=0.1)
                    self.assertAlmostEqual(height, css_size[1], delta=0.1)
                else:
                    self.assertGreater(y + height, inner_height - 40, 'the canvas leaves the room below it empty')
                menu = read_png(person.capture((x, y, width, height)))
                if display_pixels:
                    self.assertEqual(menu[:2], (frame_size[0] * display_pixels, frame_size[1] * display_pixels))
                if display_pixels and display_pixels > 1:
                    # Sharp: each frame pixel a square of one colour.
                    self.assertLess(share_unlike_their_square(menu, display_pixels), 0.001)
                # Lit by the static lights and dark between the moving ones: 0.02 to 0.39 measured.
                self.assertLess(share_dark(frame_region(menu, floor_rows)), 0.7, 'the floor is dark before the click')
                scale = width / frame_size[0]
                person.click(x + wire_frame_line[0] * scale, y + wire_frame_line[1] * scale, key_held_frames)
                person.frames_pass()
                clicked = read_png(person.capture((x, y, width, height)))
                line = frame_region(clicked, *wire_frame_text)
                print('%s: the "wire frame" line %.3f red; the floor %.3f dark' %
                      (name, share_red(line), share_dark(frame_region(clicked, floor_rows))))
                # White, 0 red, unless highlighted: 0.035 to 0.076 measured.
                self.assertGreater(share_red(line), 0.01, 'the line under the click is not highlighted')
                self.assertGreater(share_dark(frame_region(clicked, floor_rows)), 0.95,
                                   'the click did not turn wire frame on')
                self.assertEqual(self.browser.exceptions(), [])
                self.browser.close()
                self.browser = Browser(screen=self.screen)

    def test_the_canvas_refits_when_the_window_or_the_pixel_ratio_changes(self):
        person = self.running_page(display=(1600, 1200, 1))
        self.assertEqual(person.canvas_rectangle()[2:], list(frame_size))
        # (the window's inside and the pixel ratio, the canvas's CSS size or None to fill the
        # room below the heading), each a change of the window's size, as zoom is too (DevTools'
        # pixel ratio alone fires no event in the page)
        changes = [((1366, 625, 1), None), ((1600, 1200, 1.5), (800 / 1.5, 400)), ((1500, 1100, 2), frame_size)]
        for (width, height, ratio), css_size in changes:
            self.browser.command('Emulation.setDeviceMetricsOverride', person.session, width=width,
                                 height=height, deviceScaleFactor=ratio, mobile=False)
            person.frames_pass()
            _, y, shown_width, shown_height = person.canvas_rectangle()
            if css_size:
                self.assertAlmostEqual(shown_width, css_size[0], delta=0.1, msg=(width, height, ratio))
                self.assertAlmostEqual(shown_height, css_size[1], delta=0.1, msg=(width, height, ratio))
            else:
                self.assertTrue(height - 40 < y + shown_height <= height, (width, height, ratio))
            # The program's client pixels stay its own.
            self.assertEqual(person.evaluate('[canvas.width, canvas.height]'), list(frame_size))
        self.assertEqual(self.browser.exceptions(), [])

    def test_the_loading_box_keeps_the_canvas_size_and_tells_megabytes(self):
        # Slow files: the browser shows the page before its script has run, and the data's
        # progress on the way.
        self.server.halting.update({'page.js', 'vost_tarnwick.data'})
        person = self.running_page(statuses_record, (1366, 625, 1))
        x, y, width, height = person.canvas_rectangle()
        self.assertEqual(person.evaluate('stageSizesSeen'), [[width, height]])
        texts = [text for text, in person.evaluate('statusesSeen')]
        print(texts)
        for text in texts:
            self.assertNotRegex(text, r'\d+/\d+|\.\.\.', 'a count the run-time gave')
        megabytes = os.path.getsize(os.path.join(page, 'vost_tarnwick.data')) / 1e6
        told = [re.fullmatch(r"Loading the program's data: (\d+\.\d) of (\d+\.\d) MB \((\d+) %\)", t) for t in texts]
        told = [(float(m[1]), float(m[2]), int(m[3])) for m in told if m]
        self.assertEqual(told[-1:], [(round(megabytes, 1), round(megabytes, 1), 100)], texts)
        self.assertTrue(any(loaded < total for loaded, total, _ in told), texts)
        for loaded, total, percent in told:
            # Megabytes rounded to a tenth, the share down to a whole per cent.
            self.assertLessEqual(abs(percent - 100 * loaded / total), 100 * 0.05 / total + 1, texts)
        self.assertEqual(self.browser.exceptions(), [])


class FullScreen(PageTest):
    # Wider than the frame's shape, so that the whole frame stands between two bars.
    screen = (1600, 1000)

    def open_with_fullscreen(self, setting):
        with open(os.path.join(root, 'data', 'init.txt'), 'rb') as f:
            config = f.read().replace(b'fullscreen = n', b'fullscreen = ' + setting)
        self.server.replacements['data/init.txt'] = config
        return self.open_page(replace='data/init.txt')

    def still_start_view(self, person):
        person.press_for_frames('F1')
        person.press_for_frames('O')
        person.frames_pass()
        return linux_picture(still_lights_script, 6)

    def assertWholeFrameOnScreen(self, person, frame):
        width, height, expected = frame
        screen_width, screen_height = person.evaluate('[innerWidth, innerHeight]')
        self.assertEqual((screen_width, screen_height), self.screen)
        shot_width, shot_height, shot = read_png(person.capture((0, 0, screen_width, screen_height)))
        self.assertEqual((shot_width, shot_height), self.screen)
        scale = min(screen_width / width, screen_height / (height + text_rows))
        left = (screen_width - width * scale) / 2
        # The bars beside the frame are black.
        bars = bytearray()
        for row in range(0, shot_height, 10):
            line = shot[row * shot_width * 3:(row + 1) * shot_width * 3]
            bars += line[:int(left - 2) * 3] + line[int(left + width * scale + 2) * 3:]
        self.assertLessEqual(max(bars), 8, 'the bars beside the frame are not black')
        # The frame, scaled: each of its pixels at the middle of where the screen shows it.
        sampled = bytearray()
        for y in range(text_rows, text_rows + height):
            row = int((y + 0.5) * scale)
            for x in range(width):
                at = (row * shot_width + int(left + (x + 0.5) * scale)) * 3
                sampled += shot[at:at + 3]
        largest, mean, share = difference(expected, bytes(sampled))
        print('full screen against the frame: max %d, mean %.3f, beyond 8/255 %.4f %%' %
              (largest, mean, share * 100))
        # Sampling the scaled picture moves edges by up to a pixel: 1.8 % measured.
        self.assertLessEqual(share, 0.05)

    def test_yes_takes_full_screen_at_the_answering_click(self):
        person = self.open_with_fullscreen(b'm')
        person.wait_until("document.getElementById('message-box')?.hidden === false", start_seconds,
                          'the full-screen question')
        x, y, width, height = person.evaluate(
            "(() => { const r = [...document.querySelectorAll('#message-buttons button')]"
            ".find(b => b.textContent === 'Yes').getBoundingClientRect(); return [r.x, r.y, r.width, r.height]; })()")
        person.click(x + width / 2, y + height / 2)
        person.wait_until("document.fullscreenElement === document.getElementById('stage')", 30,
                          'full screen after the answering click')
        person.wait_until_running()
        self.assertWholeFrameOnScreen(person, self.still_start_view(person))
        self.assertEqual(self.browser.exceptions(), [])

    def test_f4_takes_full_screen_and_gives_it_back(self):
        person = self.running_page()
        person.press_for_frames('F4')
        person.wait_until("document.fullscreenElement === document.getElementById('stage')", 60,
                          'full screen after F4')
        person.wait_until_running()
        person.press_for_frames('F4')
        person.wait_until('document.fullscreenElement === null', 60, 'the page after F4 again')
        person.wait_until_running()
        self.assertEqual(person.canvas_rectangle()[2:], [800, 600])
        self.assertEqual(self.browser.exceptions(), [])

    def test_full_screen_without_a_gesture_waits_in_the_page_for_the_next_key(self):
        person = self.open_with_fullscreen(b'y')
        person.wait_until_running()
        # No click or key came before: the browser refused, and the canvas stays the frame's size.
        self.assertFalse(person.evaluate('!!document.fullscreenElement'))
        self.assertEqual(person.canvas_rectangle()[2:], [800, 600])
        self.assertEqual(person.evaluate("[canvas.width, canvas.height]"), [800, 600])
        # F1's key takes it.
        frame = self.still_start_view(person)
        self.assertTrue(person.evaluate("document.fullscreenElement === document.getElementById('stage')"))
        self.assertWholeFrameOnScreen(person, frame)
        self.assertEqual(self.browser.exceptions(), [])


if __name__ == '__main__':
    unittest.main(verbosity=2)
