// Plays a level live in the page: the WebAssembly build of the engine, the module and the content
// (skarnet-web.js), driven by the keys and the mouse as the project's input settings map them, stepped at
// the level's fixed step, and drawn after each animation frame by the replay page's renderer
// (renderer.js), fed by the live world instead of a trace.
//
// window.skarnet, for people at the console and for the browser tests:
//   ready                      a promise, settled once the demo plays
//   load(text, name, scripted) plays a level's text as `skarnet play NAME` would; returns the exit code
//   diagnostics()              what `skarnet play` would print on standard error for it
//   state()                    the last frame: {frame, t, actors: [...], messages: [...]} (FLiveGame)
//   scene()                    the trace's header: {level, step, actors: [...]}
//   world()                    what the renderer drew last (SkarnetRenderer's world)
//   captured()                 whether the pointer is captured (the mouse turns and looks)
//   screenOf(name)             where an actor is drawn: [x, y] in CSS pixels of the view, or null
//   actor(name)                one actor's reflected properties, or null
//   pause(), resume(), paused(), stepFrames(n)
//   trace()                    every trace event so far (JSON Lines)
//   timing()                   {steps, stepMs, frames, frameMs}: mean milliseconds per world step and per
//                              animation frame (steps, describing and drawing)
//   measure(n)                 plays n frames back to back as the page plays a 60 Hz frame (one world
//                              step, describing it, drawing it) and returns the mean milliseconds of
//                              each part and of the whole: {frames, stepMs, describeMs, drawMs, frameMs}
'use strict';

(function () {
  // Mouse axes: the input settings give the value per unit of mouse travel; a unit is this many pixels'
  // worth, as the platform's default mouse sensitivity has it.
  const MouseSensitivity = 0.07;
  // After a stall (a hidden tab), the world catches up at most this much game time. [s]
  const MaxCatchUp = 0.25;

  const canvas = document.getElementById('world');
  const statusLine = document.getElementById('status');
  const diagnosticsBox = document.getElementById('diagnostics');
  const select = document.getElementById('select');
  const propertiesBox = document.getElementById('properties');
  const timingLine = document.getElementById('timing');
  const pauseButton = document.getElementById('pause');
  const scriptedBox = document.getElementById('scripted');

  let api = null;
  let scene = null;
  let state = null;
  let playing = false;
  let paused = false;
  let step = 1 / 60;
  let accumulator = 0;
  let lastTime = null;
  let mouseX = 0;
  let mouseY = 0;
  const timing = { steps: 0, stepMs: 0, frames: 0, frameMs: 0 };
  const renderer = SkarnetRenderer.create(canvas);
  // The placed actors by name (the header's), and bombs gone with where and when they burst.
  let placed = new Map();
  let bursts = [];
  let lastWorld = null;

  function bind(module) {
    const call = (name, ret, args) => module.cwrap(name, ret, args);
    const text = (name, args = []) => {
      const fn = module.cwrap(name, 'number', args);
      return (...values) => module.UTF8ToString(fn(...values));
    };
    const load = call('skarnet_load', 'number', ['number', 'string', 'number']);
    return {
      demoLevel: text('skarnet_demo_level'),
      demoLevelName: text('skarnet_demo_level_name'),
      inputSettings: () => JSON.parse(text('skarnet_input_settings')()),
      // The level's text can be large: it goes through the heap, not the stack.
      load: (levelText, name, scripted) => {
        const size = module.lengthBytesUTF8(levelText) + 1;
        const pointer = module._malloc(size);
        module.stringToUTF8(levelText, pointer, size);
        try {
          return load(pointer, name, scripted ? 1 : 0);
        } finally {
          module._free(pointer);
        }
      },
      diagnostics: text('skarnet_diagnostics'),
      setAxis: call('skarnet_set_axis', null, ['string', 'number']),
      addAxisOnce: call('skarnet_add_axis_once', null, ['string', 'number']),
      press: call('skarnet_press', null, ['string']),
      release: call('skarnet_release', null, ['string']),
      step: call('skarnet_step', 'number', []),
      frame: call('skarnet_frame', 'number', []),
      stepSeconds: call('skarnet_step_seconds', 'number', []),
      scene: text('skarnet_scene'),
      frameState: text('skarnet_frame_state'),
      actor: text('skarnet_actor', ['string']),
      trace: text('skarnet_trace'),
    };
  }

  // --- Input: the input settings' keys, held keys summed per axis -----------------------------------
  let mappings = [];
  const held = new Set();

  function codeOf(key) {
    if (/^[A-Z]$/.test(key)) return 'Key' + key;
    if (/^[0-9]$/.test(key)) return 'Digit' + key;
    const named = { SpaceBar: 'Space', LeftShift: 'ShiftLeft', LeftControl: 'ControlLeft', Enter: 'Enter' };
    return named[key] || key;
  }
  const mouseButtons = { LeftMouseButton: 0, MiddleMouseButton: 1, RightMouseButton: 2 };

  function updateAxes() {
    const values = new Map();
    for (const m of mappings) {
      if (!m.axis || m.key.startsWith('Mouse')) continue;
      values.set(m.name, (values.get(m.name) || 0) + (held.has(m.key) ? m.scale : 0));
    }
    for (const [name, value] of values) api.setAxis(name, value);
  }

  function keyEvent(key, down) {
    let used = false;
    for (const m of mappings) {
      if (m.key !== key) continue;
      used = true;
      if (!m.axis && m.event === (down ? 'pressed' : 'released')) {
        (down ? api.press : api.release)(m.name);
      }
    }
    if (down) held.add(key); else held.delete(key);
    updateAxes();
    return used;
  }

  function keyOfCode(code) {
    const m = mappings.find((mapping) => codeOf(mapping.key) === code);
    return m ? m.key : null;
  }

  window.addEventListener('keydown', (event) => {
    const key = keyOfCode(event.code);
    if (!api || !key || event.repeat || event.target.tagName === 'INPUT') return;
    if (keyEvent(key, true)) event.preventDefault();
  });
  window.addEventListener('keyup', (event) => {
    const key = keyOfCode(event.code);
    if (!api || !key || !held.has(key)) return;
    keyEvent(key, false);
  });
  window.addEventListener('blur', () => {
    for (const key of [...held]) keyEvent(key, false);
  });

  function mouseKey(button) {
    return Object.keys(mouseButtons).find((name) => mouseButtons[name] === button);
  }
  const captured = () => document.pointerLockElement === canvas;
  // While the pointer is free, a click on an actor selects it and a click elsewhere captures the pointer;
  // while it is captured, the buttons are the game's keys (Escape frees it, as the browser has it).
  canvas.addEventListener('mousedown', (event) => {
    if (!api) return;
    event.preventDefault();
    if (captured()) {
      const key = mouseKey(event.button);
      if (key) keyEvent(key, true);
      return;
    }
    if (event.button !== 0) return;
    const rect = canvas.getBoundingClientRect();
    const name = lastWorld && renderer.pick(event.clientX - rect.left, event.clientY - rect.top, lastWorld);
    if (name) {
      select.value = name;
      showSelected();
      draw();
      return;
    }
    if (canvas.requestPointerLock) {
      try {
        const request = canvas.requestPointerLock();
        if (request && request.catch) request.catch(() => {});
      } catch (e) { /* a page without pointer lock still plays with the keys */ }
    }
  });
  window.addEventListener('mouseup', (event) => {
    const key = mouseKey(event.button);
    if (api && key && held.has(key)) keyEvent(key, false);
  });
  document.addEventListener('pointerlockchange', () => {
    // Buttons held when the pointer is let go are let go too.
    if (captured()) return;
    for (const key of Object.keys(mouseButtons)) if (held.has(key)) keyEvent(key, false);
  });
  canvas.addEventListener('contextmenu', (event) => event.preventDefault());
  document.addEventListener('mousemove', (event) => {
    if (!captured()) return;
    mouseX += event.movementX;
    mouseY += event.movementY;
  });

  function sendMouse() {
    if (!mouseX && !mouseY) return;
    for (const m of mappings) {
      if (m.key === 'MouseX') api.addAxisOnce(m.name, mouseX * MouseSensitivity * m.scale);
      if (m.key === 'MouseY') api.addAxisOnce(m.name, mouseY * MouseSensitivity * m.scale);
    }
    mouseX = 0;
    mouseY = 0;
  }

  // --- Playing ------------------------------------------------------------------------------------------
  function stepOnce() {
    sendMouse();
    const start = performance.now();
    const ok = api.step();
    timing.stepMs += performance.now() - start;
    timing.steps += 1;
    if (!ok) {
      playing = false;
      showDiagnostics();
    }
    return ok;
  }

  function describe() {
    const before = state;
    state = JSON.parse(api.frameState());
    if (before && before.frame < state.frame) noteBursts(before, state);
  }

  function showDiagnostics() {
    const text = api.diagnostics();
    diagnosticsBox.textContent = text;
    diagnosticsBox.style.display = text ? 'block' : 'none';
    diagnosticsBox.className = playing ? 'warnings' : '';
  }

  function fillSelect() {
    const names = state.actors.map((a) => a.name);
    for (const a of scene.actors) if (!names.includes(a.name)) names.push(a.name);
    const current = select.value;
    select.innerHTML = '<option value="">(none)</option>';
    for (const name of names) {
      const option = document.createElement('option');
      option.value = option.textContent = name;
      select.appendChild(option);
    }
    select.value = names.includes(current) ? current : '';
  }

  function showSelected() {
    const name = select.value;
    if (!name) {
      propertiesBox.textContent = '';
      return;
    }
    const text = api.actor(name);
    if (!text) {
      propertiesBox.textContent = name + ' is gone';
      return;
    }
    const actor = JSON.parse(text);
    const lines = [`${actor.name} (${actor.class})`];
    for (const [key, value] of Object.entries(actor.properties)) lines.push(`${key}: ${JSON.stringify(value)}`);
    propertiesBox.textContent = lines.join('\n');
  }

  function load(text, name, scripted) {
    const code = api.load(text, name, scripted);
    playing = code === 0;
    accumulator = 0;
    held.clear();
    showDiagnostics();
    if (!playing) {
      statusLine.textContent = `${name} was refused (exit code ${code})`;
      return code;
    }
    scene = JSON.parse(api.scene());
    state = null;
    placed = new Map(scene.actors.map((a) => [a.name, a]));
    bursts = [];
    step = api.stepSeconds();
    describe();
    fillSelect();
    renderer.setGeometry({ actors: scene.actors });
    statusLine.textContent = `${scene.level || name}`;
    return code;
  }

  /// A principal's state as the replay page shows it: stunned and idle over its state machine's state.
  function principalState(a) {
    if (a.stunned) return 'Stunned';
    return a.idle ? 'Idle' : a.state;
  }

  /// The live frame as the renderer's world: positions, facing in degrees, sight from the header,
  /// routes through the waypoints' places, and a burst where each bomb went.
  function worldOf(frame) {
    const actors = frame.actors.map((a) => {
      const header = placed.get(a.name) || {};
      const f = a.facing;
      const facing = f && (f[0] || f[1]) ? Math.atan2(f[1], f[0]) * 180 / Math.PI : a.yaw;
      const route = a.shortestPath
        ? a.shortestPath.map((name) => placed.get(name)).filter((w) => w).map((w) => [w.location[0], w.location[1]])
        : null;
      return {
        name: a.name, kind: a.kind, x: a.location[0], y: a.location[1], facing,
        state: a.kind === 'principal' ? principalState(a) : '', sight: header.sight || null,
        radius: header.radius, route,
      };
    });
    return {
      actors,
      bursts: bursts.map((b) => ({ x: b.x, y: b.y, age: frame.t - b.t })).filter((b) => b.age < 1),
      messages: frame.messages.slice(0, 12),
      selected: select.value || null,
    };
  }

  /// Bombs in the last frame that are not in this one burst where they were last seen.
  function noteBursts(before, after) {
    const now = new Set(after.actors.map((a) => a.name));
    for (const a of before.actors) {
      if (a.kind === 'bomb' && !now.has(a.name)) bursts.push({ x: a.location[0], y: a.location[1], t: after.t });
    }
    bursts = bursts.filter((b) => after.t - b.t < 1);
  }

  function draw() {
    if (!scene || !state) return;
    lastWorld = worldOf(state);
    renderer.draw(lastWorld);
  }

  let lastPanel = 0;
  function animationFrame(now) {
    const start = performance.now();
    if (playing && !paused && lastTime !== null) {
      accumulator = Math.min(accumulator + (now - lastTime) / 1000, MaxCatchUp);
      let stepped = false;
      while (accumulator >= step && playing) {
        stepOnce();
        accumulator -= step;
        stepped = true;
      }
      if (stepped) describe();
    }
    lastTime = now;
    draw();
    if (now - lastPanel > 200) {
      showSelected();
      lastPanel = now;
      const perStep = timing.steps ? timing.stepMs / timing.steps : 0;
      const perFrame = timing.frames ? timing.frameMs / timing.frames : 0;
      const frame = state ? state.frame : 0;
      const t = state ? state.t.toFixed(2) : '0.00';
      timingLine.textContent = `frame ${frame}  t ${t} s${paused ? '  (paused)' : ''}\n` +
        `${perStep.toFixed(3)} ms per world step, ${perFrame.toFixed(3)} ms per drawn frame`;
    }
    timing.frameMs += performance.now() - start;
    timing.frames += 1;
    requestAnimationFrame(animationFrame);
  }

  function setPaused(value) {
    paused = value;
    pauseButton.textContent = paused ? 'Resume' : 'Pause';
  }

  function stepFrames(count) {
    for (let i = 0; i < count && playing; ++i) stepOnce();
    describe();
    draw();
    return state.frame;
  }

  function download() {
    const text = api.trace();
    const blob = new Blob([text], { type: 'application/x-ndjson' });
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = 'skarnet-run.jsonl';
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  }

  async function loadFile(file) {
    load(await file.text(), file.name, scriptedBox.checked);
  }

  pauseButton.addEventListener('click', () => setPaused(!paused));
  document.getElementById('step').addEventListener('click', () => {
    setPaused(true);
    stepFrames(1);
  });
  document.getElementById('download').addEventListener('click', download);
  document.getElementById('demo').addEventListener('click', () =>
    load(api.demoLevel(), api.demoLevelName(), scriptedBox.checked));
  document.getElementById('file').addEventListener('change', (event) => {
    if (event.target.files.length) loadFile(event.target.files[0]);
  });
  select.addEventListener('change', () => {
    showSelected();
    draw();
  });
  document.addEventListener('dragover', (event) => {
    event.preventDefault();
    document.body.classList.add('dragging');
  });
  document.addEventListener('dragleave', () => document.body.classList.remove('dragging'));
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    document.body.classList.remove('dragging');
    if (event.dataTransfer.files.length) loadFile(event.dataTransfer.files[0]);
  });

  const ready = createSkarnet().then((module) => {
    api = bind(module);
    mappings = api.inputSettings().mappings;
    document.getElementById('keys').textContent = 'Keys: ' + mappings
      .map((m) => `${m.key} ${m.name}${m.axis ? ` ${m.scale > 0 ? '+' : ''}${m.scale}` : ` (${m.event})`}`)
      .join(', ');
    const params = new URLSearchParams(location.search);
    scriptedBox.checked = params.get('script') === '1';
    setPaused(params.get('paused') === '1');
    load(api.demoLevel(), api.demoLevelName(), scriptedBox.checked);
    requestAnimationFrame(animationFrame);
  });

  window.skarnet = {
    ready,
    load: (text, name, scripted) => load(text, name, scripted),
    diagnostics: () => api.diagnostics(),
    state: () => state,
    scene: () => scene,
    world: () => lastWorld,
    captured,
    screenOf: (name) => {
      const a = lastWorld && lastWorld.actors.find((actor) => actor.name === name);
      return a ? renderer.worldToScreen(a.x, a.y) : null;
    },
    actor: (name) => {
      const text = api.actor(name);
      return text ? JSON.parse(text) : null;
    },
    pause: () => setPaused(true),
    resume: () => setPaused(false),
    paused: () => paused,
    playing: () => playing,
    stepFrames,
    trace: () => api.trace(),
    timing: () => ({
      steps: timing.steps,
      stepMs: timing.steps ? timing.stepMs / timing.steps : 0,
      frames: timing.frames,
      frameMs: timing.frames ? timing.frameMs / timing.frames : 0,
    }),
    measure: (count) => {
      const parts = { stepMs: 0, describeMs: 0, drawMs: 0 };
      let frames = 0;
      for (; frames < count && playing; ++frames) {
        const t0 = performance.now();
        api.step();
        const t1 = performance.now();
        describe();
        const t2 = performance.now();
        draw();
        const t3 = performance.now();
        parts.stepMs += t1 - t0;
        parts.describeMs += t2 - t1;
        parts.drawMs += t3 - t2;
      }
      const mean = (ms) => (frames ? ms / frames : 0);
      return {
        frames, stepMs: mean(parts.stepMs), describeMs: mean(parts.describeMs), drawMs: mean(parts.drawMs),
        frameMs: mean(parts.stepMs + parts.describeMs + parts.drawMs),
      };
    },
  };
})();
