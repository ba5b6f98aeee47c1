// The page around the program: checks for WebGL 2 and the program's files, shows the download's
// progress, fits the canvas in the window, passes the deterministic-run flags of the address's
// query, draws the program's message boxes, keeps the program's keys from the browser, shows
// full screen, offers F12 screenshots as downloads, tells the program when the browser took its
// WebGL context, shows every ending where the canvas is, and with ?report hands the run's
// outcome, pictures and running time to the test server that serves the page.
'use strict';
(function () {
  // The fragment may hold what the query does: it never goes to the server, which may refuse a
  // long address (a long script) before the page exists.
  const query = new URLSearchParams(location.search);
  for (const [name, value] of new URLSearchParams(location.hash.slice(1))) query.append(name, value);
  const reporting = query.has('report');
  const canvas = document.getElementById('canvas');
  const statusLine = document.getElementById('status');
  const hint = document.getElementById('hint');
  const log = document.getElementById('log');
  const stage = document.getElementById('stage');
  let errors = '';
  let reported = false;
  let started = 0;
  let ended = false;

  // In the page the frame stands at its own size in CSS pixels, as a window does on a scaled
  // desktop, but with a whole number of the display's pixels to each of its pixels, drawn as
  // sharp squares; where the window has no room for that, it is scaled down to the room there
  // is. The frame's shape is always kept, and its pixels stay the program's client pixels: the
  // browser maps the mouse from the canvas's CSS box.
  function pageScale(room) {
    const fitting = Math.min(1, room.width / canvas.width, room.height / canvas.height);
    const displayPixels = Math.floor(fitting * devicePixelRatio);
    return displayPixels >= 1 ? displayPixels / devicePixelRatio : fitting;
  }
  // The room below the heading, inside the page's margin, so the whole canvas shows unscrolled.
  function roomOnPage() {
    const box = stage.getBoundingClientRect();
    const margin = box.left + scrollX, top = box.top + scrollY;
    return { width: document.documentElement.clientWidth - 2 * margin, height: innerHeight - top - margin };
  }
  function fitCanvas() {
    // SDL takes the canvas to nothing between one window and the next.
    if (!canvas.width || !canvas.height) return;
    const scale = document.fullscreenElement === stage
      ? Math.min(innerWidth / canvas.width, innerHeight / canvas.height) : pageScale(roomOnPage());
    canvas.style.width = canvas.width * scale + 'px';
    canvas.style.height = canvas.height * scale + 'px';
    const displayPixels = scale * devicePixelRatio;
    canvas.classList.toggle('sharp-pixels', displayPixels > 1 && Number.isInteger(displayPixels));
  }
  document.addEventListener('fullscreenchange', fitCanvas);
  // Zoom too: it changes the window's size in CSS pixels and devicePixelRatio together.
  window.addEventListener('resize', fitCanvas);
  // The program sizes the canvas when it opens its window.
  new MutationObserver(fitCanvas).observe(canvas, { attributes: true, attributeFilter: ['width', 'height'] });
  fitCanvas();
  // Shown once it has its size, so that the box never changes size while the page loads.
  stage.classList.remove('unfitted');

  function report(outcome) {
    if (!reporting || reported) return;
    reported = true;
    fetch('/report', { method: 'POST', body: JSON.stringify(outcome) });
  }

  // Over the canvas, where the user looks; nothing the program's run-time does hides it again.
  function showEnding(message) {
    ended = true;
    statusLine.textContent = message;
    statusLine.hidden = false;
    showHint();
  }

  function fail(message) {
    showEnding(message);
    report({ error: message, stderr: errors });
  }

  window.addEventListener('error', (event) => fail('JavaScript error: ' + event.message));
  window.addEventListener('unhandledrejection', (event) => fail('JavaScript error: ' + event.reason));

  if (!document.createElement('canvas').getContext('webgl2')) {
    statusLine.className = 'no-webgl2';
    fail('This browser has no WebGL 2, which the program draws with. ' +
         'Try a current browser, or turn on hardware acceleration.');
    return;
  }

  // ?frame-time=0.02&seed=7&frames=80&screenshot=30:walk30.bmp&script=<script text>. The page
  // checks only what it handles itself (the names, where pictures land); the program judges the
  // values, and its refusals are told in the address's words (refusalInAddressWords).
  const queryHelp = 'The page takes frame-time=<seconds, up to 1>, seed=<whole number>, ' +
    'frames=<whole number>, screenshot=<frame>:<name>.bmp or .png (repeatable) and ' +
    'script=<the script\'s text>.';
  const knownNames = ['frame-time', 'seed', 'frames', 'screenshot', 'script', 'report', 'replace'];
  // [flag, its value for the program, the address's words for it]
  const flags = [];

  function readQuery() {
    for (const name of query.keys())
      if (!knownNames.includes(name)) return 'The address asks for "' + name + '", which the page does not know. ' + queryHelp;
    for (const name of ['frame-time', 'seed', 'frames'])
      if (query.has(name)) flags.push(['--' + name, query.get(name), name + '=' + query.get(name)]);
    if (query.has('script')) flags.push(['--script', '/run/script.txt', 'script']);
    for (const shot of query.getAll('screenshot')) {
      const words = 'screenshot=' + shot;
      const colon = shot.indexOf(':');
      if (colon < 0) return 'The address\'s ' + words + ' names no frame: write screenshot=<frame>:<name>, for example screenshot=30:walk.bmp.';
      // Pictures land in the run's own folder: a plain file name, no folders.
      const name = shot.slice(colon + 1);
      if (!/^[A-Za-z0-9_-][A-Za-z0-9_.-]*$/.test(name))
        return 'The address\'s ' + words + ' is refused: a picture\'s name is a plain file name (letters, digits, ".", "-" and "_"), for example screenshot=30:walk.bmp.';
      flags.push(['--screenshot', shot.slice(0, colon) + ':/run/' + name, words]);
    }
    return null;
  }

  // The program's "--frames: bad value "x"; flags: ..." as the address said it; its other
  // messages without the run's folder.
  function refusalInAddressWords(line) {
    const refused = /^(--[a-z-]+): bad value "(.*)"(: .*)?;? ?(flags:.*)?$/.exec(line);
    const flag = refused && flags.find((f) => f[0] === refused[1] && f[1] === refused[2]);
    if (flag) return 'The address\'s ' + flag[2] + ' is refused' + (refused[3] || '') + '. ' + queryHelp;
    return line.replace(/^\/run\/script\.txt:(\d+):/, 'The script\'s line $1:').replace(/\/run\//g, '');
  }

  function programArguments() {
    return flags.flatMap((f) => [f[0], f[1]]);
  }

  const refusal = readQuery();
  if (refusal) {
    fail(refusal);
    return;
  }

  // Screenshot names handed out before, in this browser: the program finds them taken, so a
  // download never reuses a name. A blocked or spoilt store only forgets them: the names stay
  // unique for this visit.
  const usedNamesKey = 'tarnwick.screenshots';
  const screenshotName = /^screen\d{3}\.bmp$/;
  function rememberedNames() {
    try {
      const names = JSON.parse(localStorage.getItem(usedNamesKey) || '[]');
      return Array.isArray(names) ? names.filter((name) => screenshotName.test(name)) : [];
    } catch (error) {
      return [];
    }
  }
  const usedNames = new Set(rememberedNames());

  // The download takes the picture from its link within this time; the link's blob then goes.
  const downloadSeconds = 10;

  function offerNewScreenshots() {
    for (const name of FS.readdir('/')) {
      if (!screenshotName.test(name) || usedNames.has(name)) continue;
      usedNames.add(name);
      try {
        localStorage.setItem(usedNamesKey, JSON.stringify([...usedNames]));
      } catch (error) {
        // not remembered beyond this visit
      }
      const link = document.createElement('a');
      link.href = URL.createObjectURL(new Blob([FS.readFile('/' + name)], { type: 'image/bmp' }));
      link.download = name;
      link.click();
      setTimeout(() => URL.revokeObjectURL(link.href), downloadSeconds * 1000);
      // The name stays taken; the picture's bytes leave the program's memory.
      FS.writeFile('/' + name, '');
    }
  }

  function picturesOfRun() {
    const pictures = {};
    for (const name of FS.readdir('/run'))
      if (/\.(png|bmp)$/.test(name)) {
        let binary = '';
        for (const byte of FS.readFile('/run/' + name)) binary += String.fromCharCode(byte);
        pictures[name] = btoa(binary);
      }
    return pictures;
  }

  // Message boxes: the program waits (message_box_dialog.cpp) until messageBoxAnswer() is a
  // button's id, or 0 when the box was closed with Escape.
  const box = document.getElementById('message-box');
  let answer = -1;
  function answerBox(id) {
    answer = id;
    box.hidden = true;
    canvas.focus();
  }
  // The hint covers the picture's bottom: it stands there only while it tells something, when
  // the program hides the cursor and the canvas does not hold the pointer.
  let cursorShown = true;
  function showHint() {
    hint.hidden = ended || cursorShown || document.pointerLockElement === canvas;
  }

  window.tarnwickPage = {
    showMessageBox(caption, text, buttons) {
      answer = -1;
      document.getElementById('message-caption').textContent = caption;
      document.getElementById('message-text').textContent = text;
      const row = document.getElementById('message-buttons');
      row.replaceChildren();
      for (const button of buttons) {
        const element = document.createElement('button');
        element.textContent = button.text;
        element.dataset.answer = button.id;
        element.onclick = () => answerBox(button.id);
        row.appendChild(element);
        if (button.preset) setTimeout(() => element.focus());
      }
      box.onkeydown = (event) => {
        if (event.key === 'Escape') answerBox(buttons.some((b) => b.escape) ? buttons.find((b) => b.escape).id : 0);
        event.stopPropagation();
      };
      box.hidden = false;
    },
    messageBoxAnswer() {
      return answer;
    },
    // Asked at every device test and present (context_loss.cpp): a lost context is a lost device.
    contextLost() {
      return contextLost;
    },
    // At every ShowCursor (cursor_host.cpp).
    cursorShown(shown) {
      cursorShown = shown;
      showHint();
    },
  };

  let contextLost = false;
  canvas.addEventListener('webglcontextlost', () => { contextLost = true; });

  // The keys the program reads are kept from the browser (no scrolling, no browser shortcut);
  // every other key, and every Ctrl, Alt or Meta combination but Ctrl+L, the browser acts on
  // too (Tab leaves the canvas, Ctrl+plus zooms). Letters follow the layout, digits the number
  // row, as the program's key codes do.
  const programKeys = new Set(['Escape', 'F1', 'F4', 'F12', 'Space', 'Backspace', 'ArrowUp',
    'ArrowDown', 'ArrowLeft', 'ArrowRight', 'PageUp', 'PageDown', 'Home', 'End', 'Insert',
    'Delete', 'ShiftLeft', 'ShiftRight']);
  function programReads(event) {
    const letter = /^[a-z]$/i.test(event.key) || /^Key[A-Z]$/.test(event.code);
    if (event.altKey || event.metaKey) return false;
    if (event.ctrlKey) return letter && event.key.toLowerCase() === 'l';
    return letter || /^Digit[0-9]$/.test(event.code) || programKeys.has(event.code);
  }
  for (const type of ['keydown', 'keypress', 'keyup']) {
    window.addEventListener(type, (event) => {
      if (box.contains(event.target)) return;
      if (programReads(event)) event.preventDefault();
      // SDL cancels every key it hears: the program hears this one, and the browser keeps it.
      else event.preventDefault = () => {};
    }, true);
  }

  // Full screen is the stage's (the canvas and the messages over it), the canvas scaled whole
  // with its shape kept. The browser grants it only just after a click or key: the one that
  // answered the question or pressed F4, else the next one.
  let fullscreenWanted = false;
  function takeFullscreen() {
    if (fullscreenWanted && !document.fullscreenElement) stage.requestFullscreen().catch(() => {});
  }
  window.addEventListener('pointerdown', takeFullscreen, true);
  window.addEventListener('keydown', takeFullscreen, true);
  window.tarnwickPage.showFullscreen = (on) => {
    fullscreenWanted = on;
    if (on) takeFullscreen();
    else if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
  };

  // The browser refuses the pointer outside a click or key (or after full screen took that
  // one); SDL asks again at the next click on the canvas, so a refusal is no error.
  const requestPointerLock = canvas.requestPointerLock;
  canvas.requestPointerLock = function (...options) {
    const request = requestPointerLock.apply(this, options);
    if (request) request.catch(() => {});
    return request;
  };
  document.addEventListener('pointerlockchange', showHint);

  // The run-time's "Downloading data... (1310720/2636971)" and its other steps, as a person says them.
  function statusInUsersWords(text) {
    const download = /^Downloading data\.\.\. \((\d+)\/(\d+)\)$/.exec(text);
    if (download) {
      const [loaded, total] = [Number(download[1]), Number(download[2])];
      if (total === 0) return 'Loading the program\'s data…';
      const megabytes = (bytes) => (bytes / 1e6).toFixed(1);
      return 'Loading the program\'s data: ' + megabytes(loaded) + ' of ' + megabytes(total) +
        ' MB (' + Math.floor(100 * loaded / total) + ' %)';
    }
    if (text.startsWith('Downloading')) return 'Loading the program\'s data…';
    return 'Starting…';
  }

  window.Module = {
    canvas: canvas,
    arguments: programArguments(),
    print: (text) => { log.textContent += text + '\n'; },
    printErr: (text) => { errors += text + '\n'; log.textContent += text + '\n'; },
    setStatus: (text) => {
      if (ended) return;
      statusLine.textContent = statusInUsersWords(text);
      statusLine.hidden = text === '';
    },
    preRun: [() => {
      ENV.TARNWICK_GL = 'es3';
      FS.mkdir('/run');
      if (query.has('script')) FS.writeFile('/run/script.txt', query.get('script'));
      for (const name of usedNames) FS.writeFile('/' + name, '');
      // Tests put a file of their own in place of one of the data's.
      for (const path of query.getAll('replace')) {
        addRunDependency('replace ' + path);
        fetch('/replacement/' + path).then((response) => {
          if (!response.ok) throw new Error('no replacement for ' + path);
          return response.arrayBuffer();
        }).then((bytes) => {
          FS.writeFile('/' + path, new Uint8Array(bytes));
          removeRunDependency('replace ' + path);
        });
      }
    }],
    onRuntimeInitialized: () => {
      started = performance.now();
      setInterval(offerNewScreenshots, 500);
    },
    onExit: (code) => {
      const reason = errors.split('\n').find((line) => line !== '');
      showEnding(code === 0 || !reason ? 'The program has ended. Reload the page to start again.'
        : refusalInAddressWords(reason) + ' Reload the page to start again.');
      report({ exitCode: code, stderr: errors, pictures: picturesOfRun(),
               seconds: (performance.now() - started) / 1000 });
    },
    onAbort: (what) => fail('The program stopped: ' + what),
  };
  // A folder copied without one of the program's files would otherwise stop inside the loader.
  const programFiles = ['vost_tarnwick.js', 'vost_tarnwick.wasm', 'vost_tarnwick.data'];
  Promise.all(programFiles.map((name) => fetch(name, { method: 'HEAD' }).then((response) => [name, response])))
    .then((answers) => {
      const missing = answers.find(([, response]) => !response.ok);
      if (missing) {
        fail('The program\'s file ' + missing[0] + ' is not on the server (' + missing[1].status +
             '): copy the whole page folder.');
        return;
      }
      const program = document.createElement('script');
      program.src = 'vost_tarnwick.js';
      program.onerror = () => fail('vost_tarnwick.js did not load.');
      document.body.appendChild(program);
    }, (error) => fail('The program\'s files did not load: ' + error.message));
})();
