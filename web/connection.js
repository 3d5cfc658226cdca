// The page's link to panelhost: its token, its requests in order, and
// finding the server again after it was lost (a restarted server has a new
// token, fetched with the page itself).
'use strict';

const connection = {
  token: document.querySelector('meta[name="panel-token"]').content,
  live: false,
  chain: Promise.resolve(),
};

// Changes to the panel go one after the other, in the order they were made.
// A refusal reads as null, unless `evenRefused` asks for what it says.
function send(path, evenRefused = false) {
  const next = connection.chain
    .then(() => fetch(path, { method: 'POST', headers: { 'X-Panel-Token': connection.token } }))
    .then((r) => r.ok || evenRefused ? r.json() : null).catch(() => null);
  connection.chain = next;
  return next;
}

async function getJson(path) {
  const r = await fetch(path);
  if (!r.ok) throw new Error(path + ': ' + r.status);
  return r.json();
}

function pause(ms) { return new Promise((resolve) => setTimeout(resolve, ms)); }

// Asks for this page again until a server answers, and takes its token.
// Returns once it has one (the server may be a new one on the same address).
async function findServerAgain() {
  for (;;) {
    try {
      const r = await fetch(location.pathname + location.search, { cache: 'no-store' });
      if (r.ok) {
        const text = await r.text();
        const found = /<meta name="panel-token" content="([0-9a-f]*)">/.exec(text);
        if (found && found[1]) {
          connection.token = found[1];
          return;
        }
        // A new server that does not know this device: its page asks for a pairing code.
        if (text.includes('name="pair"')) location.reload();
      }
    } catch (e) {
      // no server yet
    }
    await pause(1000);
  }
}

// The thin status line of every page: live or lost, the update count, paused.
function showConnection(element, live, text) {
  connection.live = live;
  element.textContent = text;
  element.className = live ? 'good' : 'bad';
}
