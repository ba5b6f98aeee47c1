"""The page in headless Chromium: the deterministic runs of the Windows comparison, picture
against the Linux build's on the same (OpenGL ES 3.0) path, the page's message boxes, broken
data and a browser without WebGL 2.
Environment: TARNWICK_PAGE (the built page folder), TARNWICK_LINUX_PROGRAM (the Linux
program); scripts/test-web.sh sets both."""
import os
import subprocess
import sys
import tempfile
import unittest
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import Browser, PageError, PageServer, decode_pictures  # noqa: E402
from pictures import difference, read_bmp  # noqa: E402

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

# Pages report within this; start-up and 80 frames take about 10 s on SwiftShader.
report_seconds = 180


def linux_environment():
    env = dict(os.environ, SDL_VIDEODRIVER='offscreen', LIBGL_ALWAYS_SOFTWARE='1',
               TARNWICK_GL='es3', MESA_GLES_VERSION_OVERRIDE='3.0')
    return env


def run_linux(folder, frame_time, script, last_frame, frames, cwd=root):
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

    def open(self, **query):
        pairs = [('report', '1')]
        for name, value in query.items():
            for one in value if isinstance(value, list) else [value]:
                pairs.append((name.replace('_', '-'), one))
        return self.browser.open(self.server.url + 'index.html?' + urllib.parse.urlencode(pairs))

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
    def test_runs(self):
        for name, frame_time, script, last_frame, frames, allowed_share_beyond_8 in runs:
            with self.subTest(run=name), tempfile.TemporaryDirectory() as folder:
                linux = run_linux(folder, frame_time, script, last_frame, frames)
                self.assertEqual(linux.returncode, 0, linux.stderr.decode())
                self.open(frame_time=frame_time, seed='7', script=script, frames=str(last_frame),
                          screenshot=['%d:page_%d.bmp' % (f, f) for f in frames])
                report = self.outcome()
                self.assertEqual(report['exitCode'], 0, report['stderr'])
                pictures = decode_pictures(report)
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
                    self.assertLessEqual(share, allowed_share_beyond_8, '%s frame %d' % (name, frame))


class MessageBoxesInThePage(PageTest):
    def test_the_full_screen_question_is_answered_with_yes_or_no(self):
        with open(os.path.join(root, 'data', 'init.txt'), 'rb') as f:
            config = f.read().replace(b'fullscreen = n', b'fullscreen = m')
        self.server.replacements['data/init.txt'] = config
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
