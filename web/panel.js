// A pilot's page: the panel's windows as panelhost draws them, kept up to
// date by one stream of server-sent events that carries, for every update,
// only the pictures that changed; the mouse or a finger passed on to the
// gauge under it; tooltips, cursors and sounds. `?window=TITLE` shows that
// one window alone, as large as the screen allows. The pictures are asked
// for at the page's own device pixels and asked for again when that changes.
// What only an instructor needs (failures, the aircraft's state, time,
// recordings) is on the instructor's page.
'use strict';

const cursorClass = { '-1': 'cursor-none', 1: 'cursor-up', 2: 'cursor-down', 5: 'cursor-hand' };
const holdBeat = 500;          // ms between "still held" words while the button is down
const gap = 10;                // picture pixels between windows
const captionHeight = 14;      // picture pixels above each window for its title
const scaleStep = 0.25;        // pictures are asked for at multiples of this
const minScale = 0.25, maxScale = 4;   // picture pixels per panel unit the server draws

const page = {
  layout: null,
  single: new URLSearchParams(location.search).get('window'),   // a window page's window title
  shown: [],                   // the windows this page shows
  sound: null,
  pictures: 0,                 // pictures drawn
  messages: 0,                 // stream messages received
  gaugePictures: {},           // gauge index -> pictures drawn of it
  arrivals: [],                // times of the last messages (for the rate)
  rate: 0,                     // messages a second received lately
  fit: 1,                      // CSS pixels per layout pixel
  scale: 0,                    // picture pixels per panel unit asked of the stream
  pixelRatio: window.devicePixelRatio,
  down: null,                  // {window, pointerId} while a button or finger is down
  status: null,
  stream: null,
  streams: 0,                  // streams opened (a new one per scale and after a loss)
  wholeAt: {},                 // window index -> the picture size of its last whole picture
};
window.panelPage = page;

// ---- the windows: laid out once, fitted to the screen -----------------------------------

// Each window at the lowest place it fits, left first, within `width`
// layout pixels: the panel's windows fill a compact block.
function arrange(windows, width) {
  const placed = [];
  for (const w of windows) {
    const xs = [0, ...placed.map((p) => p.x + p.width + gap)].filter((x) => x + w.width <= width);
    let best = null;
    for (const x of xs) {
      const y = Math.max(0, ...placed.filter((p) => p.x < x + w.width && x < p.x + p.width)
        .map((p) => p.y + p.height + gap + captionHeight));
      if (!best || y < best.y || (y === best.y && x < best.x)) best = { x, y };
    }
    placed.push({ index: w.index, x: best.x, y: best.y, width: w.width, height: w.height });
  }
  return { placed, width: Math.max(...placed.map((p) => p.x + p.width)), height: Math.max(...placed.map((p) => p.y + p.height)) };
}

function buildWindows(windows) {
  const main = document.getElementById('windows');
  for (const w of windows) {
    const figure = document.createElement('figure');
    figure.dataset.window = w.index;
    const caption = document.createElement('figcaption');
    caption.textContent = w.title;
    const canvas = document.createElement('canvas');
    canvas.width = w.width;
    canvas.height = w.height;
    canvas.dataset.window = w.index;
    canvas.dataset.pixelsW = w.width;    // the pointer's pixels: the layout's
    canvas.dataset.pixelsH = w.height;
    canvas.className = 'cursor-none';
    canvas.setAttribute('aria-label', w.title);
    figure.append(caption, canvas);
    main.append(figure);
    wirePointer(canvas, w.index);
  }
  fit();
  let resized = null;
  const refit = () => {
    fit();
    // Sharp again at the new size once the resizing settles.
    clearTimeout(resized);
    resized = setTimeout(askForScale, 150);
  };
  window.addEventListener('resize', refit);
  // Moved to a screen of other pixels (or zoomed): no resize comes.
  const watchPixelRatio = () => {
    matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`).addEventListener('change', () => {
      refit();
      watchPixelRatio();
    }, { once: true });
  };
  watchPixelRatio();
}

function place(figure, x, y, width, height) {
  figure.style.left = Math.round(x) + 'px';
  figure.style.top = Math.round(y) + 'px';
  const canvas = figure.querySelector('canvas');
  canvas.style.width = Math.round(width) + 'px';
  canvas.style.height = Math.round(height) + 'px';
}

// The arrangement and size that show the windows largest on the screen.
function fit() {
  const header = document.querySelector('header').getBoundingClientRect().height;
  const main = document.getElementById('windows');
  if (page.single) {
    const w = page.shown[0];
    const width = document.documentElement.clientWidth;
    const height = window.innerHeight - header;
    const f = Math.max(0.1, Math.min(width / w.width, height / w.height));
    page.fit = f;
    main.style.width = width + 'px';
    main.style.height = height + 'px';
    place(main.querySelector('figure'), (width - w.width * f) / 2, (height - w.height * f) / 2, w.width * f, w.height * f);
    return;
  }
  const windows = page.shown;
  const widest = Math.max(...windows.map((w) => w.width));
  const nav = document.getElementById('screens').getBoundingClientRect().height;
  const width = document.documentElement.clientWidth - 24;
  const height = window.innerHeight - header - nav - 16 - 16;
  let best = null;
  for (const stretch of [1, 1.25, 1.5, 1.75, 2, 2.5, 3]) {
    const a = arrange(windows, Math.round(widest * stretch));
    const f = Math.min(width / a.width, height / (a.height + captionHeight));
    if (!best || f > best.f) best = { a, f };
  }
  const a = best.a;
  const f = Math.max(0.2, best.f);
  page.arrangement = a;
  page.fit = f;
  main.style.width = Math.floor(a.width * f) + 'px';
  main.style.height = Math.ceil((a.height + captionHeight) * f) + 'px';
  for (const p of a.placed) {
    place(main.querySelector(`figure[data-window="${p.index}"]`), p.x * f, (p.y + captionHeight) * f,
          p.width * f, p.height * f);
  }
}

// The picture scale that gives one picture pixel per device pixel: the
// page's fit times devicePixelRatio, in the server's steps.
function wantedScale() {
  const exact = page.layout.scale * page.fit * (window.devicePixelRatio || 1);
  const stepped = Math.ceil(exact / scaleStep - 1e-6) * scaleStep;
  return Math.min(maxScale, Math.max(minScale, stepped));
}

function askForScale() {
  if (wantedScale() !== page.scale) listen();
}

// The layout pixel under the pointer, from the canvas's size on the page.
function pictureX(canvas, event) {
  const r = canvas.getBoundingClientRect();
  return {
    x: Math.floor((event.clientX - r.left) * canvas.dataset.pixelsW / r.width),
    y: Math.floor((event.clientY - r.top) * canvas.dataset.pixelsH / r.height),
  };
}

function inside(canvas, p) {
  return p.x >= 0 && p.y >= 0 && p.x < canvas.dataset.pixelsW && p.y < canvas.dataset.pixelsH;
}

// Pictures are drawn in the order they came, each decoded first, so that a
// window never shows a picture older than one before it. A whole window
// sets its canvas's size: the stream's scale.
let drawing = Promise.resolve();
function drawPictures(pictures, stream) {
  const decoded = pictures.map((p) => {
    const bytes = Uint8Array.from(atob(p.png), (c) => c.charCodeAt(0));
    return createImageBitmap(new Blob([bytes], { type: 'image/png' })).then((b) => [p, b], () => [p, null]);
  });
  drawing = drawing.then(() => Promise.all(decoded)).then((list) => {
    for (const [p, bitmap] of list) {
      if (!bitmap) continue;
      const canvas = document.querySelector(`canvas[data-window="${p.window}"]`);
      if (canvas && stream === page.streams) {
        if (p.gauge < 0 && p.x === 0 && p.y === 0 && (canvas.width !== bitmap.width || canvas.height !== bitmap.height)) {
          canvas.width = bitmap.width;
          canvas.height = bitmap.height;
        }
        if (p.gauge < 0) page.wholeAt[p.window] = [bitmap.width, bitmap.height];
        canvas.getContext('2d').drawImage(bitmap, p.x, p.y);
        page.pictures++;
        if (p.gauge >= 0) page.gaugePictures[p.gauge] = (page.gaugePictures[p.gauge] || 0) + 1;
      }
      bitmap.close();
    }
  });
  return drawing;
}

// A mouse or a finger: press, hold, drag and release go to the gauge under
// it. While one is down every other pointer (a second finger) is ignored.
function wirePointer(canvas, index) {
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
  const ours = (e) => page.down && page.down.window === index && page.down.pointerId === e.pointerId;

  canvas.addEventListener('pointerdown', (e) => {
    e.preventDefault();
    if (e.button !== 0 || page.down) return;
    const p = pictureX(canvas, e);
    if (!inside(canvas, p)) return;
    canvas.setPointerCapture(e.pointerId);
    page.down = { window: index, pointerId: e.pointerId };
    document.body.classList.add('dragging');
    hideTooltip();
    send(`/api/press?window=${index}&x=${p.x}&y=${p.y}`);
    beat = setInterval(() => send('/api/hold'), holdBeat);
  });

  canvas.addEventListener('pointermove', (e) => {
    if (page.down) {
      // Drags go to the pressed gauge wherever the pointer is.
      if (!ours(e)) return;
      e.preventDefault();
      dragPending = pictureX(canvas, e);
      flushDrag();
      return;
    }
    if (e.pointerType !== 'mouse') return;
    const p = pictureX(canvas, e);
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
    if (!ours(e)) return;
    clearInterval(beat);
    page.down = null;
    document.body.classList.remove('dragging');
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
  // Touch's own gestures (scrolling, a double-tap zoom, a long-press menu) never start on a gauge.
  canvas.addEventListener('touchstart', (e) => e.preventDefault(), { passive: false });
  canvas.addEventListener('touchmove', (e) => e.preventDefault(), { passive: false });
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

// ---- the stream -------------------------------------------------------------------------

function showTime(status) {
  const now = performance.now();
  page.arrivals.push(now);
  while (page.arrivals.length && now - page.arrivals[0] > 2000) page.arrivals.shift();
  page.rate = page.arrivals.length > 1 ? (page.arrivals.length - 1) * 1000 / (now - page.arrivals[0]) : 0;
  document.getElementById('update').textContent = `update ${status.update} · ${page.rate.toFixed(1)} pictures/s`;
  document.getElementById('paused').hidden = !status.paused;
}

// One stream at the scale the page needs now; a new one replaces it. A lost
// stream is said at once and sought again until a server answers.
function listen() {
  if (page.stream) page.stream.close();
  page.scale = wantedScale();
  const number = ++page.streams;
  const c = document.getElementById('connection');
  // A window page asks for its one window's pictures alone.
  const only = page.single ? `&window=${page.shown[0].index}` : '';
  const stream = new EventSource(`/api/stream?token=${encodeURIComponent(connection.token)}&scale=${page.scale}${only}`);
  page.stream = stream;
  let first = true;
  stream.onmessage = (m) => {
    if (number !== page.streams) return;
    const message = JSON.parse(m.data);
    page.messages++;
    // A change of devicePixelRatio that came without an event.
    if (window.devicePixelRatio !== page.pixelRatio) {
      page.pixelRatio = window.devicePixelRatio;
      if (!first) { fit(); askForScale(); }
    }
    showConnection(c, true, 'live');
    drawPictures(message.pictures, number);
    const status = message.status;
    page.status = status;
    showTime(status);
    // What sounded before the page opened is not played.
    if (!first) for (const s of status.sounds) page.sound.sounded(s);
    page.sound.matchLoops(status.looping);
    first = false;
  };
  stream.onerror = async () => {
    if (number !== page.streams) return;
    showConnection(c, false, 'lost: looking for panelhost…');
    stream.close();
    await findServerAgain();
    if (number === page.streams) listen();
  };
}

// ---- the page ---------------------------------------------------------------------------

function windowLinks(windows) {
  const links = document.getElementById('window-links');
  for (const w of windows) {
    const a = document.createElement('a');
    a.href = '?window=' + encodeURIComponent(w.title);
    a.target = '_blank';
    a.textContent = w.title;
    a.title = `the ${w.title} window alone, to put on another screen`;
    links.append(a);
  }
}

function wireFullScreen() {
  const button = document.getElementById('fullscreen');
  if (!document.documentElement.requestFullscreen) return;
  button.hidden = false;
  button.addEventListener('click', () => {
    if (document.fullscreenElement) document.exitFullscreen();
    else document.documentElement.requestFullscreen().catch(() => {});
  });
  document.addEventListener('fullscreenchange', () => {
    button.textContent = document.fullscreenElement ? 'leave full screen' : 'full screen';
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
  page.sound = new PanelSound('pilot', true);
  wireSoundButton(document.getElementById('sound'), page.sound);
  // For a test to read, as before the sound had its own file.
  page.loops = page.sound.loops;
  page.played = page.sound.played;
  if (page.single) {
    page.shown = page.layout.windows.filter((w) => w.title === page.single);
    document.title = page.single + ' \u2013 twin-turboprop panel';
    if (!page.shown.length) {
      const note = document.getElementById('no-window');
      note.textContent = `No window of this panel is titled \u201C${page.single}\u201D. Its windows: `;
      for (const w of page.layout.windows) {
        const a = document.createElement('a');
        a.href = '?window=' + encodeURIComponent(w.title);
        a.textContent = w.title;
        note.append(a, ' ');
      }
      note.hidden = false;
      return;
    }
    document.body.classList.add('single');
    wireFullScreen();
  } else {
    page.shown = page.layout.windows;
    windowLinks(page.shown);
    document.getElementById('screens').hidden = false;
  }
  buildWindows(page.shown);
  listen();
}

start();
