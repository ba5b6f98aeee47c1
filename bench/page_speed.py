"""The page's own time a frame against the Linux build's program and layers, and the page's
idle a frame, on the same cores, the runs alternating, frames 21 to 220 at 800 x 600 with the
frame time fixed, for a walk and for a walk with the fire button held.

The page (headless Chromium, software WebGL 2): its own time is the program's turns, from the
animation frame's callback that resumes it to its next request, measured with
performance.now(): the wasm, Emscripten's GL bindings and WebGL's calls on the page's main
thread. Its idle is the waits between. The processor times of the page's main thread
(DevTools' ThreadTime) and of the browser's GPU process, which draws the frames, are read
about frames 20 and 200.

The Linux build on its OpenGL ES 3.0 path (llvmpipe), run as tarnwick_frame_split: its frame
less the time inside the GL entry points and the swap, the work the driver does.

Usage: page_speed.py <page folder> <tarnwick_frame_split> [runs]; BENCH_CORES picks the cores
(default the last four)."""
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time
import urllib.parse

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(root, 'tests', 'web'))
from browser import FRAME_TIMING, Browser, PageServer, waits_between  # noqa: E402

first, last = 20, 220
# The menu hidden at once, then walking; the second with the fire button held from frame 20.
RUNS = {
    'walk': '1 key F1 down\n2 key F1 up\n10 key W down\n',
    'walk, fire held': '1 key F1 down\n2 key F1 up\n10 key W down\n20 button left down\n',
}


def page_frame(server, script):
    browser = Browser()
    try:
        query = urllib.parse.urlencode([('report', '1'), ('frame-time', '0.02'), ('seed', '7'),
                                        ('frames', str(last)), ('script', script)])
        session = browser.open(server.url + 'index.html?' + query, before_load=FRAME_TIMING)
        browser.command('Performance.enable', session)
        samples = [processor_sample(browser, session, at) for at in (first, 200)]
        report = server.reports.get(timeout=900)
        if 'error' in report:
            raise SystemExit('the page failed: ' + report['error'])
        waits, presents = browser.evaluate(session, '[tarnwickTiming.waits, tarnwickTiming.presents]')
        start, end = presents[first - 1], presents[last - 1]
        inside = waits_between(waits, start, end)
        idle = sum(called - asked for kind, asked, called in inside)
        frames = last - first
        (frame0, thread0, gpu0), (frame1, thread1, gpu1) = samples
        sampled = frame1 - frame0
        return {'wall': (end - start) / frames, 'own': (end - start - idle) / frames, 'idle': idle / frames,
                'waits': len(inside) / frames,
                'thread': (thread1 - thread0) * 1e3 / sampled, 'gpu': (gpu1 - gpu0) * 1e3 / sampled}
    finally:
        browser.close()


def processor_sample(browser, session, frame):
    """Once the page has presented `frame` frames: the frames presented, the main thread's and
    the GPU process's processor seconds."""
    while True:
        presented = browser.evaluate(session, 'window.tarnwickTiming ? tarnwickTiming.presents.length : 0')
        if presented >= frame:
            break
        time.sleep(0.01)
    metrics = {m['name']: m['value'] for m in browser.command('Performance.getMetrics', session)['metrics']}
    processes = browser.command('SystemInfo.getProcessInfo')['processInfo']
    gpu = sum(p['cpuTime'] for p in processes if p['type'] == 'GPU')
    presented = browser.evaluate(session, 'tarnwickTiming.presents.length')
    return presented, metrics['ThreadTime'], gpu


def native_frame(program, script):
    with tempfile.NamedTemporaryFile('w', suffix='.txt') as file:
        file.write(script)
        file.flush()
        environment = dict(os.environ, SDL_VIDEODRIVER='offscreen', LIBGL_ALWAYS_SOFTWARE='1', TARNWICK_GL='es3',
                           TARNWICK_SPLIT_FIRST=str(first), TARNWICK_SPLIT_LAST=str(last))
        line = subprocess.run([program, '--frame-time', '0.02', '--seed', '7', '--script', file.name,
                               '--frames', str(last)], cwd=root, env=environment, capture_output=True,
                              text=True, timeout=900, check=True).stdout
    found = re.search(r'([\d.]+) ms a frame, in GL ([\d.]+) ms .*program and layers ([\d.]+) ms', line)
    if not found:
        raise SystemExit('tarnwick_frame_split said: ' + line)
    wall, gl, own = map(float, found.groups())
    return {'wall': wall, 'gl': gl, 'own': own}


def main():
    page, program = sys.argv[1], sys.argv[2]
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    count = os.cpu_count()
    cores = os.environ.get('BENCH_CORES', '%d-%d' % (count - 4, count - 1))
    low, _, high = cores.partition('-')
    os.sched_setaffinity(0, range(int(low), int(high or low) + 1))
    print('cores %s, frames %d to %d, %d runs each, alternating' % (cores, first + 1, last, runs), flush=True)
    server = PageServer(page)
    try:
        for name, script in RUNS.items():
            pages, natives = [], []
            for run in range(runs):
                sides = [lambda: pages.append(page_frame(server, script)),
                         lambda: natives.append(native_frame(program, script))]
                for side in (sides if run % 2 == 0 else sides[::-1]):
                    side()
            show(name, pages, natives)
    finally:
        server.close()


def show(name, pages, natives):
    def median(rows, key):
        return statistics.median(row[key] for row in rows)

    def each(rows, key):
        return ' / '.join('%.2f' % row[key] for row in rows)

    own, native = median(pages, 'own'), median(natives, 'own')
    print('%s: the page\'s own time %.2f ms a frame (%s), the Linux build\'s program and layers %.2f ms (%s): '
          '%.2fx' % (name, own, each(pages, 'own'), native, each(natives, 'own'), own / native))
    print('  page: idle %s ms a frame in %s waits, wall %s, main thread\'s processor %s, GPU process (SwiftShader) %s' %
          (each(pages, 'idle'), each(pages, 'waits'), each(pages, 'wall'), each(pages, 'thread'), each(pages, 'gpu')))
    print('  Linux build: wall %s ms a frame, in GL and the swap %s' % (each(natives, 'wall'), each(natives, 'gl')),
          flush=True)


if __name__ == '__main__':
    main()
