// The replay page: reads the run packed into the page (see sim/replay/ReplayPage.h), keeps the model
// of it, drives the timeline and the panels, and hands the renderer (web/renderer/renderer.js) the
// world state of the moment. Time is game seconds: frame N (1 for the first tick) starts at
// (N - 1) * step; the trace's events of frame N tell how things stood when it ended. Positions between
// samples are interpolated.
//
// For tests and tools it exports window.skarnetReplay: {model, seek(t), time(), frame(), play(), pause(),
// setSpeed(x), select(name), selected(), actorAt(name, frame), markers, stats, renderer, worldState()}.
(function () {
  'use strict';

  /// Faster than this a principal looks the way it walks, as its sight graph does. [cm/s]
  const StandingSpeed = 20;
  const Speeds = [0.25, 0.5, 1, 2, 4, 8];
  /// Seconds either side of now for the selected actor's messages.
  const MessageWindow = 2;
  const LogRows = 200;

  function decode(base64, Type) {
    const bytes = atob(base64);
    const buffer = new ArrayBuffer(bytes.length);
    const view = new Uint8Array(buffer);
    for (let i = 0; i < bytes.length; i++) view[i] = bytes.charCodeAt(i);
    return new Type(buffer);
  }

  function lastAtOrBefore(sortedFrames, frame) {
    let lo = 0, hi = sortedFrames.length - 1, found = -1;
    while (lo <= hi) {
      const mid = (lo + hi) >> 1;
      if (sortedFrames[mid] <= frame) { found = mid; lo = mid + 1; } else hi = mid - 1;
    }
    return found;
  }

  function buildModel(data) {
    const header = data.header;
    const step = data.step || header.step;
    const placed = new Map(header.actors.map((a) => [a.name, a]));
    const actors = data.actors.map((a) => {
      const at = placed.get(a.name) || {};
      return {
        name: a.name, kind: a.kind, cls: a.class, spawn: a.spawn, end: a.end, reason: a.reason, hit: a.hit,
        hitKind: a.hitKind,
        frames: decode(a.frames, Int32Array), places: decode(a.places, Float32Array),
        speeds: decode(a.speeds, Float32Array),
        sight: at.sight || null, radius: at.radius || (a.kind === 'bomb' ? 10 : 34),
        states: [], properties: new Map(),
      };
    });
    const byName = new Map(actors.map((a, i) => [a.name, i]));
    for (const [index, frame, from, to] of data.states) actors[index].states.push({frame, from, to});
    for (const [index, frame, name, value] of data.properties) {
      const props = actors[index].properties;
      if (!props.has(name)) props.set(name, []);
      props.get(name).push({frame, value});
    }
    const m = data.messages;
    const messages = {
      texts: m.texts, frame: decode(m.frame, Int32Array), last: decode(m.last, Int32Array),
      actor: decode(m.actor, Int32Array), text: decode(m.text, Int32Array), color: decode(m.color, Uint32Array),
      seconds: decode(m.seconds, Float32Array),
    };
    const markers = [];
    for (const a of actors) {
      for (const s of a.states) {
        if (s.from !== null) markers.push({frame: s.frame, kind: 'state', actor: a.name, label: a.name + ': ' + s.from + ' to ' + s.to});
      }
      for (const [name, changes] of a.properties) {
        for (const c of changes) {
          if (c.frame === 0) continue;
          if (name === 'SeesPlayer' && c.value === true) markers.push({frame: c.frame, kind: 'sighting', actor: a.name, label: a.name + ' sees the player'});
          if (name === 'ShouldStun' && c.value === true) markers.push({frame: c.frame, kind: 'stun', actor: a.name, label: a.name + ' is stunned'});
          if (name === 'Goal' && a.kind === 'principal') markers.push({frame: c.frame, kind: 'turn', actor: a.name, label: a.name + ' turns for ' + c.value});
        }
      }
      if (a.reason === 'hit') markers.push({frame: a.end, kind: 'hit', actor: a.name, label: a.name + ' hit ' + (a.hit || a.hitKind)});
    }
    markers.sort((x, y) => x.frame - y.frame);
    const waypoints = new Map(header.actors.filter((a) => a.kind === 'waypoint').map((a) => [a.name, a.location]));
    const moving = actors.filter((a) => !SkarnetRenderer.PlacedKinds.has(a.kind)).length;
    return {header, step, lastFrame: data.lastFrame, actors, byName, messages, markers, waypoints, moving};
  }

  const model = buildModel(JSON.parse(document.getElementById('replay-data').textContent));
  const canvas = document.getElementById('view');
  const renderer = SkarnetRenderer.create(canvas);
  renderer.setGeometry({actors: model.header.actors});

  const frameToTime = (frame) => (frame <= 1 ? 0 : (frame - 1) * model.step);
  const timeToFrame = (t) => (t <= 0 ? 0 : t / model.step + 1);
  /// The frame a time asked for stands at: a frame's own start when it is within half a millisecond of
  /// one (the address writes milliseconds), so that a moment shared lands on the frame it was shared at.
  const frameOfTime = (t) => {
    const f = timeToFrame(t), near = Math.round(f);
    return Math.abs(f - near) * model.step < 5e-4 ? near : f;
  };
  const endTime = frameToTime(model.lastFrame);

  let frame = 0; // fractional
  let playing = false;
  let speed = 1;
  let selectedName = null;
  const stats = {framesDrawn: 0, drawMs: 0, startedAt: performance.now()};

  function valueAt(actor, name, f) {
    const changes = actor.properties.get(name);
    if (!changes) return undefined;
    let value;
    for (const c of changes) { if (c.frame <= f) value = c.value; else break; }
    return value;
  }

  function stateAt(actor, f) {
    let state = '';
    for (const s of actor.states) { if (s.frame <= f) state = s.to; else break; }
    return state;
  }

  /// Where the actor stands at frame f (fractional), or null while it does not exist.
  function actorAt(nameOrIndex, f) {
    const index = typeof nameOrIndex === 'number' ? nameOrIndex : model.byName.get(nameOrIndex);
    const a = model.actors[index];
    if (!a || f < a.spawn || (a.end !== null && f > a.end) || a.frames.length === 0) return null;
    const i = Math.max(0, lastAtOrBefore(a.frames, f));
    const j = Math.min(i + 1, a.frames.length - 1);
    const f0 = a.frames[i], f1 = a.frames[j];
    const k = f1 > f0 ? Math.min(1, Math.max(0, (f - f0) / (f1 - f0))) : 0;
    const p = a.places, v = a.speeds;
    const lerp = (n) => p[4 * i + n] + (p[4 * j + n] - p[4 * i + n]) * k;
    const vx = v[2 * i] + (v[2 * j] - v[2 * i]) * k, vy = v[2 * i + 1] + (v[2 * j + 1] - v[2 * i + 1]) * k;
    const yaw = k < 0.5 ? p[4 * i + 3] : p[4 * j + 3];
    const walking = a.kind === 'principal' && Math.hypot(vx, vy) > StandingSpeed;
    const whole = Math.floor(f + 1e-6);
    let state = a.kind === 'principal' ? stateAt(a, whole) : '';
    if (a.kind === 'principal') {
      if (valueAt(a, 'ShouldStun', whole) === true) state = 'Stunned';
      else if (valueAt(a, 'Idle', whole) === true) state = 'Idle';
    }
    return {
      name: a.name, kind: a.kind, x: lerp(0), y: lerp(1), z: lerp(2), yaw, velocity: [vx, vy],
      facing: walking ? Math.atan2(vy, vx) * 180 / Math.PI : yaw, state, sight: a.sight, radius: a.radius,
    };
  }

  function routeOf(a, whole) {
    const path = valueAt(a, 'ShortestPath', whole);
    if (!Array.isArray(path)) return null;
    const points = [];
    for (const name of path) { const at = model.waypoints.get(name); if (at) points.push([at[0], at[1]]); }
    return points;
  }

  function messageColor(packed) {
    return [(packed >>> 24) & 255, (packed >>> 16) & 255, (packed >>> 8) & 255, packed & 255];
  }

  /// The messages on screen at frame f: those shown for 0 s while their run lasts, the others for their seconds.
  function shownMessages(whole) {
    const m = model.messages, out = [];
    const last = lastAtOrBefore(m.frame, whole);
    const now = frameToTime(whole);
    for (let i = last; i >= 0 && out.length < 12; i--) {
      if (frameToTime(m.frame[i]) < now - 30) break;
      // A message redrawn every frame stays while its run lasts; one with seconds, that long after the last.
      const shown = m.seconds[i] > 0 ? now < frameToTime(m.last[i]) + m.seconds[i] : whole <= m.last[i];
      if (shown) out.push({text: m.texts[m.text[i]], color: messageColor(m.color[i])});
    }
    return out.reverse();
  }

  function worldState() {
    const whole = Math.floor(frame + 1e-6);
    const actors = [], bursts = [];
    for (let index = 0; index < model.actors.length; index++) {
      const a = model.actors[index];
      if (SkarnetRenderer.PlacedKinds.has(a.kind)) continue;
      if (a.kind === 'bomb' && a.end !== null && frame >= a.end) {
        const age = frameToTime(frame) - frameToTime(a.end);
        if (age < 1) {
          const n = a.frames.length - 1;
          bursts.push({x: a.places[4 * n], y: a.places[4 * n + 1], age});
        }
      }
      const at = actorAt(index, frame);
      if (!at) continue;
      if (a.name === selectedName || model.moving <= 60) at.route = routeOf(a, whole);
      actors.push(at);
    }
    return {actors, bursts, messages: shownMessages(whole), selected: selectedName};
  }

  // --- the timeline -------------------------------------------------------------------------------
  const playButton = document.getElementById('play');
  const speedSelect = document.getElementById('speed');
  const scrub = document.getElementById('scrub');
  const clock = document.getElementById('clock');
  const markerCanvas = document.getElementById('markers');
  const MarkerColors = {state: '#c0392b', sighting: '#f1c40f', stun: '#8e44ad', hit: '#e67e22', turn: '#95a5a6'};
  scrub.max = String(endTime);

  function drawMarkers() {
    const rect = markerCanvas.getBoundingClientRect();
    const dpr = window.devicePixelRatio || 1;
    markerCanvas.width = Math.max(1, Math.round(rect.width * dpr));
    markerCanvas.height = Math.max(1, Math.round(rect.height * dpr));
    const c = markerCanvas.getContext('2d');
    c.setTransform(dpr, 0, 0, dpr, 0, 0);
    c.clearRect(0, 0, rect.width, rect.height);
    const rows = {turn: 0, state: 1, sighting: 1, stun: 2, hit: 2};
    for (const mk of model.markers) {
      const x = endTime > 0 ? (frameToTime(mk.frame) / endTime) * rect.width : 0;
      c.fillStyle = MarkerColors[mk.kind];
      c.fillRect(Math.round(x) - 1, rows[mk.kind] * 6, 3, 6);
    }
  }

  function markerNear(px, width) {
    let best = null, bestDistance = 6;
    for (const mk of model.markers) {
      const x = endTime > 0 ? (frameToTime(mk.frame) / endTime) * width : 0;
      const d = Math.abs(x - px) + (mk.kind === 'turn' ? 2 : 0);
      if (d < bestDistance) { bestDistance = d; best = mk; }
    }
    return best;
  }

  markerCanvas.addEventListener('click', (e) => {
    const rect = markerCanvas.getBoundingClientRect();
    const mk = markerNear(e.clientX - rect.left, rect.width);
    if (!mk) return;
    pause();
    seekFrame(mk.frame);
    select(mk.actor);
  });
  markerCanvas.addEventListener('mousemove', (e) => {
    const rect = markerCanvas.getBoundingClientRect();
    const mk = markerNear(e.clientX - rect.left, rect.width);
    markerCanvas.title = mk ? frameToTime(mk.frame).toFixed(2) + ' s  ' + mk.label : 'Markers: click one to jump there';
  });

  function play() {
    if (frame >= model.lastFrame) frame = 0;
    playing = true;
    playButton.textContent = 'Pause';
    lastTick = performance.now();
  }
  function pause() {
    playing = false;
    playButton.textContent = 'Play';
    writeAddress();
  }
  function setSpeed(x) {
    speed = Speeds.includes(Number(x)) ? Number(x) : 1;
    speedSelect.value = String(speed);
  }
  function seekFrame(f) {
    frame = Math.min(model.lastFrame, Math.max(0, f));
    dirty = true;
    writeAddress();
  }
  function seek(t) { seekFrame(frameOfTime(Number(t))); }

  playButton.addEventListener('click', () => (playing ? pause() : play()));
  speedSelect.addEventListener('change', () => setSpeed(speedSelect.value));
  scrub.addEventListener('input', () => { pause(); seek(Number(scrub.value)); });
  document.addEventListener('keydown', (e) => {
    if (e.target && (e.target.tagName === 'INPUT' && e.target.type !== 'range' || e.target.tagName === 'SELECT')) return;
    const by = e.shiftKey ? 10 : 1;
    if (e.key === 'ArrowRight') { pause(); seekFrame(Math.floor(frame + 1e-6) + by); e.preventDefault(); }
    else if (e.key === 'ArrowLeft') { pause(); seekFrame(Math.ceil(frame - 1e-6) - by); e.preventDefault(); }
    else if (e.key === ' ') { playing ? pause() : play(); e.preventDefault(); }
  });

  // --- the selection and the log ------------------------------------------------------------------
  const selectionTitle = document.getElementById('selection-title');
  const selectionBody = document.getElementById('selection-body');
  const selectionMessages = document.getElementById('selection-messages');
  const logActor = document.getElementById('log-actor');
  const logText = document.getElementById('log-text');
  const logList = document.getElementById('log-list');

  const posters = [...new Set(Array.from(model.messages.actor))].filter((i) => i >= 0)
    .map((i) => model.actors[i].name).sort();
  for (const name of posters) {
    const option = document.createElement('option');
    option.value = name;
    option.textContent = name;
    logActor.appendChild(option);
  }

  function select(name) {
    selectedName = name && model.byName.has(name) ? name : null;
    dirty = true;
    panelsFrame = -1;
    writeAddress();
  }

  canvas.addEventListener('click', (e) => {
    if (renderer.isDragging()) return;
    const rect = canvas.getBoundingClientRect();
    select(renderer.pick(e.clientX - rect.left, e.clientY - rect.top, lastWorld));
  });

  function show(value) {
    if (value === undefined) return '';
    if (value === null) return 'none';
    if (Array.isArray(value)) return value.length ? value.map(show).join(' \u2192 ') : '(empty)';
    if (typeof value === 'number') return String(Math.round(value * 1000) / 1000);
    return String(value);
  }

  function messageItem(i, whole, withActor) {
    const m = model.messages;
    const li = document.createElement('li');
    const when = document.createElement('span');
    when.className = 'when';
    const run = m.last[i] > m.frame[i] ? '\u2013' + frameToTime(m.last[i]).toFixed(2) : '';
    when.textContent = frameToTime(m.frame[i]).toFixed(2) + run + '  ';
    li.appendChild(when);
    if (withActor) {
      const who = document.createElement('span');
      who.className = 'who';
      who.textContent = (m.actor[i] >= 0 ? model.actors[m.actor[i]].name : '-') + '  ';
      li.appendChild(who);
    }
    const c = messageColor(m.color[i]);
    const text = document.createElement('span');
    text.textContent = m.texts[m.text[i]];
    text.style.color = 'rgb(' + Math.min(c[0], 200) + ',' + Math.min(c[1], 160) + ',' + Math.min(c[2], 200) + ')';
    li.appendChild(text);
    if (m.frame[i] <= whole && whole <= Math.max(m.last[i], m.frame[i])) li.className = 'now';
    li.addEventListener('click', () => { pause(); seekFrame(m.frame[i]); });
    return li;
  }

  function updateSelection(whole) {
    selectionBody.textContent = '';
    selectionMessages.textContent = '';
    if (!selectedName) { selectionTitle.textContent = 'Click an actor'; return; }
    const index = model.byName.get(selectedName);
    const a = model.actors[index];
    const at = actorAt(index, whole);
    selectionTitle.textContent = a.name + ' (' + a.cls + ')';
    const rows = [['state', at ? at.state || '-' : 'not in play'],
                  ['at', at ? at.x.toFixed(1) + ', ' + at.y.toFixed(1) + ', ' + at.z.toFixed(1) : '-'],
                  ['facing', at ? at.facing.toFixed(1) + '\u00b0' : '-']];
    for (const name of a.properties.keys()) {
      const value = valueAt(a, name, whole);
      rows.push([name, show(value), value]);
    }
    const table = document.createElement('table');
    for (const [key, text, value] of rows) {
      const tr = document.createElement('tr');
      const k = document.createElement('td'), v = document.createElement('td');
      k.textContent = key;
      v.textContent = text;
      v.dataset.property = key;
      // The value itself, for tools that read the panel.
      if (value !== undefined) v.dataset.value = JSON.stringify(value);
      tr.append(k, v);
      table.appendChild(tr);
    }
    selectionBody.appendChild(table);
    const m = model.messages;
    const from = frameToTime(whole) - MessageWindow, to = frameToTime(whole) + MessageWindow;
    const first = Math.max(0, lastAtOrBefore(m.frame, timeToFrame(from) - 1));
    let count = 0;
    for (let i = first; i < m.frame.length && count < 60; i++) {
      const t = frameToTime(m.frame[i]);
      if (t > to) break;
      if (m.actor[i] !== index || frameToTime(Math.max(m.last[i], m.frame[i])) < from) continue;
      selectionMessages.appendChild(messageItem(i, whole, false));
      count++;
    }
  }

  function updateLog(whole) {
    const m = model.messages;
    const who = logActor.value ? model.byName.get(logActor.value) : null;
    const needle = logText.value.toLowerCase();
    // The run's texts are few and its messages many: match each text once.
    const matches = needle ? m.texts.map((text) => text.toLowerCase().includes(needle)) : null;
    const items = [];
    for (let i = lastAtOrBefore(m.frame, whole); i >= 0 && items.length < LogRows; i--) {
      if (who !== null && m.actor[i] !== who) continue;
      if (matches && !matches[m.text[i]]) continue;
      items.push(i);
    }
    logList.textContent = '';
    for (const i of items.reverse()) logList.appendChild(messageItem(i, whole, true));
    logList.scrollTop = logList.scrollHeight;
  }
  logActor.addEventListener('change', () => { panelsFrame = -1; });
  logText.addEventListener('input', () => { panelsFrame = -1; });

  // --- the address ----------------------------------------------------------------------------------
  let addressWritten = 0;
  function writeAddress() {
    const t = frameToTime(Math.floor(frame + 1e-6));
    const hash = '#t=' + (Math.round(t * 1000) / 1000) + (selectedName ? '&actor=' + encodeURIComponent(selectedName) : '');
    if (location.hash !== hash) history.replaceState(null, '', hash);
    addressWritten = performance.now();
  }
  function readAddress() {
    const params = new URLSearchParams(location.hash.replace(/^#/, ''));
    if (params.has('t')) frame = Math.min(model.lastFrame, Math.max(0, frameOfTime(Number(params.get('t')) || 0)));
    selectedName = params.has('actor') && model.byName.has(params.get('actor')) ? params.get('actor') : null;
    dirty = true;
    panelsFrame = -1;
  }
  window.addEventListener('hashchange', readAddress);

  // --- the loop -------------------------------------------------------------------------------------
  let lastTick = performance.now();
  let dirty = true;
  let panelsFrame = -1;
  let panelsAt = 0;
  let lastWorld = null;

  function tick(now) {
    if (playing) {
      const dt = Math.min(0.25, (now - lastTick) / 1000);
      frame = Math.min(model.lastFrame, timeToFrame(frameToTime(frame) + dt * speed));
      if (frame <= 1 && dt > 0) frame = Math.min(model.lastFrame, 1 + dt * speed / model.step);
      if (frame >= model.lastFrame) pause();
      dirty = true;
      if (now - addressWritten > 1000) writeAddress();
    }
    lastTick = now;
    if (dirty) {
      const start = performance.now();
      lastWorld = worldState();
      renderer.draw(lastWorld);
      stats.drawMs += performance.now() - start;
      stats.framesDrawn++;
      dirty = playing;
      scrub.value = String(frameToTime(frame));
      clock.textContent = frameToTime(frame).toFixed(2) + ' s  #' + Math.floor(frame + 1e-6);
    }
    const whole = Math.floor(frame + 1e-6);
    if (whole !== panelsFrame && (!playing || now - panelsAt > 150)) {
      panelsFrame = whole;
      panelsAt = now;
      updateSelection(whole);
      updateLog(whole);
    }
    requestAnimationFrame(tick);
  }

  document.getElementById('level-name').textContent =
    (model.header.level || '') + '  (' + (model.header.file || '') + ', ' + model.lastFrame + ' frames of ' +
    model.step.toFixed(6) + ' s)';
  document.getElementById('legend').innerHTML = Object.entries(SkarnetRenderer.StateColors)
    .map(([state, color]) => '<span><i style="background:' + color + '"></i>' + state + '</span>').join('') +
    '<span><i style="background:' + SkarnetRenderer.Colors.player + '"></i>player</span>' +
    '<span><i style="background:' + SkarnetRenderer.Colors.bomb + '"></i>bomb</span>' +
    '<span>markers: <b style="color:#c0392b">state</b> <b style="color:#f1c40f">sighting</b> ' +
    '<b style="color:#8e44ad">stun</b> <b style="color:#e67e22">hit</b> <b style="color:#95a5a6">turn</b></span>';

  window.addEventListener('resize', () => { renderer.fit(); drawMarkers(); dirty = true; });
  readAddress();
  drawMarkers();
  requestAnimationFrame(tick);

  window.skarnetReplay = {
    model, renderer, stats, markers: model.markers, play, pause, setSpeed, seek, seekFrame, select, actorAt,
    worldState, frameToTime,
    time: () => frameToTime(frame), frame: () => frame, selected: () => selectedName, isPlaying: () => playing,
    /// Draws now, without waiting for the next animation frame.
    drawNow: () => { lastWorld = worldState(); renderer.draw(lastWorld); const w = Math.floor(frame + 1e-6); panelsFrame = w; updateSelection(w); updateLog(w); },
  };
})();
