// The instructor's page: what a pilot should not see or need while flying.
// The simulator's failures and the engines' by name, the aircraft model's
// inputs (airspeed, altitude, heading, battery), the map, time (pause, step,
// speed, reset), recording flights and downloading them, and the logs of
// what the modules did. It reads the panel's state a few times a second and
// is silent unless its sound is turned on.
'use strict';

const pollPause = 250;                                   // ms between status reads
const engineInputs = ['left_engine', 'right_engine'];    // switches shown as engine failures

const page = {
  layout: null,
  status: null,
  sound: new PanelSound('instructor', false),
  after: { events: 0, sounds: 0, messages: 0 },   // the last records read
  polls: 0,
  lastFlight: null,            // the last recorded flight: {text, script, trace, actions}
};
window.instructorPage = page;

function shownValue(input, value) { return Math.round(value * input.shown_per_unit); }

function checkbox(id, text, title, onChange) {
  const label = document.createElement('label');
  label.className = 'failure';
  label.title = title;
  const box = document.createElement('input');
  box.type = 'checkbox';
  box.id = id;
  box.addEventListener('change', () => onChange(box.checked));
  label.append(box, ' ' + text);
  return label;
}

function buildControls(layout) {
  const inputs = document.getElementById('inputs');
  const engines = document.getElementById('engine-failures');
  for (const input of layout.inputs) {
    if (engineInputs.includes(input.name)) {
      // "Left engine serviceable" off is the left engine failed.
      const name = input.label.replace(/ serviceable$/, '');
      engines.append(checkbox('engine-failure-' + input.name, name + ' failure',
        `token ${input.token}: ${input.meaning} (checked: 0)`,
        (failed) => send(`/api/input?name=${input.name}&value=${failed ? 0 : 1}`)));
      continue;
    }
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
    failures.append(checkbox('failure-' + f.number, f.name,
      `simulator failure ${f.number}: ${f.meaning}` +
        (f.gauges.length ? '; shown on ' + f.gauges.join(', ') : '; no gauge shows it'),
      (active) => send(`/api/failure?number=${f.number}&active=${active ? 1 : 0}`)));
  }
}

function showInputs(status) {
  for (const input of page.layout.inputs) {
    const value = status.inputs[input.name];
    if (engineInputs.includes(input.name)) {
      document.getElementById('engine-failure-' + input.name).checked = value === 0;
      continue;
    }
    const control = document.getElementById('input-' + input.name);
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
    page.after.events = Math.max(page.after.events, e.seq);
  }
  const sounds = document.getElementById('sounds');
  for (const s of status.sounds) {
    const what = s.api === 'PlaySoundA' ? 'click' : `${s.api} ${s.op}${s.looping ? ' looping' : ''}`;
    logLine(sounds, what + s.file, `${what} ${s.file}${s.failed ? ' (failed)' : ''}${s.url ? '' : ' (no such file)'}`);
    if (play) page.sound.sounded(s);
    page.after.sounds = Math.max(page.after.sounds, s.seq);
  }
  if (status.messages.length) document.getElementById('messages-section').hidden = false;
  for (const m of status.messages) {
    logLine(document.getElementById('messages'), String(m.seq), `${m.caption}: ${m.text}`);
    page.after.messages = Math.max(page.after.messages, m.seq);
  }
  page.sound.matchLoops(status.looping);
  document.getElementById('looping').textContent =
    status.looping.length ? status.looping.map((u) => u.replace('/sound/', '')).join(', ') : 'none';
}

function showTime(status) {
  document.getElementById('update').textContent = `update ${status.update}` + (status.paused ? ' · paused' : '');
  document.getElementById('pause').textContent = status.paused ? 'Run' : 'Pause';
  document.getElementById('step').disabled = !status.paused;
  for (const r of document.querySelectorAll('input[name="speed"]')) r.checked = Number(r.value) === status.speed;
  const record = document.getElementById('record');
  record.textContent = status.recording ? 'Stop recording' : 'Record (restarts the flight)';
  record.classList.toggle('on', status.recording);
}

async function showRecordings() {
  let list;
  try {
    list = (await getJson('/api/recordings')).recordings;
  } catch (e) {
    return;
  }
  const ol = document.getElementById('recordings');
  ol.replaceChildren();
  for (const r of list) {
    const li = document.createElement('li');
    const a = document.createElement('a');
    a.href = '/recordings/' + encodeURIComponent(r.name);
    a.download = r.name;
    a.textContent = r.name;
    li.append(a, ` (${Math.max(1, Math.round(r.bytes / 1024))} kB)`);
    ol.append(li);
  }
  document.getElementById('no-recordings').hidden = list.length > 0;
}

function clearLogs() { for (const list of document.querySelectorAll('.log')) list.replaceChildren(); }

function wireTime() {
  document.getElementById('reset').addEventListener('click', () => { clearLogs(); send('/api/reset'); });
  document.getElementById('pause').addEventListener('click', () =>
    send(`/api/pause?paused=${page.status && page.status.paused ? 0 : 1}`));
  document.getElementById('step').addEventListener('click', () => send('/api/step'));
  for (const r of document.querySelectorAll('input[name="speed"]')) {
    r.addEventListener('change', () => send(`/api/speed?speed=${r.value}`));
  }
  document.getElementById('record').addEventListener('click', async () => {
    if (!(page.status && page.status.recording)) {
      clearLogs();
      await send('/api/record?on=1');
      return;
    }
    // A flight the server could not save comes back with why, and its text.
    const flight = await send('/api/record?on=0', true);
    if (!flight || flight.text === undefined) return;
    page.lastFlight = flight;
    // Offered at once; the server keeps its copy among the recordings.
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
    showRecordings();
  });
}

// The panel's state a few times a second; a lost server is said at once
// and sought again.
async function poll() {
  const c = document.getElementById('connection');
  let first = true;
  for (;;) {
    try {
      const a = page.after;
      const status = await getJson(`/api/status?events=${a.events}&sounds=${a.sounds}&messages=${a.messages}`);
      showConnection(c, true, 'live');
      page.status = status;
      page.polls++;
      showTime(status);
      showInputs(status);
      // What happened before the page opened is listed, not played.
      showRecords(status, !first);
      first = false;
    } catch (e) {
      showConnection(c, false, 'lost: looking for panelhost…');
      await findServerAgain();
      // A new server starts its records afresh.
      page.after = { events: 0, sounds: 0, messages: 0 };
      clearLogs();
      first = true;
      showRecordings();
      continue;
    }
    await pause(pollPause);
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
  wireSoundButton(document.getElementById('sound'), page.sound);
  buildControls(page.layout);
  wireTime();
  showRecordings();
  poll();
}

start();
