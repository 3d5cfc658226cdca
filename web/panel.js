// The panel page: the windows as panelhost draws them, kept up to date by one
// stream of server-sent events that carries, for every update, only the
// pictures that changed and the panel's state; the mouse passed on to the
// gauge under the pointer; tooltips, cursors, sounds, time controls, the
// flight recorder and a side panel of the aircraft model's inputs and of
// what the modules do.
'use strict';

const cursorClass = { '-1': 'cursor-none', 1: 'cursor-up', 2: 'cursor-down', 5: 'cursor-hand' };
const holdBeat = 500;          // ms between "still held" words while the button is down
const gap = 10;                // picture pixels between windows
const sideWidth = 342;         // the side panel beside the windows, with its gap

const page = {
  layout: null,
  token: document.querySelector('meta[name="panel-token"]').content,
  loops: new Map(),            // url -> {paused, source} looping now
  played: [],                  // urls played once, latest last (for a test to read)
  pictures: 0,                 // pictures drawn
  messages: 0,                 // stream messages received
  gaugePictures: {},           // gauge index -> pictures drawn of it
  arrivals: [],                // times of the last messages (for the rate)
  rate: 0,                     // messages a second received lately
  fit: 1,                      // CSS pixels per picture pixel
  soundBlocked: false,
  down: null,                  // {window} while the button is held
  status: null,
  lastFlight: null,            // the last recorded flight: {text, script, trace, actions}
};
window.panelPage = page;

// ---- requests: mouse actions in the order they were made ------------------------------

let chain = Promise.resolve();
function send(path, evenRefused = false) {
  const next = chain
    .then(() => fetch(path, { method: 'POST', headers: { 'X-Panel-Token': page.token } }))
    .then((r) => r.ok || evenRefused ? r.json() : null).catch(() => null);
  chain = next;
  return next;
}

async function getJson(path) {
  const r = await fetch(path);
  if (!r.ok) throw new Error(path + ': ' + r.status);
  return r.json();
}

function pause(ms) { return new Promise((resolve) => setTimeout(resolve, ms)); }

// ---- the windows: laid out once, scaled to the browser window ----------------------------

// Each window at the lowest place it fits, left first, within `width`
// picture pixels: the panel's windows fill a compact block.
function arrange(windows, width) {
  const placed = [];
  for (const w of windows) {
    const xs = [0, ...placed.map((p) => p.x + p.width + gap)].filter((x) => x + w.width <= width);
    let best = null;
    for (const x of xs) {
      const y = Math.max(0, ...placed.filter((p) => p.x < x + w.width && x < p.x + p.width)
        .map((p) => p.y + p.height + gap + 14));
      if (!best || y < best.y || (y === best.y && x < best.x)) best = { x, y };
    }
    placed.push({ index: w.index, x: best.x, y: best.y, width: w.width, height: w.height });
  }
  return { placed, width: Math.max(...placed.map((p) => p.x + p.width)), height: Math.max(...placed.map((p) => p.y + p.height)) };
}

function buildWindows(layout) {
  const main = document.getElementById('windows');
  for (const w of layout.windows) {
    const figure = document.createElement('figure');
    figure.dataset.window = w.index;
    const caption = document.createElement('figcaption');
    caption.textContent = w.title;
    const canvas = document.createElement('canvas');
    canvas.width = w.width;
    canvas.height = w.height;
    canvas.dataset.window = w.index;
    canvas.dataset.pixelsW = w.width;
    canvas.dataset.pixelsH = w.height;
    canvas.className = 'cursor-none';
    canvas.setAttribute('aria-label', w.title);
    figure.append(caption, canvas);
    main.append(figure);
    wireMouse(canvas, w.index);
  }
  fit();
  window.addEventListener('resize', fit);
}

// The arrangement and scale that show the whole panel largest in the
// browser window, with the side panel beside it where that leaves the panel
// large enough, else below it.
function fit() {
  const windows = page.layout.windows;
  const widest = Math.max(...windows.map((w) => w.width));
  const header = document.querySelector('header').getBoundingClientRect().height;
  const width = document.documentElement.clientWidth - 24;
  const height = window.innerHeight - header - 16 - 16;
  let best = null;
  for (const stretch of [1, 1.25, 1.5, 1.75, 2, 2.5]) {
    const a = arrange(windows, Math.round(widest * stretch));
    const beside = Math.min((width - sideWidth) / a.width, height / (a.height + 14));
    const below = Math.min(width / a.width, height / (a.height + 14));
    for (const [f, sideBelow] of [[beside, false], [below * 0.75, true]]) {
      if (!best || f > best.score) best = { a, f: sideBelow ? below : beside, score: f, sideBelow };
    }
  }
  const a = best.a, sideBelow = best.sideBelow;
  const f = Math.max(0.2, best.f);
  page.arrangement = a;
  page.fit = f;
  document.getElementById('layout').classList.toggle('below', sideBelow);
  const main = document.getElementById('windows');
  main.style.width = Math.floor(a.width * f) + 'px';
  main.style.height = Math.ceil((a.height + 14) * f) + 'px';
  for (const p of a.placed) {
    const figure = main.querySelector(`figure[data-window="${p.index}"]`);
    figure.style.left = Math.round(p.x * f) + 'px';
    figure.style.top = Math.round((p.y + 14) * f) + 'px';
    const canvas = figure.querySelector('canvas');
    canvas.style.width = Math.round(p.width * f) + 'px';
    canvas.style.height = Math.round(p.height * f) + 'px';
    // Pictures enlarged half again or more keep their pixels' edges; others
    // are filtered (a little enlarged, hard pixels come out uneven).
    canvas.style.imageRendering = f >= 1.5 ? 'pixelated' : 'auto';
  }
}

// The window picture's pixel under the pointer, from the canvas's size on the page.
function pictureX(canvas, event) {
  const r = canvas.getBoundingClientRect();
  return {
    x: Math.floor((event.clientX - r.left) * canvas.width / r.width),
    y: Math.floor((event.clientY - r.top) * canvas.height / r.height),
  };
}

function inside(canvas, p) {
  return p.x >= 0 && p.y >= 0 && p.x < canvas.width && p.y < canvas.height;
}

// Pictures are drawn in the order they came, each decoded first, so that a
// window never shows a picture older than one before it.
let drawing = Promise.resolve();
function drawPictures(pictures) {
  const decoded = pictures.map((p) => {
    const bytes = Uint8Array.from(atob(p.png), (c) => c.charCodeAt(0));
    return createImageBitmap(new Blob([bytes], { type: 'image/png' })).then((b) => [p, b], () => [p, null]);
  });
  drawing = drawing.then(() => Promise.all(decoded)).then((list) => {
    for (const [p, bitmap] of list) {
      if (!bitmap) continue;
      const canvas = document.querySelector(`canvas[data-window="${p.window}"]`);
      canvas.getContext('2d').drawImage(bitmap, p.x, p.y);
      bitmap.close();
      page.pictures++;
      if (p.gauge >= 0) page.gaugePictures[p.gauge] = (page.gaugePictures[p.gauge] || 0) + 1;
    }
  });
  return drawing;
}

function wireMouse(canvas, index) {
  let dragPending = null, dragInFlight = false, beat = null, hoverAt = 0, hoverTimer = null;

  const flushDrag = async () => {
    if (dragInFlight || !dragPending) return;
    dragInFlight = true;
    const p = dragPending;
    dragPending = null;
    await send(`/api/drag?window=${index}&x=${p.x}&y=${p.y}`);
    dragInFlight = false;
    flushDrag();
  };

  canvas.addEventListener('pointerdown', (e) => {
    if (e.button !== 0) return;
    e.preventDefault();
    unlockSound();
    const p = pictureX(canvas, e);
    if (!inside(canvas, p)) return;
    canvas.setPointerCapture(e.pointerId);
    page.down = { window: index };
    hideTooltip();
    send(`/api/press?window=${index}&x=${p.x}&y=${p.y}`);
    beat = setInterval(() => send('/api/hold'), holdBeat);
  });

  canvas.addEventListener('pointermove', (e) => {
    const p = pictureX(canvas, e);
    if (page.down && page.down.window === index) {
      // Drags go to the pressed gauge wherever the pointer is.
      dragPending = p;
      flushDrag();
      return;
    }
    if (!inside(canvas, p)) return;
    // Hover: at most one question in 80 ms, and the last position wins.
    clearTimeout(hoverTimer);
    const ask = async () => {
      hoverAt = Date.now();
      try {
        const a = await getJson(`/api/hover?window=${index}&x=${p.x}&y=${p.y}`);
        canvas.className = cursorClass[a.cursor] || 'cursor-none';
        if (a.tooltip) showTooltip(a.tooltip, a.string, e.clientX, e.clientY); else hideTooltip();
      } catch (err) { /* the next move asks again */ }
    };
    if (Date.now() - hoverAt > 80) ask(); else hoverTimer = setTimeout(ask, 80);
  });

  const up = (e) => {
    if (!page.down || page.down.window !== index) return;
    clearInterval(beat);
    page.down = null;
    // The last drag position first, then the release.
    const finish = async () => {
      while (dragInFlight || dragPending) { await flushDrag(); await pause(5); }
      send('/api/release');
    };
    finish();
    if (canvas.hasPointerCapture(e.pointerId)) canvas.releasePointerCapture(e.pointerId);
  };
  canvas.addEventListener('pointerup', up);
  canvas.addEventListener('pointercancel', up);
  canvas.addEventListener('pointerleave', () => { if (!page.down) hideTooltip(); });
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());
}

function showTooltip(text, stringId, x, y) {
  const t = document.getElementById('tooltip');
  t.textContent = text;
  if (stringId) {
    const id = document.createElement('span');
    id.className = 'id';
    id.textContent = 'string ' + stringId;
    t.append(id);
  }
  t.style.left = (x + 14) + 'px';
  t.style.top = (y + 18) + 'px';
  t.hidden = false;
}

function hideTooltip() { document.getElementById('tooltip').hidden = true; }

// ---- sounds --------------------------------------------------------------------------

let click = null;   // PlaySoundA: a new click cuts off the one before
let audio = null;   // the Web Audio context of the looping sounds
const buffers = new Map();   // url -> Promise of its AudioBuffer

function soundOn() { return document.getElementById('sound-on').checked; }

function playOnce(url, shared) {
  page.played.push(url);
  if (page.played.length > 100) page.played.shift();
  if (!soundOn()) return;
  let a;
  if (shared) {
    if (!click) click = new Audio();
    click.pause();
    click.src = url;
    a = click;
  } else {
    a = new Audio(url);
  }
  a.play().catch(() => blocked(true));
}

// A looping sound is one decoded buffer played round without a gap.
function startLoop(url) {
  const loop = { paused: true, source: null };
  page.loops.set(url, loop);
  if (!audio) audio = new AudioContext();
  if (!buffers.has(url)) {
    buffers.set(url, fetch(url).then((r) => r.arrayBuffer()).then((b) => audio.decodeAudioData(b)));
  }
  buffers.get(url).then((buffer) => {
    if (page.loops.get(url) !== loop) return;
    const source = audio.createBufferSource();
    source.buffer = buffer;
    source.loop = true;
    source.connect(audio.destination);
    source.start();
    loop.source = source;
    loop.paused = false;
    applySoundSwitch();
  }).catch(() => { page.loops.delete(url); });
}

function stopLoop(url) {
  const loop = page.loops.get(url);
  if (!loop) return;
  if (loop.source) loop.source.stop();
  loop.paused = true;
  page.loops.delete(url);
}

function applySoundSwitch() {
  if (!audio) return;
  if (soundOn()) audio.resume().then(() => blocked(audio.state !== 'running')).catch(() => blocked(true));
  else audio.suspend();
}

// The loops the panel has playing now, whatever the page missed.
function matchLoops(looping) {
  for (const url of looping) if (url && !page.loops.has(url)) startLoop(url);
  for (const url of [...page.loops.keys()]) if (!looping.includes(url)) stopLoop(url);
  document.getElementById('looping').textContent =
    looping.length ? looping.map((u) => u.replace('/sound/', '')).join(', ') : 'none';
}

function blocked(yes) {
  page.soundBlocked = yes;
  document.getElementById('sound-blocked').hidden = !yes;
}

function unlockSound() { if (soundOn()) applySoundSwitch(); }

// Which sounds a page plays: clicks, FSSound slots and one-shot DirectSound plays.
function sounded(s) {
  if (s.failed || !s.url) return;
  if (s.api === 'PlaySoundA') playOnce(s.url, true);
  else if (s.api === 'FSSound' && s.op === 'play') playOnce(s.url, false);
  else if (s.api === 'DirectSound' && s.op === 'play' && !s.looping) playOnce(s.url, false);
}

// ---- the side panel --------------------------------------------------------------------

function shownValue(input, value) { return Math.round(value * input.shown_per_unit); }

function buildSide(layout) {
  const inputs = document.getElementById('inputs');
  for (const input of layout.inputs) {
    const row = document.createElement('div');
    row.className = 'input';
    const label = document.createElement('label');
    label.textContent = input.label;
    label.title = `token ${input.token}: ${input.meaning}` +
      (input.shown_unit !== input.unit ? ` (shown in ${input.shown_unit})` : '');
    const control = document.createElement('input');
    control.id = 'input-' + input.name;
    const out = document.createElement('output');
    if (input.switch) {
      control.type = 'checkbox';
      control.addEventListener('change', () => send(`/api/input?name=${input.name}&value=${control.checked ? 1 : 0}`));
    } else {
      // The slider works in the shown unit; the panel gets the token's own.
      control.type = 'range';
      control.min = Math.ceil(input.min * input.shown_per_unit);
      control.max = Math.floor(input.max * input.shown_per_unit);
      control.step = control.max - control.min > 1000 ? 10 : 1;
      control.addEventListener('input', () => { out.textContent = control.value + ' ' + input.shown_unit; });
      control.addEventListener('change', () => {
        const value = Math.min(input.max, Math.max(input.min, control.value / input.shown_per_unit));
        send(`/api/input?name=${input.name}&value=${value}`);
      });
    }
    label.htmlFor = control.id;
    row.append(label, control, out);
    inputs.append(row);
  }
  const failures = document.getElementById('failures');
  for (const f of layout.failures) {
    const label = document.createElement('label');
    label.className = 'failure';
    label.title = `simulator failure ${f.number}: ${f.meaning}` +
      (f.gauges.length ? '; shown on ' + f.gauges.join(', ') : '; no gauge shows it');
    const box = document.createElement('input');
    box.type = 'checkbox';
    box.id = 'failure-' + f.number;
    box.addEventListener('change', () => send(`/api/failure?number=${f.number}&active=${box.checked ? 1 : 0}`));
    label.append(box, ' ' + f.name);
    failures.append(label);
  }
}

function showInputs(status) {
  for (const input of page.layout.inputs) {
    const control = document.getElementById('input-' + input.name);
    const value = status.inputs[input.name];
    if (document.activeElement === control) continue;
    if (input.switch) control.checked = value !== 0;
    else {
      control.value = shownValue(input, value);
      control.nextSibling.textContent = shownValue(input, value) + ' ' + input.shown_unit;
    }
  }
  for (const f of page.layout.failures) document.getElementById('failure-' + f.number).checked = status.failures.includes(f.number);
  document.getElementById('power-instruments').textContent = status.power.instruments ? 'on' : 'off';
  document.getElementById('power-radios').textContent = status.power.radios ? 'on' : 'off';
}

// A log that folds repeats ("left power lever = 0 ×40") and keeps its last lines.
function logLine(list, key, text, title) {
  const last = list.lastElementChild;
  if (last && last.dataset.key === key) {
    last.dataset.count = Number(last.dataset.count) + 1;
    last.textContent = `${text} ×${last.dataset.count}`;
  } else {
    const li = document.createElement('li');
    li.dataset.key = key;
    li.dataset.count = 1;
    li.textContent = text;
    if (title) li.title = title;
    list.append(li);
    while (list.childElementCount > 80) list.firstElementChild.remove();
  }
  list.scrollTop = list.scrollHeight;
}

function showRecords(status, play) {
  const events = document.getElementById('events');
  for (const e of status.events) {
    const number = parseInt(e.id, 16);
    logLine(events, e.id + '=' + e.value, `${e.meaning}: ${e.value}`,
      `key event ${e.id} = ${number}, value ${e.value}, update ${e.update}`);
  }
  const sounds = document.getElementById('sounds');
  for (const s of status.sounds) {
    const what = s.api === 'PlaySoundA' ? 'click' : `${s.api} ${s.op}${s.looping ? ' looping' : ''}`;
    logLine(sounds, what + s.file, `${what} ${s.file}${s.failed ? ' (failed)' : ''}${s.url ? '' : ' (no such file)'}`);
    if (play) sounded(s);
  }
  if (status.messages.length) document.getElementById('messages-section').hidden = false;
  for (const m of status.messages) logLine(document.getElementById('messages'), String(m.seq), `${m.caption}: ${m.text}`);
}

function showTime(status) {
  const now = performance.now();
  page.arrivals.push(now);
  while (page.arrivals.length && now - page.arrivals[0] > 2000) page.arrivals.shift();
  page.rate = page.arrivals.length > 1 ? (page.arrivals.length - 1) * 1000 / (now - page.arrivals[0]) : 0;
  document.getElementById('update').textContent =
    `update ${status.update} · ${page.rate.toFixed(1)} pictures/s` + (status.paused ? ' · paused' : '');
  const pauseButton = document.getElementById('pause');
  pauseButton.textContent = status.paused ? 'Run' : 'Pause';
  document.getElementById('step').disabled = !status.paused;
  for (const r of document.querySelectorAll('input[name="speed"]')) r.checked = Number(r.value) === status.speed;
  const record = document.getElementById('record');
  record.textContent = status.recording ? 'Stop recording' : 'Record';
  record.classList.toggle('on', status.recording);
}

// ---- the stream -------------------------------------------------------------------------

function listen() {
  const c = document.getElementById('connection');
  const stream = new EventSource('/api/stream?token=' + encodeURIComponent(page.token));
  let first = true;
  stream.onmessage = (m) => {
    const message = JSON.parse(m.data);
    page.messages++;
    c.textContent = 'live';
    c.className = 'good';
    drawPictures(message.pictures);
    const status = message.status;
    page.status = status;
    showTime(status);
    showInputs(status);
    // What happened before the page opened is listed, not played.
    showRecords(status, !first);
    matchLoops(status.looping);
    first = false;
  };
  stream.onerror = () => {
    c.textContent = 'no answer from panelhost';
    c.className = 'bad';
    first = true;   // a new stream lists its history again
  };
}

function wireTime() {
  document.getElementById('reset').addEventListener('click', () => {
    for (const list of document.querySelectorAll('.log')) list.replaceChildren();
    send('/api/reset');
  });
  document.getElementById('pause').addEventListener('click', () =>
    send(`/api/pause?paused=${page.status && page.status.paused ? 0 : 1}`));
  document.getElementById('step').addEventListener('click', () => send('/api/step'));
  for (const r of document.querySelectorAll('input[name="speed"]')) {
    r.addEventListener('change', () => send(`/api/speed?speed=${r.value}`));
  }
  document.getElementById('record').addEventListener('click', async () => {
    const recording = page.status && page.status.recording;
    if (!recording) {
      for (const list of document.querySelectorAll('.log')) list.replaceChildren();
      await send('/api/record?on=1');
      return;
    }
    // A flight the server could not save comes back with why, and its text.
    const flight = await send('/api/record?on=0', true);
    if (!flight || flight.text === undefined) return;
    page.lastFlight = flight;
    // Offered for download; the server keeps its own copy in the working folder.
    const link = document.getElementById('flight');
    const name = flight.script.split('/').pop();
    if (link.href) URL.revokeObjectURL(link.href);
    link.href = URL.createObjectURL(new Blob([flight.text], { type: 'text/x-lua' }));
    link.download = name;
    link.textContent = flight.error ? `Not saved: download ${name}` : `Download ${name}`;
    link.title = flight.error ? `${flight.error} (the server tries again at the next stop and when it ends)` :
      `${flight.actions} actions; also saved as ${flight.script}`;
    link.classList.toggle('bad', !!flight.error);
    link.hidden = false;
  });
}

async function start() {
  for (;;) {
    try {
      page.layout = await getJson('/api/layout');
      break;
    } catch (e) {
      await pause(1000);
    }
  }
  buildWindows(page.layout);
  buildSide(page.layout);
  wireTime();
  document.getElementById('sound-on').addEventListener('change', () => {
    if (!audio && soundOn()) return;
    applySoundSwitch();
  });
  document.addEventListener('pointerdown', unlockSound);
  listen();
}

start();
