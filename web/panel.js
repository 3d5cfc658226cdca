// The panel page: the windows as panelhost draws them, refreshed live; the
// mouse passed on to the gauge under the pointer; tooltips, cursors, sounds
// and a side panel of the aircraft model's inputs and of what the modules do.
'use strict';

const cursorClass = { '-1': 'cursor-none', 1: 'cursor-up', 2: 'cursor-down', 5: 'cursor-hand' };
const refreshPause = 60;       // ms between the end of one picture and the next request
const statusPause = 200;       // ms between status polls
const holdBeat = 500;          // ms between "still held" words while the button is down

const page = {
  layout: null,
  seen: { events: 0, sounds: 0, messages: 0 },
  loops: new Map(),            // url -> Audio looping now
  played: [],                  // urls played once, latest last (for a test to read)
  pictures: 0,                 // window pictures shown
  soundBlocked: false,
  down: null,                  // {window} while the button is held
};
window.panelPage = page;

// ---- requests: mouse actions in the order they were made ------------------------------

let chain = Promise.resolve();
function send(path) {
  const next = chain.then(() => fetch(path, { method: 'POST' })).then((r) => r.ok ? r.json() : null).catch(() => null);
  chain = next;
  return next;
}

async function getJson(path) {
  const r = await fetch(path);
  if (!r.ok) throw new Error(path + ': ' + r.status);
  return r.json();
}

// ---- the windows ---------------------------------------------------------------------

// The window picture's pixel under the pointer. The picture's size comes from
// the layout, not from the image, which has none while its next one loads.
function pictureX(img, event) {
  const r = img.getBoundingClientRect();
  return {
    x: Math.floor((event.clientX - r.left) * img.dataset.pixelsW / r.width),
    y: Math.floor((event.clientY - r.top) * img.dataset.pixelsH / r.height),
  };
}

function inside(img, p) {
  return p.x >= 0 && p.y >= 0 && p.x < img.dataset.pixelsW && p.y < img.dataset.pixelsH;
}

function buildWindows(layout) {
  const main = document.getElementById('windows');
  for (const w of layout.windows) {
    const figure = document.createElement('figure');
    const caption = document.createElement('figcaption');
    caption.textContent = w.title;
    const img = document.createElement('img');
    img.width = w.width;
    img.height = w.height;
    img.alt = w.title;
    img.dataset.window = w.index;
    img.dataset.pixelsW = w.width;
    img.dataset.pixelsH = w.height;
    img.className = 'cursor-none';
    figure.append(caption, img);
    main.append(figure);
    wireMouse(img, w.index);
    refresh(img, w.index);
  }
}

// Each window asks for its next picture once the last one is shown.
async function refresh(img, index) {
  let frame = 0;
  for (;;) {
    try {
      const r = await fetch(`/api/window.png?window=${index}&frame=${frame++}`);
      if (!r.ok) throw new Error(String(r.status));
      const url = URL.createObjectURL(await r.blob());
      // Decoded first, so that the page never shows a window half drawn.
      const next = new Image();
      next.src = url;
      await next.decode().catch(() => {});
      const old = img.src;
      img.src = url;
      if (old.startsWith('blob:')) setTimeout(() => URL.revokeObjectURL(old), 1000);
      page.pictures++;
      await pause(refreshPause);
    } catch (e) {
      await pause(1000);
    }
  }
}

function pause(ms) { return new Promise((resolve) => setTimeout(resolve, ms)); }

function wireMouse(img, index) {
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

  img.addEventListener('pointerdown', (e) => {
    if (e.button !== 0) return;
    e.preventDefault();
    unlockSound();
    const p = pictureX(img, e);
    if (!inside(img, p)) return;
    img.setPointerCapture(e.pointerId);
    page.down = { window: index };
    hideTooltip();
    send(`/api/press?window=${index}&x=${p.x}&y=${p.y}`);
    beat = setInterval(() => send('/api/hold'), holdBeat);
  });

  img.addEventListener('pointermove', (e) => {
    const p = pictureX(img, e);
    if (page.down && page.down.window === index) {
      // Drags go to the pressed gauge wherever the pointer is.
      dragPending = p;
      flushDrag();
      return;
    }
    if (!inside(img, p)) return;
    // Hover: at most one question in 80 ms, and the last position wins.
    clearTimeout(hoverTimer);
    const ask = async () => {
      hoverAt = Date.now();
      try {
        const a = await getJson(`/api/hover?window=${index}&x=${p.x}&y=${p.y}`);
        img.className = cursorClass[a.cursor] || 'cursor-none';
        if (a.tooltip) showTooltip(a.tooltip, e.clientX, e.clientY); else hideTooltip();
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
    if (img.hasPointerCapture(e.pointerId)) img.releasePointerCapture(e.pointerId);
  };
  img.addEventListener('pointerup', up);
  img.addEventListener('pointercancel', up);
  img.addEventListener('pointerleave', () => { if (!page.down) hideTooltip(); });
  img.addEventListener('contextmenu', (e) => e.preventDefault());
}

function showTooltip(text, x, y) {
  const t = document.getElementById('tooltip');
  t.textContent = text;
  t.style.left = (x + 14) + 'px';
  t.style.top = (y + 18) + 'px';
  t.hidden = false;
}

function hideTooltip() { document.getElementById('tooltip').hidden = true; }

// ---- sounds --------------------------------------------------------------------------

let click = null;   // PlaySoundA: a new click cuts off the one before

function soundOn() { return document.getElementById('sound-on').checked; }

function playOnce(url, shared) {
  page.played.push(url);
  if (page.played.length > 100) page.played.shift();
  if (!soundOn()) return;
  let audio;
  if (shared) {
    if (!click) click = new Audio();
    click.pause();
    click.src = url;
    audio = click;
  } else {
    audio = new Audio(url);
  }
  audio.play().catch(() => blocked(true));
}

function startLoop(url) {
  const audio = new Audio(url);
  audio.loop = true;
  page.loops.set(url, audio);
  if (soundOn()) audio.play().then(() => blocked(false)).catch(() => blocked(true));
}

function stopLoop(url) {
  const audio = page.loops.get(url);
  if (audio) { audio.pause(); page.loops.delete(url); }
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

function unlockSound() {
  if (!soundOn()) return;
  for (const audio of page.loops.values()) if (audio.paused) audio.play().then(() => blocked(false)).catch(() => {});
}

// Which sounds a page plays: clicks, FSSound slots and one-shot DirectSound plays.
function sounded(s) {
  if (s.failed || !s.url) return;
  if (s.api === 'PlaySoundA') playOnce(s.url, true);
  else if (s.api === 'FSSound' && s.op === 'play') playOnce(s.url, false);
  else if (s.api === 'DirectSound' && s.op === 'play' && !s.looping) playOnce(s.url, false);
}

// ---- the side panel --------------------------------------------------------------------

function buildSide(layout) {
  const inputs = document.getElementById('inputs');
  for (const input of layout.inputs) {
    const row = document.createElement('div');
    row.className = 'input';
    const label = document.createElement('label');
    label.textContent = input.label;
    label.title = 'token ' + input.token;
    const control = document.createElement('input');
    control.id = 'input-' + input.name;
    const out = document.createElement('output');
    if (input.switch) {
      control.type = 'checkbox';
      control.addEventListener('change', () => send(`/api/input?name=${input.name}&value=${control.checked ? 1 : 0}`));
    } else {
      control.type = 'range';
      control.min = input.min;
      control.max = input.max;
      control.step = input.max - input.min > 1000 ? 10 : 1;
      control.addEventListener('input', () => { out.textContent = control.value + ' ' + input.unit; });
      control.addEventListener('change', () => send(`/api/input?name=${input.name}&value=${control.value}`));
    }
    label.htmlFor = control.id;
    row.append(label, control, out);
    inputs.append(row);
  }
  const failures = document.getElementById('failures');
  for (const f of layout.failures) {
    const label = document.createElement('label');
    label.className = 'failure';
    label.title = f.gauges.length ? 'shown on ' + f.gauges.join(', ') : 'no gauge shows it';
    const box = document.createElement('input');
    box.type = 'checkbox';
    box.id = 'failure-' + f.number;
    box.addEventListener('change', () => send(`/api/failure?number=${f.number}&active=${box.checked ? 1 : 0}`));
    label.append(box, ' ' + f.number);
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
      control.value = value;
      control.nextSibling.textContent = (Math.round(value * 10) / 10) + ' ' + input.unit;
    }
  }
  for (const f of page.layout.failures) document.getElementById('failure-' + f.number).checked = status.failures.includes(f.number);
  document.getElementById('power-instruments').textContent = status.power.instruments ? 'on' : 'off';
  document.getElementById('power-radios').textContent = status.power.radios ? 'on' : 'off';
}

// A log that folds repeats ("0x1018B = 0 ×40") and keeps its last lines.
function logLine(list, key, text) {
  const last = list.lastElementChild;
  if (last && last.dataset.key === key) {
    last.dataset.count = Number(last.dataset.count) + 1;
    last.textContent = `${text} ×${last.dataset.count}`;
  } else {
    const li = document.createElement('li');
    li.dataset.key = key;
    li.dataset.count = 1;
    li.textContent = text;
    list.append(li);
    while (list.childElementCount > 80) list.firstElementChild.remove();
  }
  list.scrollTop = list.scrollHeight;
}

function showRecords(status, play) {
  const events = document.getElementById('events');
  for (const e of status.events) {
    logLine(events, e.id + '=' + e.value, `${e.id} = ${e.value}  (update ${e.update})`);
    page.seen.events = e.seq;
  }
  const sounds = document.getElementById('sounds');
  for (const s of status.sounds) {
    const what = s.api === 'PlaySoundA' ? 'click' : `${s.api} ${s.op}${s.looping ? ' looping' : ''}`;
    logLine(sounds, what + s.file, `${what} ${s.file}${s.failed ? ' (failed)' : ''}${s.url ? '' : ' (no such file)'}`);
    if (play) sounded(s);
    page.seen.sounds = s.seq;
  }
  if (status.messages.length) document.getElementById('messages-section').hidden = false;
  for (const m of status.messages) {
    logLine(document.getElementById('messages'), String(m.seq), `${m.caption}: ${m.text}`);
    page.seen.messages = m.seq;
  }
}

async function poll() {
  let first = true;
  for (;;) {
    const c = document.getElementById('connection');
    try {
      const s = page.seen;
      const status = await getJson(`/api/status?events=${s.events}&sounds=${s.sounds}&messages=${s.messages}`);
      document.getElementById('update').textContent = 'update ' + status.update;
      c.textContent = 'live';
      c.className = 'good';
      showInputs(status);
      // What happened before the page opened is listed, not played.
      showRecords(status, !first);
      matchLoops(status.looping);
      first = false;
    } catch (e) {
      c.textContent = 'no answer from panelhost';
      c.className = 'bad';
    }
    await pause(statusPause);
  }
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
  document.getElementById('sound-on').addEventListener('change', () => {
    for (const audio of page.loops.values()) soundOn() ? audio.play().catch(() => blocked(true)) : audio.pause();
  });
  document.addEventListener('pointerdown', unlockSound);
  poll();
}

start();
