// The instructor's map: the aircraft among the model's radio stations, drawn
// on a canvas from /api/map. North is up; a ring shows each station's range,
// and the stations a receiver hears now are drawn bright.
'use strict';

(function () {
  const mapPause = 500;        // ms between map polls
  const span = 50;             // nautical miles from the centre to the canvas edge
  const size = 300;            // canvas pixels

  function addSection() {
    const section = document.getElementById('map-section');
    if (!section) return null;
    const canvas = document.createElement('canvas');
    canvas.id = 'map';
    canvas.width = size;
    canvas.height = size;
    canvas.style.display = 'block';
    canvas.style.width = '100%';
    canvas.style.background = '#16181a';
    const note = document.createElement('p');
    note.className = 'note';
    note.id = 'map-position';
    section.append(canvas, note);
    return canvas;
  }

  // The aircraft stays at the centre once it flies near the edge.
  let centre = { east: 0, north: 0 };

  function draw(canvas, map) {
    const g = canvas.getContext('2d');
    const a = map.aircraft;
    if (![a.east, a.north, a.heading].every(Number.isFinite)) return;
    if (Math.abs(a.east - centre.east) > 0.7 * span || Math.abs(a.north - centre.north) > 0.7 * span) {
      centre = { east: a.east, north: a.north };
    }
    const scale = size / (2 * span);
    const px = (east) => size / 2 + (east - centre.east) * scale;
    const py = (north) => size / 2 - (north - centre.north) * scale;
    g.clearRect(0, 0, size, size);
    g.font = '11px "DejaVu Sans", sans-serif';
    for (const s of map.stations) {
      const x = px(s.east), y = py(s.north);
      g.strokeStyle = s.received ? 'rgba(120, 200, 120, 0.5)' : 'rgba(150, 150, 150, 0.18)';
      g.beginPath();
      g.arc(x, y, s.range * scale, 0, 2 * Math.PI);
      g.stroke();
      g.fillStyle = g.strokeStyle = s.received ? '#8e8' : '#999';
      g.beginPath();
      if (s.kind === 'vor') {
        for (let i = 0; i < 6; ++i) {
          const t = Math.PI / 3 * i;
          g.lineTo(x + 6 * Math.cos(t), y + 6 * Math.sin(t));
        }
        g.closePath();
        g.stroke();
      } else {
        g.arc(x, y, 4, 0, 2 * Math.PI);
        g.fill();
      }
      // Labels near the right edge go to the left of their station.
      const label = `${s.ident} ${s.frequency}`;
      const left = x + 8 + g.measureText(label).width > size;
      g.textAlign = left ? 'right' : 'left';
      g.fillText(label, left ? x - 8 : x + 8, y - 6);
    }
    // The aircraft: a small arrow along its heading.
    const x = px(a.east), y = py(a.north), h = a.heading * Math.PI / 180;
    g.save();
    g.translate(x, y);
    g.rotate(h);
    g.fillStyle = '#fd8';
    g.beginPath();
    g.moveTo(0, -9);
    g.lineTo(6, 7);
    g.lineTo(0, 3);
    g.lineTo(-6, 7);
    g.closePath();
    g.fill();
    g.restore();
    const note = document.getElementById('map-position');
    if (note) {
      const heard = map.stations.filter((s) => s.received).map((s) => s.ident).join(', ') || 'none';
      note.textContent = `${a.east.toFixed(1)} NM east, ${a.north.toFixed(1)} NM north, heading ` +
        `${Math.round(a.heading)}\u00B0; receiving: ${heard}`;
    }
  }

  async function poll(canvas) {
    for (;;) {
      try {
        const r = await fetch('/api/map');
        if (r.ok) draw(canvas, await r.json());
      } catch (e) {
        // the server went away; the status line says so
      }
      await new Promise((resolve) => setTimeout(resolve, mapPause));
    }
  }

  function start() {
    const canvas = addSection();
    if (canvas) poll(canvas);
  }
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', start);
  else start();
})();
