"""Debian's Chromium, headless on its bundled software WebGL, driven through its DevTools
protocol over a pipe, and a server on 127.0.0.1 that serves the page and takes its reports."""
import base64
import fcntl
import http.server
import json
import os
import queue
import shutil
import subprocess
import tempfile
import threading
import time
import urllib.parse


# Run before the page's own scripts: times every wait the program makes for the browser (an
# animation frame or a timer), from its request to its callback, and marks each present (every
# second framebuffer blit: the back buffer to the front, the front to the canvas).
FRAME_TIMING = '''(() => {
  const waits = [], presents = [];
  window.tarnwickTiming = { waits, presents };
  const frame = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => {
    const asked = performance.now();
    return frame((time) => { waits.push(['frame', asked, performance.now()]); callback(time); });
  };
  const timer = window.setTimeout.bind(window);
  window.setTimeout = (callback, ...rest) => {
    const asked = performance.now();
    return timer((...args) => { waits.push(['timer', asked, performance.now()]);
                                if (typeof callback === 'function') callback(...args); }, ...rest);
  };
  const blit = WebGL2RenderingContext.prototype.blitFramebuffer;
  let blits = 0;
  WebGL2RenderingContext.prototype.blitFramebuffer = function (...args) {
    blit.apply(this, args);
    if (++blits % 2 === 0) presents.push(performance.now());
  };
})();'''


def waits_between(waits, start, end):
    """The waits whose callbacks ran after start and by end (performance.now() times)."""
    return [wait for wait in waits if start < wait[2] <= end]


class PageServer:
    """Serves a folder; POST /report queues the page's outcome; /replacement/<path> serves the
    files a test puts in place of the data's; a file named in halting is sent in two halves a
    second apart, as a slow network does."""

    def __init__(self, folder):
        self.reports = queue.Queue()
        self.replacements = {}
        self.halting = set()
        server = self

        class Handler(http.server.SimpleHTTPRequestHandler):
            def __init__(self, *args, **kwargs):
                super().__init__(*args, directory=folder, **kwargs)

            def do_GET(self):
                if self.path.startswith('/replacement/'):
                    body = server.replacements.get(urllib.parse.unquote(self.path[len('/replacement/'):]))
                    if body is None:
                        self.send_error(404)
                        return
                    self.send_response(200)
                    self.send_header('Content-Length', str(len(body)))
                    self.end_headers()
                    self.wfile.write(body)
                    return
                name = self.path.lstrip('/')
                if name in server.halting:
                    with open(os.path.join(folder, name), 'rb') as f:
                        body = f.read()
                    self.send_response(200)
                    self.send_header('Content-Length', str(len(body)))
                    self.end_headers()
                    self.wfile.write(body[:len(body) // 2])
                    self.wfile.flush()
                    time.sleep(1)
                    self.wfile.write(body[len(body) // 2:])
                    return
                super().do_GET()

            def do_POST(self):
                length = int(self.headers.get('Content-Length', 0))
                server.reports.put(json.loads(self.rfile.read(length)))
                self.send_response(204)
                self.end_headers()

            def log_message(self, *args):
                pass

        self.httpd = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Handler)
        self.url = 'http://127.0.0.1:%d/' % self.httpd.server_address[1]
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


class PageError(Exception):
    pass


def _pipe_above_4():
    """A pipe whose ends are not among descriptors 0 to 4, which the browser's side takes."""
    ends = os.pipe()
    lifted = tuple(fcntl.fcntl(end, fcntl.F_DUPFD_CLOEXEC, 10) for end in ends)
    for end in ends:
        os.close(end)
    return lifted


class Browser:
    """One headless Chromium with a fresh profile; open() gives a tab's session."""

    def __init__(self, *extra_flags, screen=(1600, 1200)):
        self.profile = tempfile.mkdtemp(prefix='tarnwick-chromium-')
        flags = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
                 '--disable-quic', '--no-first-run', '--disable-background-networking',
                 '--disable-component-update', '--disable-sync', '--window-size=%d,%d' % screen,
                 '--screen-info={%dx%d}' % screen,
                 '--user-data-dir=' + self.profile, '--remote-debugging-pipe', *extra_flags]
        # Chromium's sandbox refuses to start as root.
        if os.geteuid() == 0:
            flags.append('--no-sandbox')
        to_browser_read, self.to_browser = _pipe_above_4()
        self.from_browser, from_browser_write = _pipe_above_4()
        # The protocol pipe is descriptors 3 (commands in) and 4 (answers out).
        self.process = subprocess.Popen(
            ['chromium', *flags, 'about:blank'], stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, pass_fds=(3, 4),
            preexec_fn=lambda: (os.dup2(to_browser_read, 3), os.dup2(from_browser_write, 4)))
        os.close(to_browser_read)
        os.close(from_browser_write)
        self.reader = os.fdopen(self.from_browser, 'rb')
        self.next_id = 0
        self.events = []

    def command(self, method, session=None, **params):
        self.next_id += 1
        message = {'id': self.next_id, 'method': method, 'params': params}
        if session:
            message['sessionId'] = session
        os.write(self.to_browser, json.dumps(message).encode() + b'\0')
        while True:
            answer = self._read()
            if answer.get('id') == self.next_id:
                if 'error' in answer:
                    raise PageError('%s: %s' % (method, answer['error'].get('message')))
                return answer.get('result', {})
            self.events.append(answer)

    def _read(self):
        data = bytearray()
        while True:
            byte = self.reader.read(1)
            if not byte:
                raise PageError('the browser ended')
            if byte == b'\0':
                return json.loads(data)
            data += byte

    def open(self, url, before_load=None, display=None):
        """A tab's session on url; before_load is a script that runs before the page's own;
        display is (width, height, device pixel ratio): the window's inside in CSS pixels and the
        display's pixels to one of them, as a screen of that kind gives the page."""
        target = self.command('Target.createTarget', url='about:blank')['targetId']
        session = self.command('Target.attachToTarget', targetId=target, flatten=True)['sessionId']
        self.command('Runtime.enable', session)
        self.command('Log.enable', session)
        self.command('Page.enable', session)
        if display:
            width, height, ratio = display
            self.command('Emulation.setDeviceMetricsOverride', session, width=width, height=height,
                         deviceScaleFactor=ratio, mobile=False)
        if before_load:
            self.command('Page.addScriptToEvaluateOnNewDocument', session, source=before_load)
        navigation = self.command('Page.navigate', session, url=url)
        if navigation.get('errorText'):
            raise PageError('the page did not load: ' + navigation['errorText'])
        return session

    def evaluate(self, session, expression, await_promise=False):
        result = self.command('Runtime.evaluate', session, expression=expression, returnByValue=True,
                              awaitPromise=await_promise)
        if 'exceptionDetails' in result:
            raise PageError('JavaScript error: ' + result['exceptionDetails'].get('text', ''))
        return result['result'].get('value')

    def exceptions(self):
        """The JavaScript errors the pages have thrown so far."""
        found = []
        for event in self.events:
            if event.get('method') == 'Runtime.exceptionThrown':
                details = event['params']['exceptionDetails']
                found.append(details.get('exception', {}).get('description') or details.get('text'))
        return found

    def webgl_errors(self):
        """The errors WebGL has reported on the pages' contexts so far (the console's "WebGL:"
        lines: an invalid call draws nothing and says so only there)."""
        found = []
        for event in self.events:
            if event.get('method') == 'Log.entryAdded':
                text = event['params']['entry'].get('text', '')
                if text.startswith('WebGL:') or 'GL_INVALID' in text or 'GL ERROR' in text:
                    found.append(text)
        return found

    def close(self):
        try:
            self.command('Browser.close')
        except PageError:
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        os.close(self.to_browser)
        self.reader.close()
        shutil.rmtree(self.profile, ignore_errors=True)


def decode_pictures(report):
    return {name: base64.b64decode(data) for name, data in report.get('pictures', {}).items()}
