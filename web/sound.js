// The panel's sounds in a page: clicks, FSSound slots and DirectSound plays
// as the stream reports them, and the looping ones as one gap-free Web Audio
// buffer each. A page opened without a gesture cannot start sound
// (browsers block autoplay): the page then offers its "sound on" button.
'use strict';

class PanelSound {
  // `wanted`: whether this kind of page (`kind`, "pilot" or "instructor")
  // plays sound until told otherwise on this device.
  constructor(kind, wanted, onChange) {
    this.key = 'panel-sound-' + kind;
    const kept = localStorage.getItem(this.key);
    this.wanted = kept === null ? wanted : kept === 'on';
    this.blocked = false;
    this.onChange = onChange || (() => {});
    this.loops = new Map();      // url -> {paused, source} looping now
    this.played = [];            // urls played once, latest last (for a test to read)
    this.click = null;           // PlaySoundA: a new click cuts off the one before
    this.audio = null;           // the Web Audio context of the looping sounds
    this.buffers = new Map();    // url -> Promise of its AudioBuffer
  }

  // Whether sound is heard now: wanted, and not held back by the browser.
  get on() { return this.wanted && !this.blocked; }

  // Turned on or off by the page's button (a user gesture: sound may start).
  set(wanted) {
    this.wanted = wanted;
    localStorage.setItem(this.key, wanted ? 'on' : 'off');
    this.apply();
  }

  // Called on any gesture in the page: a blocked context may start now.
  unlock() { if (this.wanted) this.apply(); }

  setBlocked(yes) {
    if (this.blocked === yes) return;
    this.blocked = yes;
    this.onChange();
  }

  apply() {
    if (this.wanted && !this.audio) this.audio = new AudioContext();
    if (this.audio) {
      if (this.wanted) {
        this.audio.resume().then(() => this.setBlocked(this.audio.state !== 'running'), () => this.setBlocked(true));
        if (this.audio.state !== 'running') this.setBlocked(true);
      } else {
        this.audio.suspend();
        this.setBlocked(false);
      }
    }
    this.onChange();
  }

  playOnce(url, shared) {
    this.played.push(url);
    if (this.played.length > 100) this.played.shift();
    if (!this.wanted) return;
    let a;
    if (shared) {
      if (!this.click) this.click = new Audio();
      this.click.pause();
      this.click.src = url;
      a = this.click;
    } else {
      a = new Audio(url);
    }
    a.play().then(() => this.setBlocked(false), () => this.setBlocked(true));
  }

  startLoop(url) {
    const loop = { paused: true, source: null };
    this.loops.set(url, loop);
    if (!this.wanted) return;
    if (!this.audio) this.audio = new AudioContext();
    if (!this.buffers.has(url)) {
      this.buffers.set(url, fetch(url).then((r) => r.arrayBuffer()).then((b) => this.audio.decodeAudioData(b)));
    }
    this.buffers.get(url).then((buffer) => {
      if (this.loops.get(url) !== loop) return;
      const source = this.audio.createBufferSource();
      source.buffer = buffer;
      source.loop = true;
      source.connect(this.audio.destination);
      source.start();
      loop.source = source;
      loop.paused = false;
      this.apply();
    }).catch(() => { this.buffers.delete(url); });
  }

  stopLoop(url) {
    const loop = this.loops.get(url);
    if (!loop) return;
    if (loop.source) loop.source.stop();
    loop.paused = true;
    this.loops.delete(url);
  }

  // The loops the panel has playing now, whatever the page missed.
  matchLoops(looping) {
    for (const url of looping) if (url && !this.loops.has(url)) this.startLoop(url);
    for (const url of [...this.loops.keys()]) if (!looping.includes(url)) this.stopLoop(url);
  }

  // A sound the panel made: clicks, FSSound slots and one-shot DirectSound plays.
  sounded(s) {
    if (s.failed || !s.url) return;
    if (s.api === 'PlaySoundA') this.playOnce(s.url, true);
    else if (s.api === 'FSSound' && s.op === 'play') this.playOnce(s.url, false);
    else if (s.api === 'DirectSound' && s.op === 'play' && !s.looping) this.playOnce(s.url, false);
  }
}

// The one sound button of a page: "sound on" while the page is silent
// (turned off, or held back by the browser), "sound off" while it plays.
function wireSoundButton(button, sound) {
  const show = () => {
    button.textContent = sound.on ? 'sound off' : 'sound on';
    button.title = sound.blocked ? 'the browser holds the sound back until you click here'
      : sound.on ? 'silence this page' : 'play the panel\u2019s sounds on this device';
    button.classList.toggle('attention', sound.wanted && sound.blocked);
  };
  sound.onChange = show;
  button.addEventListener('click', () => sound.set(!sound.on));
  document.addEventListener('pointerdown', (e) => { if (e.target !== button) sound.unlock(); });
  show();
  if (sound.wanted) sound.apply();
}
