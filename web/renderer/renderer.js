// Skarnet's renderer: draws a world state from above on a 2D canvas. The replay page feeds it from a
// trace; the live page (the WebAssembly build) can feed it from the running world. Plain script, no
// modules: it defines one global, SkarnetRenderer.
//
//   const renderer = SkarnetRenderer.create(canvas);
//   renderer.setGeometry(geometry);   // once, and again when the level changes
//   renderer.draw(world);             // every animation frame
//
// geometry: {actors: [...]} - the placed actors, as the trace's header event lists them:
//   {name, kind, location: [x, y, z], rotation: [pitch, yaw, roll],
//    box: [ex, ey, ez]        (kind "box": half extents, cm; drawn as floor when its top stands at most
//                              a step (45 cm) above the ground, as the drawing does, else as an obstacle)
//    radius, halfHeight       (capsules and spheres, cm)
//    links: [name or null]    (kind "waypoint": its NearbyNodes; a link with no link back is one-way)
//    sight: {range, angle}}   (principals: cm, half angle in degrees)
//   kinds: "box", "waypoint", "principal", "player", "playerStart", "balloon", "bomb", "pawn", "other"
//
// world: the state to draw, all in world units (cm, degrees):
//   {actors: [{name, kind, x, y, facing (degrees, 0 = +X, 90 = +Y), state ("Wander", "Chase",
//              "Stunned", "Idle" or ""), sight: {range, angle} or null, radius,
//              route: [[x, y], ...] or null (drawn from the actor through the points)}],
//    bursts: [{x, y, age}]      (age in seconds since the burst; drawn while age < 1)
//    trails: [{points: [[x, y], ...], color}]   optional
//    messages: [{text, color: [r, g, b, a]}]    optional: drawn top-left, newest last
//    selected: name or null}
//
// World X runs right and world Y down, as in the SVG drawing. The view fits the geometry; the mouse
// wheel zooms about the pointer and dragging pans (renderer.view: {scale, x, y}, px per cm and offset).
//   renderer.worldToScreen(x, y) -> [px, py]   (CSS pixels of the canvas)
//   renderer.screenToWorld(px, py) -> [x, y]
//   renderer.pick(px, py, world) -> name of the actor drawn nearest the point (within 12 px), or null
//   renderer.fit()                 fits the view to the geometry again
//   SkarnetRenderer.stateColor(state) -> "#rrggbb"; SkarnetRenderer.Colors: {player, bomb, ...}
(function (global) {
  'use strict';

  // The drawing's (sim/play/LevelDrawing.cpp) colours, so that the page and the drawing read alike.
  const StateColors = {
    Wander: '#16a085',
    Chase: '#c0392b',
    Stunned: '#8e44ad',
    Idle: '#7f8c8d',
  };
  const PlayerColor = '#2471a3';
  const BombColor = '#27ae60';
  const BurstColor = '230, 126, 34';
  const WaypointFill = '#f1c40f';
  const WaypointStroke = '#7d6608';
  const WaypointLabel = '#4d3d00';
  const LinkColor = '#7b8a8b';
  const FloorFill = '#f4f1e8';
  const WallFill = '#5d6d7e';
  /// A box whose top stands at most this far above the ground is floor: a character steps onto it. [cm]
  const StepHeight = 45;
  /// The kinds the geometry layer draws; the world's actors of these kinds are not drawn again.
  const PlacedKinds = new Set(['box', 'waypoint', 'playerStart', 'balloon']);
  /// Below this many pixels per waypoint spacing, waypoint names are left out.
  const MinLabelScale = 0.12;

  function stateColor(state) {
    return StateColors[state] || '#95a5a6';
  }

  function bounds(actors) {
    let minX = Infinity, minY = Infinity, maxX = -Infinity, maxY = -Infinity;
    for (const a of actors) {
      const [x, y] = a.location;
      const ex = a.box ? a.box[0] : (a.radius || 0);
      const ey = a.box ? a.box[1] : (a.radius || 0);
      minX = Math.min(minX, x - ex); maxX = Math.max(maxX, x + ex);
      minY = Math.min(minY, y - ey); maxY = Math.max(maxY, y + ey);
    }
    if (!isFinite(minX)) return {minX: -500, minY: -500, maxX: 500, maxY: 500};
    return {minX, minY, maxX, maxY};
  }

  /// The ground: the lowest waypoint, else the lowest feet, else the lowest box top (as the drawing).
  function groundHeight(actors) {
    const waypoints = actors.filter((a) => a.kind === 'waypoint').map((a) => a.location[2]);
    if (waypoints.length) return Math.min(...waypoints);
    const feet = actors.filter((a) => a.halfHeight > 0).map((a) => a.location[2] - a.halfHeight);
    if (feet.length) return Math.min(...feet);
    const tops = actors.filter((a) => a.box).map((a) => a.location[2] + a.box[2]);
    return tops.length ? Math.min(...tops) : 0;
  }

  function create(canvas) {
    const ctx = canvas.getContext('2d');
    let geometry = {actors: []};
    let staticLayer = null;
    let staticKey = '';
    let lastWorld = null;
    const view = {scale: 1, x: 0, y: 0};
    const dpr = () => global.devicePixelRatio || 1;

    function size() {
      const rect = canvas.getBoundingClientRect();
      const w = Math.max(1, Math.round(rect.width)), h = Math.max(1, Math.round(rect.height));
      if (canvas.width !== Math.round(w * dpr()) || canvas.height !== Math.round(h * dpr())) {
        canvas.width = Math.round(w * dpr());
        canvas.height = Math.round(h * dpr());
      }
      return [w, h];
    }

    function fit() {
      const [w, h] = size();
      const b = bounds(geometry.actors);
      const margin = 40;
      const scale = Math.min((w - 2 * margin) / Math.max(1, b.maxX - b.minX),
                             (h - 2 * margin) / Math.max(1, b.maxY - b.minY));
      view.scale = scale > 0 ? scale : 1;
      view.x = (w - (b.maxX - b.minX) * view.scale) / 2 - b.minX * view.scale;
      view.y = (h - (b.maxY - b.minY) * view.scale) / 2 - b.minY * view.scale;
      staticKey = '';
    }

    function worldToScreen(x, y) {
      return [x * view.scale + view.x, y * view.scale + view.y];
    }
    function screenToWorld(px, py) {
      return [(px - view.x) / view.scale, (py - view.y) / view.scale];
    }

    function setGeometry(g) {
      geometry = g || {actors: []};
      fit();
    }

    function drawStatic(w, h) {
      const key = [w, h, view.scale, view.x, view.y, dpr()].join(',');
      if (staticLayer && key === staticKey) return;
      staticKey = key;
      staticLayer = staticLayer || document.createElement('canvas');
      staticLayer.width = canvas.width;
      staticLayer.height = canvas.height;
      const s = staticLayer.getContext('2d');
      s.setTransform(dpr(), 0, 0, dpr(), 0, 0);
      s.fillStyle = '#ffffff';
      s.fillRect(0, 0, w, h);
      const actors = geometry.actors;
      const boxes = actors.filter((a) => a.kind === 'box' && a.box);
      const ground = groundHeight(actors);
      const top = (b) => b.location[2] + b.box[2];
      const isFloor = (b) => top(b) <= ground + StepHeight;
      // Floors first, then obstacles by height, so that one is never hidden under the floor it stands on.
      boxes.sort((a, b) => (isFloor(a) !== isFloor(b) ? (isFloor(a) ? -1 : 1) : top(a) - top(b)));
      for (const b of boxes) {
        const floor = isFloor(b);
        const [x0, y0] = worldToScreen(b.location[0] - b.box[0], b.location[1] - b.box[1]);
        s.fillStyle = floor ? FloorFill : WallFill;
        s.strokeStyle = floor ? '#d8d2c0' : '#34495e';
        s.lineWidth = 1;
        s.fillRect(x0, y0, 2 * b.box[0] * view.scale, 2 * b.box[1] * view.scale);
        s.strokeRect(x0, y0, 2 * b.box[0] * view.scale, 2 * b.box[1] * view.scale);
      }
      const byName = new Map(actors.map((a) => [a.name, a]));
      const waypoints = actors.filter((a) => a.kind === 'waypoint');
      const linked = new Set();
      for (const wp of waypoints) for (const l of wp.links || []) if (l) linked.add(wp.name + '>' + l);
      s.strokeStyle = LinkColor;
      s.fillStyle = LinkColor;
      s.lineWidth = view.scale * 18 < 2 ? 0.5 : 1.5;
      s.beginPath();
      const arrows = [];
      for (const wp of waypoints) {
        for (const l of wp.links || []) {
          const to = l && byName.get(l);
          if (!to) continue;
          const twoWay = linked.has(l + '>' + wp.name);
          if (twoWay && wp.name > l) continue;
          const [ax, ay] = worldToScreen(wp.location[0], wp.location[1]);
          const [bx, by] = worldToScreen(to.location[0], to.location[1]);
          s.moveTo(ax, ay);
          s.lineTo(bx, by);
          if (!twoWay) arrows.push([ax, ay, bx, by]);
        }
      }
      s.stroke();
      for (const [ax, ay, bx, by] of arrows) {
        const angle = Math.atan2(by - ay, bx - ax);
        const len = Math.hypot(bx - ax, by - ay);
        const tip = Math.max(0, len / 2 + 5);
        // No longer than a third of the link. [px]
        const headLength = Math.min(8, len / 3);
        const tx = ax + Math.cos(angle) * tip, ty = ay + Math.sin(angle) * tip;
        s.beginPath();
        s.moveTo(tx, ty);
        s.lineTo(tx - headLength * Math.cos(angle - 0.45), ty - headLength * Math.sin(angle - 0.45));
        s.lineTo(tx - headLength * Math.cos(angle + 0.45), ty - headLength * Math.sin(angle + 0.45));
        s.closePath();
        s.fill();
      }
      // Waypoints packed closer than a few pixels are drawn as dots, so that the map shows through.
      const crowded = view.scale * 18 < 2;
      const r = crowded ? 1.2 : 18 * view.scale;
      s.fillStyle = crowded ? WaypointStroke : WaypointFill;
      s.strokeStyle = WaypointStroke;
      s.lineWidth = 1.5;
      s.beginPath();
      for (const wp of waypoints) {
        const [x, y] = worldToScreen(wp.location[0], wp.location[1]);
        s.moveTo(x + r, y);
        s.arc(x, y, r, 0, 2 * Math.PI);
      }
      s.fill();
      if (!crowded) s.stroke();
      if (view.scale >= MinLabelScale) {
        s.fillStyle = WaypointLabel;
        s.font = '11px sans-serif';
        s.textBaseline = 'bottom';
        for (const wp of waypoints) {
          const [x, y] = worldToScreen(wp.location[0], wp.location[1]);
          s.fillText(wp.name, x + r + 2, y - r);
        }
      }
      for (const a of actors) {
        const [x, y] = worldToScreen(a.location[0], a.location[1]);
        if (a.kind === 'playerStart') {
          s.strokeStyle = PlayerColor;
          s.lineWidth = 2;
          s.beginPath();
          s.moveTo(x - 7, y - 7); s.lineTo(x + 7, y + 7);
          s.moveTo(x + 7, y - 7); s.lineTo(x - 7, y + 7);
          s.stroke();
          s.fillStyle = PlayerColor;
          s.font = '11px sans-serif';
          s.fillText('start', x + 9, y - 4);
        } else if (a.kind === 'balloon') {
          s.fillStyle = 'rgba(189, 195, 199, 0.55)';
          s.strokeStyle = '#95a5a6';
          s.beginPath();
          s.arc(x, y, Math.max(4, (a.radius || 60) * view.scale), 0, 2 * Math.PI);
          s.fill();
          s.stroke();
          s.fillStyle = '#7f8c8d';
          s.font = '11px sans-serif';
          s.fillText(a.name, x + 8, y - 8);
        }
      }
    }

    function actorRadius(a) {
      return Math.max(a.kind === 'bomb' ? 3 : 5, (a.radius || (a.kind === 'bomb' ? 10 : 34)) * view.scale);
    }

    function actorColor(a) {
      if (a.kind === 'principal') return stateColor(a.state);
      if (a.kind === 'player') return PlayerColor;
      if (a.kind === 'bomb') return BombColor;
      return '#7f8c8d';
    }

    function draw(world) {
      lastWorld = world;
      const [w, h] = size();
      drawStatic(w, h);
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      ctx.drawImage(staticLayer, 0, 0);
      ctx.setTransform(dpr(), 0, 0, dpr(), 0, 0);
      const actors = (world.actors || []).filter((a) => !PlacedKinds.has(a.kind));
      for (const t of world.trails || []) {
        if (!t.points || t.points.length < 2) continue;
        ctx.strokeStyle = t.color || '#bbb';
        ctx.lineWidth = 1.5;
        ctx.beginPath();
        t.points.forEach(([x, y], i) => {
          const [px, py] = worldToScreen(x, y);
          if (i === 0) ctx.moveTo(px, py); else ctx.lineTo(px, py);
        });
        ctx.stroke();
      }
      // Sight cones under everything that moves.
      for (const a of actors) {
        if (!a.sight || !(a.sight.range > 0)) continue;
        const [x, y] = worldToScreen(a.x, a.y);
        const half = Math.min(180, Math.max(0, a.sight.angle || 0)) * Math.PI / 180;
        const facing = (a.facing || 0) * Math.PI / 180;
        ctx.fillStyle = a.state === 'Chase' ? 'rgba(192, 57, 43, 0.13)' : 'rgba(46, 134, 193, 0.10)';
        ctx.beginPath();
        ctx.moveTo(x, y);
        ctx.arc(x, y, a.sight.range * view.scale, facing - half, facing + half);
        ctx.closePath();
        ctx.fill();
      }
      for (const a of actors) {
        if (!a.route || !a.route.length) continue;
        ctx.strokeStyle = a.name === world.selected ? '#f39c12' : 'rgba(243, 156, 18, 0.6)';
        ctx.lineWidth = a.name === world.selected ? 3 : 1.5;
        ctx.setLineDash([6, 4]);
        ctx.beginPath();
        const [sx, sy] = worldToScreen(a.x, a.y);
        ctx.moveTo(sx, sy);
        for (const [rx, ry] of a.route) {
          const [px, py] = worldToScreen(rx, ry);
          ctx.lineTo(px, py);
        }
        ctx.stroke();
        ctx.setLineDash([]);
      }
      for (const b of world.bursts || []) {
        if (!(b.age >= 0 && b.age < 1)) continue;
        const [x, y] = worldToScreen(b.x, b.y);
        ctx.strokeStyle = 'rgba(' + BurstColor + ', ' + (1 - b.age).toFixed(3) + ')';
        ctx.lineWidth = 3;
        ctx.beginPath();
        ctx.arc(x, y, 6 + 90 * b.age * view.scale + 10 * b.age, 0, 2 * Math.PI);
        ctx.stroke();
      }
      for (const a of actors) {
        const [x, y] = worldToScreen(a.x, a.y);
        const r = actorRadius(a);
        ctx.fillStyle = actorColor(a);
        ctx.beginPath();
        ctx.arc(x, y, r, 0, 2 * Math.PI);
        ctx.fill();
        if (a.kind === 'principal' || a.kind === 'player' || a.kind === 'pawn') {
          const f = (a.facing || 0) * Math.PI / 180;
          ctx.strokeStyle = '#ffffff';
          ctx.lineWidth = Math.max(1.5, r / 4);
          ctx.beginPath();
          ctx.moveTo(x, y);
          ctx.lineTo(x + Math.cos(f) * r, y + Math.sin(f) * r);
          ctx.stroke();
        }
        if (a.name === world.selected) {
          ctx.strokeStyle = '#f39c12';
          ctx.lineWidth = 3;
          ctx.beginPath();
          ctx.arc(x, y, r + 4, 0, 2 * Math.PI);
          ctx.stroke();
        }
      }
      if (actors.length <= 60) {
        ctx.font = '12px sans-serif';
        ctx.fillStyle = '#17202a';
        ctx.textBaseline = 'top';
        for (const a of actors) {
          if (a.kind === 'bomb') continue;
          const [x, y] = worldToScreen(a.x, a.y);
          ctx.fillText(a.name, x + actorRadius(a) + 3, y + 2);
        }
      }
      const messages = world.messages || [];
      ctx.font = '13px monospace';
      ctx.textBaseline = 'top';
      messages.slice(-12).forEach((m, i) => {
        const c = m.color || [0, 0, 0, 255];
        ctx.fillStyle = 'rgba(255, 255, 255, 0.75)';
        ctx.fillRect(6, 6 + i * 16, ctx.measureText(m.text).width + 6, 16);
        ctx.fillStyle = 'rgb(' + c[0] + ',' + c[1] + ',' + c[2] + ')';
        ctx.fillText(m.text, 9, 8 + i * 16);
      });
    }

    function pick(px, py, world) {
      let best = null, bestDistance = 12;
      for (const a of (world || lastWorld || {actors: []}).actors) {
        if (PlacedKinds.has(a.kind)) continue;
        const [x, y] = worldToScreen(a.x, a.y);
        const d = Math.hypot(px - x, py - y) - actorRadius(a);
        if (d < bestDistance) { bestDistance = d; best = a.name; }
      }
      return best;
    }

    let drag = null;
    canvas.addEventListener('wheel', (e) => {
      e.preventDefault();
      const rect = canvas.getBoundingClientRect();
      const px = e.clientX - rect.left, py = e.clientY - rect.top;
      const [wx, wy] = screenToWorld(px, py);
      view.scale *= Math.exp(-e.deltaY * 0.0015);
      view.x = px - wx * view.scale;
      view.y = py - wy * view.scale;
      if (lastWorld) draw(lastWorld);
    }, {passive: false});
    canvas.addEventListener('mousedown', (e) => { drag = {x: e.clientX, y: e.clientY, moved: false}; });
    global.addEventListener('mousemove', (e) => {
      if (!drag) return;
      const dx = e.clientX - drag.x, dy = e.clientY - drag.y;
      if (!drag.moved && Math.hypot(dx, dy) < 4) return;
      drag.moved = true;
      view.x += dx; view.y += dy;
      drag.x = e.clientX; drag.y = e.clientY;
      if (lastWorld) draw(lastWorld);
    });
    global.addEventListener('mouseup', () => { setTimeout(() => { drag = null; }, 0); });

    return {
      setGeometry, draw, fit, pick, worldToScreen, screenToWorld, view,
      /// True while the pointer is dragging the view (a click then is no selection).
      isDragging: () => !!(drag && drag.moved),
    };
  }

  global.SkarnetRenderer = {
    create, stateColor, StateColors, PlacedKinds,
    Colors: {player: PlayerColor, bomb: BombColor, waypoint: WaypointFill, floor: FloorFill, wall: WallFill},
  };
})(typeof window !== 'undefined' ? window : globalThis);
