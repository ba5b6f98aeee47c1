"""The page in headless Chromium: the deterministic runs of the Windows comparison and a 16-bit
one, picture against the Linux build's on the same (OpenGL ES 3.0) path, light passes meeting in
depth, the page's message boxes, broken data and a browser without WebGL 2.
Environment: TARNWICK_PAGE (the built page folder), TARNWICK_LINUX_PROGRAM (the Linux
program); scripts/test-web.sh sets both."""
import base64
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import FRAME_TIMING, Browser, PageError, PageServer, decode_pictures, waits_between  # noqa: E402
from pictures import difference, read_bmp, read_png, share_beyond  # noqa: E402

root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
page = os.environ.get('TARNWICK_PAGE', os.path.join(root, 'build-web', 'program', 'page'))
linux_program = os.path.abspath(
    os.environ.get('TARNWICK_LINUX_PROGRAM', os.path.join(root, 'build-test', 'vost_tarnwick')))

# Lights stand still at a millionth of a second a frame, so the modes are compared on one view:
# the menu as it opens, the start view once F1 hid it, then each mode.
modes_script = ('4 key F1 down\n5 key F1 up\n' + ''.join(
    '%d key %d down\n%d key %d up\n' % (mode * 10, mode, mode * 10 + 1, mode) for mode in range(1, 8)))
walk_script = ('1 key F1 down\n2 key F1 up\n5 key W down\n40 key W up\n45 mouse 240 0\n'
               '50 button left down\n70 button left up\n')
help_script = '1 key F1 down\n2 key F1 up\n3 key T down\n4 key T up\n5 key H down\n'

# The last column: the share of pixels with a channel more than 8/255 off that each of the run's
# pictures may have, its worst measured (the README's table has each picture). SwiftShader places
# vertices on a 1/16-pixel grid (GL_SUBPIXEL_BITS 4, GL's least), llvmpipe on a 1/256 one, so an
# edge within a 32nd of a pixel centre covers it in one picture and not in the other; the Linux
# build with its positions rounded to that grid differs by 0.001 % or less beside the fired lights.
runs = [
    ('MenuAndModes', '0.000001', modes_script, 76, [3, 8, 15, 25, 35, 45, 55, 65, 75], 0.00032),
    ('WalkAndFiredLights', '0.02', walk_script, 80, [30, 80], 0.00141),
    ('HelpAndStatistics', '0.02', help_script, 8, [8], 0.00028),
]

# Full screen in 16-bit colour: the back buffer is R5G6B5 (a window takes the desktop's format).
sixteen_bit_config = [(b'colorbit = 32', b'colorbit = 16'), (b'fullscreen = n', b'fullscreen = y')]
sixteen_bit_script = ('1 key F1 down\n2 key F1 up\n3 key 4 down\n4 key 4 up\n5 key 1 down\n6 key 1 up\n'
                      '7 key W down\n20 key W up\n21 mouse 240 0\n22 button left down\n30 button left up\n')
# Each blended pass lands on one of the two R5G6B5 steps nearest its exact value, which GL leaves
# open: SwiftShader takes the nearest, llvmpipe drops the low bits of an 8-bit sum, so every pass
# may part them by a step (8/255 in red and blue). Measured beyond 24/255: 0.099 % to 0.47 %
# (the fired lights, most passes), beyond 32: 0.033 % at most, the sub-pixel edges above.
sixteen_bit_bounds = [(24, 0.005), (32, 0.00035)]

# Pages report within this; start-up and 80 frames take about 10 s on SwiftShader.
report_seconds = 180


def configured(changes):
    """The shipped init.txt with each (old, new) replaced."""
    with open(os.path.join(root, 'data', 'init.txt'), 'rb') as f:
        config = f.read()
    for old, new in changes:
        config = config.replace(old, new)
    return config


def widened(bits):
    """The 8-bit values a b-bit channel may read as: either of the two nearest k * 255 / (2^b - 1)."""
    top = (1 << bits) - 1
    return {k * 255 // top for k in range(top + 1)} | {-(-k * 255 // top) for k in range(top + 1)}


def off_the_r5g6b5_grid(rgb):
    """The pixels whose channels are not 5, 6 and 5-bit values read as 8 bits."""
    five, six = widened(5), widened(6)
    return sum(rgb[i] not in five or rgb[i + 1] not in six or rgb[i + 2] not in five for i in range(0, len(rgb), 3))


def linux_environment():
    env = dict(os.environ, SDL_VIDEODRIVER='offscreen', LIBGL_ALWAYS_SOFTWARE='1',
               TARNWICK_GL='es3', MESA_GLES_VERSION_OVERRIDE='3.0')
    return env


def run_linux(folder, frame_time, script, last_frame, frames, cwd=root, config=None):
    if config is not None:
        cwd = os.path.join(folder, 'program')
        os.mkdir(cwd)
        subprocess.run(['cp', '-r', os.path.join(root, 'data'), os.path.join(root, 'Shaders'), cwd], check=True)
        with open(os.path.join(cwd, 'data', 'init.txt'), 'wb') as f:
            f.write(config)
    script_file = os.path.join(folder, 'script.txt')
    with open(script_file, 'w') as f:
        f.write(script)
    command = [linux_program, '--frame-time', frame_time, '--seed', '7', '--script', script_file,
               '--frames', str(last_frame)]
    for frame in frames:
        command += ['--screenshot', '%d:%s' % (frame, os.path.join(folder, 'linux_%d.bmp' % frame))]
    done = subprocess.run(command, cwd=cwd, env=linux_environment(), capture_output=True, timeout=600)
    return done


class PageTest(unittest.TestCase):
    def setUp(self):
        self.server = PageServer(page)
        self.browser = Browser()

    def tearDown(self):
        self.browser.close()
        self.server.close()

    def open(self, before_load=None, **query):
        pairs = [('report', '1')]
        for name, value in query.items():
            for one in value if isinstance(value, list) else [value]:
                pairs.append((name.replace('_', '-'), one))
        return self.browser.open(self.server.url + 'index.html?' + urllib.parse.urlencode(pairs), before_load)

    def outcome(self):
        """The page's report; a page that reports an error, a JavaScript exception or a WebGL
        error fails."""
        try:
            report = self.server.reports.get(timeout=report_seconds)
        except Exception:
            self.fail('the page reported nothing in %d s; JavaScript errors: %s' %
                      (report_seconds, self.browser.exceptions()))
        if 'error' in report:
            self.fail('the page failed: %s\n%s' % (report['error'], report.get('stderr', '')))
        self.assertEqual(self.browser.exceptions(), [])
        self.assertEqual(self.browser.webgl_errors(), [])
        return report

    def wait_for_box(self, session):
        for _ in range(600):
            shown = self.browser.evaluate(
                session, "(() => { const box = document.getElementById('message-box'); return !!box && !box.hidden; })()")
            if shown:
                return self.browser.evaluate(session, """({
                    caption: document.getElementById('message-caption').textContent,
                    text: document.getElementById('message-text').textContent,
                    buttons: [...document.querySelectorAll('#message-buttons button')].map(b => b.textContent)})""")
            if not self.server.reports.empty():
                self.fail('the page ended without a message box: %s' % self.server.reports.get())
            self.browser.evaluate(session, 'new Promise(r => setTimeout(r, 100))')
        self.fail('no message box in the page')

    def click(self, session, button_text):
        self.browser.evaluate(session, """[...document.querySelectorAll('#message-buttons button')]
            .find(b => b.textContent === %r).click()""" % button_text)


class PicturesMatchTheLinuxBuild(PageTest):
    def pictures(self, name, frame_time, script, last_frame, frames, config=None):
        """{frame: (the Linux build's picture, the page's)} of one run, as (width, height, RGB)."""
        with tempfile.TemporaryDirectory() as folder:
            linux = run_linux(folder, frame_time, script, last_frame, frames, config=config)
            self.assertEqual(linux.returncode, 0, linux.stderr.decode())
            query = {}
            if config is not None:
                self.server.replacements['data/init.txt'] = config
                query['replace'] = 'data/init.txt'
            self.open(frame_time=frame_time, seed='7', script=script, frames=str(last_frame),
                      screenshot=['%d:page_%d.bmp' % (f, f) for f in frames], **query)
            report = self.outcome()
            self.assertEqual(report['exitCode'], 0, report['stderr'])
            pictures = decode_pictures(report)
            both = {}
            for frame in frames:
                with open(os.path.join(folder, 'linux_%d.bmp' % frame), 'rb') as f:
                    expected = read_bmp(f.read())
                self.assertIn('page_%d.bmp' % frame, pictures, report['stderr'])
                shown = read_bmp(pictures['page_%d.bmp' % frame])
                self.assertEqual(shown[:2], expected[:2], 'frame %d' % frame)
                largest, mean, share = difference(expected[2], shown[2])
                print('%s frame %d: max %d, mean %.3f, beyond 8/255 %.4f %%' %
                      (name, frame, largest, mean, share * 100), flush=True)
                keep = os.environ.get('TARNWICK_COMPARISON_PICTURES')
                if keep:
                    with open(os.path.join(keep, '%s_%d_page.bmp' % (name, frame)), 'wb') as f:
                        f.write(pictures['page_%d.bmp' % frame])
                both[frame] = (expected, shown)
            return both

    def test_runs(self):
        for name, frame_time, script, last_frame, frames, allowed_share_beyond_8 in runs:
            with self.subTest(run=name):
                for frame, (expected, shown) in self.pictures(name, frame_time, script, last_frame, frames).items():
                    share = difference(expected[2], shown[2])[2]
                    self.assertLessEqual(share, allowed_share_beyond_8, '%s frame %d' % (name, frame))

    def test_sixteen_bit_colour(self):
        # Modes 4 and 1, then fired lights after a walk.
        both = self.pictures('SixteenBitColour', '0.02', sixteen_bit_script, 35, [4, 6, 35],
                             config=configured(sixteen_bit_config))
        for frame, (expected, shown) in both.items():
            self.assertEqual(off_the_r5g6b5_grid(shown[2]), 0, 'frame %d is not drawn in 16 bits' % frame)
            for level, allowed in sixteen_bit_bounds:
                share = share_beyond(expected[2], shown[2], level)
                self.assertLessEqual(share, allowed, 'frame %d: %.4f %% beyond %d/255' % (frame, share * 100, level))


# Before the page's scripts: every LESSEQUAL depth test becomes EQUAL, so a light pass whose
# depth does not equal the first pass's over the same face leaves its light out there.
later_passes_test_equal = '''(() => {
  const depthFunc = WebGL2RenderingContext.prototype.depthFunc;
  WebGL2RenderingContext.prototype.depthFunc = function (test) {
    depthFunc.call(this, test === this.LEQUAL ? this.EQUAL : test);
  };
})();'''


class PassesMeetInDepth(PageTest):
    def test_each_light_pass_meets_the_first_pass_depth(self):
        # The lighting draws each face once per light, each pass another program; the walk
        # brings the floor's large triangles up to the near plane. With a 24-bit depth buffer
        # (a window) and a 16-bit one (full screen in 16-bit colour).
        for name, config in (('D24X8', configured([])), ('D16', configured(sixteen_bit_config))):
            with self.subTest(depth=name):
                self.server.replacements['data/init.txt'] = config
                drawn = []
                for before_load in (None, later_passes_test_equal):
                    self.open(before_load, replace='data/init.txt', frame_time='0.02', seed='7', script=walk_script,
                              frames='80', screenshot=['30:walk.bmp', '80:fired.bmp'])
                    report = self.outcome()
                    self.assertEqual(report['exitCode'], 0, report['stderr'])
                    drawn.append(decode_pictures(report))
                for picture in ('walk.bmp', 'fired.bmp'):
                    largest, _, share = difference(read_bmp(drawn[0][picture])[2], read_bmp(drawn[1][picture])[2])
                    self.assertTrue(drawn[0][picture] == drawn[1][picture],
                                    '%s with EQUAL: max %d, %.4f %% beyond 8/255' % (picture, largest, share * 100))


class MessageBoxesInThePage(PageTest):
    def test_the_full_screen_question_is_answered_with_yes_or_no(self):
        self.server.replacements['data/init.txt'] = configured([(b'fullscreen = n', b'fullscreen = m')])
        session = self.open(replace='data/init.txt')
        box = self.wait_for_box(session)
        self.assertEqual(box, {'caption': 'Start FullScreen?',
                               'text': 'Would You Like To Run In Fullscreen Mode?',
                               'buttons': ['Yes', 'No']})
        self.click(session, 'No')
        # Answered No, the program opens its window: the canvas at the configured size.
        for _ in range(300):
            size = self.browser.evaluate(session, "(() => { const c = document.getElementById('canvas'); return c && [c.width, c.height]; })()")
            if size == [800, 600]:
                break
            self.browser.evaluate(session, 'new Promise(r => setTimeout(r, 100))')
        self.assertEqual(size, [800, 600])
        self.assertEqual(self.browser.exceptions(), [])

    def test_a_broken_shader_shows_the_linux_builds_message_and_ends(self):
        shader = 'Shaders/Vost_Tarnwick/ps11_one_light.txt'
        broken = 'ps.1.1\ntex t0\nmul r0, t0, q9\n'
        with tempfile.TemporaryDirectory() as folder:
            subprocess.run(['cp', '-r', os.path.join(root, 'data'), os.path.join(root, 'Shaders'), folder], check=True)
            with open(os.path.join(folder, shader), 'w') as f:
                f.write(broken)
            linux = run_linux(folder, '0.02', '', 3, [], cwd=folder)
        linux_messages = linux.stderr.decode()
        self.server.replacements[shader] = broken.encode()
        session = self.open(replace=shader)
        box = self.wait_for_box(session)
        # The first message box, as the Linux build writes it to stderr.
        self.assertTrue(linux_messages.startswith('%s: %s' % (box['caption'], box['text'].replace('\r', ''))),
                        '%s\n%s' % (box, linux_messages))
        self.click(session, 'OK')
        scene = self.wait_for_box(session)
        self.assertEqual(scene['text'], "Couldn't initialize scene.")
        self.click(session, 'OK')
        report = self.outcome()
        # A start that fails is not a normal end.
        self.assertEqual(report['exitCode'], 1)


# The keys as DevTools sends a person's: (key, code, Windows key code).
keys = {'F4': ('F4', 'F4', 0x73), 'F12': ('F12', 'F12', 0x7B), 'Escape': ('Escape', 'Escape', 0x1B)}

# Before the page's scripts: every blob URL the page makes, to see that each is revoked.
blob_record = '''(() => {
  window.tarnwickBlobs = [];
  const make = URL.createObjectURL.bind(URL);
  URL.createObjectURL = (blob) => { const url = make(blob); tarnwickBlobs.push(url); return url; };
})();'''


# Before the page's scripts: F4's key event leaves the canvas's context in a state an earlier
# device may leave it in.
state_left_at_f4 = '''window.addEventListener('keydown', (event) => {
  if (event.code !== 'F4') return;
  const gl = document.getElementById('canvas').getContext('webgl2');
  gl.enable(gl.BLEND);
  gl.enable(gl.CULL_FACE);
  gl.enable(gl.DEPTH_TEST);
  gl.activeTexture(gl.TEXTURE3);
  gl.frontFace(gl.CCW);
  gl.colorMask(false, false, false, false);
}, true);'''


class DrivenByKeys(PageTest):
    """The page driven by DevTools key events only, its frames counted as they are presented."""

    def presents(self, session):
        return self.browser.evaluate(session, 'tarnwickTiming.presents.length')

    def wait_for_presents(self, session, count):
        for _ in range(1800):
            if self.presents(session) >= count:
                return
            if not self.server.reports.empty():
                self.fail('the page ended: %s' % self.server.reports.get())
            time.sleep(0.1)
        self.fail('the page presented %d frames, not %d' % (self.presents(session), count))

    def key(self, session, name, down):
        key, code, virtual = keys[name]
        self.browser.command('Input.dispatchKeyEvent', session, type='keyDown' if down else 'keyUp', key=key,
                             code=code, windowsVirtualKeyCode=virtual, nativeVirtualKeyCode=virtual)

    def press(self, session, name, frames=2):
        """Holds the key for that many presented frames, as a hand does."""
        self.key(session, name, True)
        self.wait_for_presents(session, self.presents(session) + frames)
        self.key(session, name, False)

    def take_screenshot(self, session, folder, while_held=lambda: None):
        """Holds F12 until a screenshot is downloaded into folder, then calls while_held; the
        first new file's name and bytes."""
        before = set(os.listdir(folder))
        self.key(session, 'F12', True)
        try:
            for _ in range(1200):
                new = sorted(n for n in set(os.listdir(folder)) - before if not n.endswith('.crdownload'))
                if new:
                    while_held()
                    with open(os.path.join(folder, new[0]), 'rb') as f:
                        return new[0], f.read()
                time.sleep(0.1)
            self.fail('F12 downloaded nothing; the folder holds %s' % sorted(os.listdir(folder)))
        finally:
            self.key(session, 'F12', False)

    def canvas_picture(self, session):
        """What the canvas shows, as the browser composites it, without the page's hint over it, in
        the canvas's own pixels."""
        x, y, width, height, scale = self.browser.evaluate(session, """(() => {
            document.getElementById('hint')?.style.setProperty('visibility', 'hidden');
            const canvas = document.getElementById('canvas');
            const r = canvas.getBoundingClientRect();
            return [r.x, r.y, r.width, r.height, canvas.width / r.width]; })()""")
        shot = self.browser.command('Page.captureScreenshot', session, format='png',
                                    clip=dict(x=x, y=y, width=width, height=height, scale=scale))
        return read_png(base64.b64decode(shot['data']))

    def test_f12_downloads_the_canvas_frame_and_lets_its_blob_go(self):
        with tempfile.TemporaryDirectory() as folder:
            self.browser.command('Browser.setDownloadBehavior', behavior='allow', downloadPath=folder)
            # Lights stand still at a millionth of a second a frame, so the frames F12 ends (before
            # the menu) are alike.
            session = self.open(FRAME_TIMING + blob_record, frame_time='0.000001', seed='7')
            self.wait_for_presents(session, 10)
            shown = []
            name, picture = self.take_screenshot(session, folder, lambda: shown.append(self.canvas_picture(session)))
            self.assertEqual(name, 'screen000.bmp')
            # The page has no desktop beyond its canvas: the picture is the canvas's frame.
            canvas_size = self.browser.evaluate(session, "(() => { const c = document.getElementById('canvas'); "
                                                         "return [c.width, c.height]; })()")
            width, height, rgb = read_bmp(picture)
            self.assertEqual([width, height], canvas_size)
            self.assertEqual(shown[0][:2], (width, height))
            largest, mean, share = difference(shown[0][2], rgb)
            print('F12 against the canvas: max %d, mean %.3f, beyond 8/255 %.4f %%' % (largest, mean, share * 100))
            # A later frame than the file's, by a millionth of a second: a light's edge may move
            # by a pixel, and the browser's compositing moves some channels by 1.
            self.assertLessEqual(share, 0.0001)
            for _ in range(300):
                alive = self.browser.evaluate(session, '''Promise.all(tarnwickBlobs.map((url) =>
                    fetch(url).then(() => url, () => null))).then((urls) => urls.filter((u) => u))''', True)
                if not alive:
                    break
                time.sleep(0.1)
            self.assertEqual(alive, [])
            self.press(session, 'Escape')
            report = self.outcome()
            self.assertEqual(report['exitCode'], 0)

    def test_f4_twice_shows_the_first_picture_again(self):
        # Each F4 makes the next device on the same canvas, which hands it the same WebGL
        # context with the state its last device left, here as measured after other frames
        # than these (F4's key event leaves it, before the program sees the key). The window is
        # the size of the browser's screen, so the window and full screen show the same frame.
        # Lights stand still; the run's own pictures (the frames of 12 and 150, read at their
        # presents) are compared.
        self.server.replacements['data/init.txt'] = configured([(b'width = 800', b'width = 1600'),
                                                                 (b'height = 600', b'height = 1200')])
        session = self.open(FRAME_TIMING + state_left_at_f4, replace='data/init.txt', frame_time='0.000001', seed='7',
                            frames='160', screenshot=['12:first.bmp', '150:again.bmp'])
        self.wait_for_presents(session, 15)
        for _ in range(2):
            self.press(session, 'F4')
            self.wait_for_presents(session, self.presents(session) + 10)
        self.assertLess(self.presents(session), 140, 'the switches came too late for the picture')
        report = self.outcome()
        self.assertEqual(report['exitCode'], 0)
        pictures = decode_pictures(report)
        keep = os.environ.get('TARNWICK_COMPARISON_PICTURES')
        if keep:
            for name in ('first.bmp', 'again.bmp'):
                with open(os.path.join(keep, 'f4_' + name), 'wb') as f:
                    f.write(pictures[name])
        first, again = read_bmp(pictures['first.bmp']), read_bmp(pictures['again.bmp'])
        self.assertEqual(first[:2], (1600, 1200))
        self.assertEqual(again[:2], first[:2])
        largest, mean, share = difference(first[2], again[2])
        self.assertLessEqual(share, 0.0001, 'after F4 twice: max %d, mean %.3f' % (largest, mean))

    def test_each_frame_waits_once_for_an_animation_frame(self):
        session = self.open(FRAME_TIMING, frame_time='0.02', seed='7', frames='40')
        report = self.outcome()
        self.assertEqual(report['exitCode'], 0)
        waits, presents = self.browser.evaluate(session, '[tarnwickTiming.waits, tarnwickTiming.presents]')
        # Frames 21 to 40: past the start-up, whose loading waits for its files.
        kinds = [wait[0] for wait in waits_between(waits, presents[19], presents[39])]
        self.assertEqual(kinds, ['frame'] * 20)

    def test_a_spoilt_screenshot_store_is_forgotten(self):
        session = self.open("localStorage.setItem('tarnwick.screenshots', '{');", frame_time='0.02', frames='3')
        report = self.outcome()
        self.assertEqual(report['exitCode'], 0)
        self.assertIn('has ended', self.browser.evaluate(session, "document.getElementById('status').textContent"))

    def test_a_lost_context_is_a_lost_device(self):
        # A run of its own clock: a deterministic one answers its message boxes itself.
        session = self.open(FRAME_TIMING)
        self.wait_for_presents(session, 5)
        self.browser.evaluate(session, "document.getElementById('canvas').getContext('webgl2')"
                                       ".getExtension('WEBGL_lose_context').loseContext()")
        box = self.wait_for_box(session)
        self.assertEqual((box['caption'], box['text'], box['buttons']), ('ERROR', 'Device Lost', ['OK']))
        self.click(session, 'OK')
        report = self.server.reports.get(timeout=report_seconds)
        self.assertEqual(report.get('exitCode'), 0, report)
        self.assertIn('has ended', self.browser.evaluate(session, "document.getElementById('status').textContent"))


class RefusedQueries(PageTest):
    """Each query the page or the program refuses: its message over the canvas, in the address's
    words, and no JavaScript error."""

    def shown_message(self, session):
        # The run-time's own status updates come later than the ending: they must not hide it.
        time.sleep(1)
        return self.browser.evaluate(session, '''(() => {
            const status = document.getElementById('status'), stage = document.getElementById('stage');
            const shown = status.getBoundingClientRect(), canvas = stage.getBoundingClientRect();
            const over = shown.top >= canvas.top && shown.bottom <= canvas.bottom && shown.height > 0;
            return [status.hidden ? '' : status.textContent, over];
        })()''')

    def test_each_refusal_is_shown_where_the_canvas_is(self):
        cases = [
            ({'screenshot': '3:../x.bmp'}, "screenshot=3:../x.bmp is refused: a picture's name is a plain file name"),
            ({'screenshot': 'x.bmp'}, 'screenshot=x.bmp names no frame'),
            ({'screenshot': '3:x.jpg'}, 'screenshot=3:x.jpg is refused. The page takes'),
            ({'frames': 'abc'}, 'frames=abc is refused. The page takes'),
            ({'frame_time': '0.0000001'}, "frame-time=0.0000001 is refused: shorter than the clock's step"),
            ({'script': '1 key Foo down\n'}, "The script's line 1: expected"),
            ({'frame': '80'}, 'The address asks for "frame", which the page does not know'),
        ]
        for query, expected in cases:
            with self.subTest(query=query):
                self.browser.events.clear()
                session = self.open(**query)
                report = self.server.reports.get(timeout=report_seconds)
                message, over_the_canvas = self.shown_message(session)
                self.assertIn(expected, message, report)
                self.assertNotIn('/run/', message)
                self.assertTrue(over_the_canvas)
                self.assertEqual(self.browser.exceptions(), [])

    def test_a_script_longer_than_the_server_reads_goes_in_the_fragment(self):
        # 70 KiB of input after the last frame: more than the test server reads of an address.
        script = '1 key F1 down\n2 key F1 up\n' + '9 key W down\n' * 5500
        self.assertGreater(len(urllib.parse.quote(script)), 65536)
        self.browser.open(self.server.url + 'index.html?report=1&frames=3#' + urllib.parse.urlencode(
            [('frame-time', '0.02'), ('script', script), ('screenshot', '3:end.bmp')]))
        report = self.outcome()
        self.assertEqual(report['exitCode'], 0, report['stderr'])
        self.assertIn('end.bmp', decode_pictures(report))

    def test_a_page_folder_without_the_data_says_so(self):
        with tempfile.TemporaryDirectory() as folder:
            shutil.copytree(page, folder, dirs_exist_ok=True)
            os.remove(os.path.join(folder, 'vost_tarnwick.data'))
            self.server.close()
            self.server = PageServer(folder)
            session = self.open()
            report = self.server.reports.get(timeout=report_seconds)
            self.assertIn('vost_tarnwick.data is not on the server (404)', report.get('error', ''))
            message, over_the_canvas = self.shown_message(session)
            self.assertIn('vost_tarnwick.data is not on the server', message)
            self.assertTrue(over_the_canvas)
            self.assertEqual(self.browser.exceptions(), [])


class WithoutWebGl2(unittest.TestCase):
    def test_the_page_says_so(self):
        server = PageServer(page)
        browser = Browser('--disable-webgl')
        try:
            session = browser.open(server.url + 'index.html?report=1')
            report = server.reports.get(timeout=60)
            self.assertIn('no WebGL 2', report.get('error', ''))
            shown = browser.evaluate(session, "document.getElementById('status').textContent")
            self.assertIn('no WebGL 2', shown)
        finally:
            browser.close()
            server.close()


if __name__ == '__main__':
    unittest.main(verbosity=2)
