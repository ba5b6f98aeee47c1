// The page around the program: checks for WebGL 2, shows the download's progress, passes the
// deterministic-run flags of the address's query, draws the program's message boxes, offers
// F12 screenshots as downloads, and with ?report hands the run's outcome, pictures and running
// time to the test server that serves the page.
'use strict';
(function () {
  const query = new URLSearchParams(location.search);
  const reporting = query.has('report');
  const canvas = document.getElementById('canvas');
  const statusLine = document.getElementById('status');
  const hint = document.getElementById('hint');
  const log = document.getElementById('log');
  let errors = '';
  let reported = false;
  let started = 0;

  function report(outcome) {
    if (!reporting || reported) return;
    reported = true;
    fetch('/report', { method: 'POST', body: JSON.stringify(outcome) });
  }

  function fail(message) {
    statusLine.textContent = message;
    statusLine.hidden = false;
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

  // Only plain file names: pictures land in the run's own folder.
  function pictureName(name) {
    if (!/^[A-Za-z0-9_.-]+\.(png|bmp)$/.test(name)) throw new Error('bad picture name ' + name);
    return '/run/' + name;
  }

  // ?frame-time=0.02&seed=7&frames=80&screenshot=30:walk30.png&script=<script text>
  function programArguments() {
    const args = [];
    for (const name of ['frame-time', 'seed', 'frames'])
      if (query.has(name)) args.push('--' + name, query.get(name));
    if (query.has('script')) args.push('--script', '/run/script.txt');
    for (const shot of query.getAll('screenshot')) {
      const colon = shot.indexOf(':');
      args.push('--screenshot', shot.slice(0, colon) + ':' + pictureName(shot.slice(colon + 1)));
    }
    return args;
  }

  // Screenshot names handed out before, in this browser: the program finds them taken, so a
  // download never reuses a name.
  const usedNamesKey = 'tarnwick.screenshots';
  const usedNames = new Set(JSON.parse(localStorage.getItem(usedNamesKey) || '[]'));

  function offerNewScreenshots() {
    for (const name of FS.readdir('/')) {
      if (!/^screen\d{3}\.bmp$/.test(name) || usedNames.has(name)) continue;
      usedNames.add(name);
      localStorage.setItem(usedNamesKey, JSON.stringify([...usedNames]));
      const link = document.createElement('a');
      link.href = URL.createObjectURL(new Blob([FS.readFile('/' + name)], { type: 'image/bmp' }));
      link.download = name;
      link.click();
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
  };

  document.addEventListener('pointerlockchange', () => {
    hint.hidden = document.pointerLockElement === canvas;
  });

  window.Module = {
    canvas: canvas,
    arguments: programArguments(),
    print: (text) => { log.textContent += text + '\n'; },
    printErr: (text) => { errors += text + '\n'; log.textContent += text + '\n'; },
    setStatus: (text) => {
      statusLine.textContent = text;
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
      hint.hidden = false;
      setInterval(offerNewScreenshots, 500);
    },
    onExit: (code) => {
      statusLine.textContent = 'The program has ended (' + code + '). Reload the page to start again.';
      statusLine.hidden = false;
      hint.hidden = true;
      report({ exitCode: code, stderr: errors, pictures: picturesOfRun(),
               seconds: (performance.now() - started) / 1000 });
    },
    onAbort: (what) => fail('The program stopped: ' + what),
  };
  const program = document.createElement('script');
  program.src = 'vost_tarnwick.js';
  program.onerror = () => fail('vost_tarnwick.js did not load');
  document.body.appendChild(program);
})();
