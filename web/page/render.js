// Draws the live world from above: walls, waypoints and links, principals with their state, facing and
// sight cone, bombs, the player, and the on-screen messages in their colours.
'use strict';

class SkarnetRenderer {
  constructor(canvas) {
    this.canvas = canvas;
    this.context = canvas.getContext('2d');
    this.scene = null;
  }

  setScene(scene) {
    this.scene = scene;
    let minX = Infinity, minY = Infinity, maxX = -Infinity, maxY = -Infinity;
    const add = (x, y) => {
      minX = Math.min(minX, x); minY = Math.min(minY, y); maxX = Math.max(maxX, x); maxY = Math.max(maxY, y);
    };
    for (const box of scene.boxes) {
      add(box.center[0] - box.extent[0], box.center[1] - box.extent[1]);
      add(box.center[0] + box.extent[0], box.center[1] + box.extent[1]);
    }
    for (const w of scene.waypoints) add(w.location[0], w.location[1]);
    for (const o of scene.others) add(o.location[0], o.location[1]);
    if (!isFinite(minX)) { minX = -1000; minY = -1000; maxX = 1000; maxY = 1000; }
    const margin = 150;
    this.bounds = { minX: minX - margin, minY: minY - margin, maxX: maxX + margin, maxY: maxY + margin };
  }

  fit() {
    const ratio = window.devicePixelRatio || 1;
    const width = Math.max(1, Math.round(this.canvas.clientWidth * ratio));
    const height = Math.max(1, Math.round(this.canvas.clientHeight * ratio));
    if (this.canvas.width !== width || this.canvas.height !== height) {
      this.canvas.width = width;
      this.canvas.height = height;
    }
    const b = this.bounds;
    const scale = Math.min(width / (b.maxX - b.minX), height / (b.maxY - b.minY));
    const offsetX = (width - scale * (b.maxX - b.minX)) / 2 - scale * b.minX;
    const offsetY = (height - scale * (b.maxY - b.minY)) / 2 - scale * b.minY;
    this.context.setTransform(scale, 0, 0, scale, offsetX, offsetY);
    this.scale = scale;
    this.ratio = ratio;
  }

  draw(state, selected) {
    if (!this.scene) return;
    const g = this.context;
    g.setTransform(1, 0, 0, 1, 0, 0);
    g.fillStyle = '#2c3036';
    g.fillRect(0, 0, this.canvas.width, this.canvas.height);
    this.fit();
    const px = 1 / this.scale;
    for (const box of this.scene.boxes) {
      const floor = box.extent[2] < box.extent[0] && box.extent[2] < box.extent[1];
      g.fillStyle = floor ? '#f4f1e8' : '#5d6d7e';
      g.fillRect(box.center[0] - box.extent[0], box.center[1] - box.extent[1], 2 * box.extent[0], 2 * box.extent[1]);
    }
    const byName = new Map(this.scene.waypoints.map((w) => [w.name, w]));
    g.lineWidth = 2 * px;
    g.strokeStyle = '#9aa7b4';
    for (const w of this.scene.waypoints) {
      for (const link of w.links) {
        const to = byName.get(link);
        if (to) this.arrow(w.location, to.location, 18, px);
      }
    }
    g.font = `${12 * px}px sans-serif`;
    for (const w of this.scene.waypoints) {
      this.disc(w.location, 18, '#3d8bd4', w.name === selected);
      g.fillStyle = '#334';
      g.fillText(w.name, w.location[0] + 22, w.location[1] - 22);
    }
    for (const o of this.scene.others) this.disc(o.location, Math.max(o.radius, 25), '#b9a6d6', o.name === selected);
    for (const actor of state.actors) this.drawActor(actor, actor.name === selected, px);
    this.drawMessages(state.messages);
  }

  drawActor(actor, isSelected, px) {
    const g = this.context;
    const [x, y] = actor.location;
    if (actor.kind === 'principal') {
      const chase = actor.state === 'Chase';
      const facing = Math.atan2(actor.facing[1], actor.facing[0]);
      const half = (Math.min(Math.max(actor.sightAngle, 0), 180) * Math.PI) / 180;
      g.beginPath();
      g.moveTo(x, y);
      g.arc(x, y, actor.sightRange, facing - half, facing + half);
      g.closePath();
      g.fillStyle = actor.seesPlayer ? 'rgba(231, 76, 60, 0.25)' : 'rgba(241, 196, 15, 0.15)';
      g.fill();
      this.disc(actor.location, 42, actor.stunned ? '#27ae60' : chase ? '#e74c3c' : '#c0392b', isSelected);
      g.strokeStyle = '#fff';
      g.lineWidth = 4 * px;
      g.beginPath();
      g.moveTo(x, y);
      g.lineTo(x + 60 * Math.cos(facing), y + 60 * Math.sin(facing));
      g.stroke();
      g.fillStyle = '#111';
      g.fillText(`${actor.name}: ${actor.state}${actor.stunned ? ' (stunned)' : ''}`, x + 48, y + 4);
    } else if (actor.kind === 'player') {
      const yaw = (actor.yaw * Math.PI) / 180;
      this.disc(actor.location, 42, '#2e86de', isSelected);
      g.strokeStyle = '#fff';
      g.lineWidth = 4 * px;
      g.beginPath();
      g.moveTo(x, y);
      g.lineTo(x + 60 * Math.cos(yaw), y + 60 * Math.sin(yaw));
      g.stroke();
    } else if (actor.kind === 'bomb') {
      this.disc(actor.location, 16, '#8e6b23', isSelected);
    }
  }

  drawMessages(messages) {
    const g = this.context;
    g.setTransform(this.ratio, 0, 0, this.ratio, 0, 0);
    g.font = '14px ui-monospace, monospace';
    let y = 20;
    for (const m of messages) {
      const [r, gr, b, a] = m.color;
      g.fillStyle = 'rgba(255, 255, 255, 0.8)';
      g.fillRect(8, y - 14, g.measureText(m.text).width + 8, 18);
      g.fillStyle = `rgba(${r}, ${gr}, ${b}, ${a / 255})`;
      g.fillText(m.text, 12, y);
      y += 18;
    }
  }

  disc(location, radius, color, isSelected) {
    const g = this.context;
    g.beginPath();
    g.arc(location[0], location[1], radius, 0, 2 * Math.PI);
    g.fillStyle = color;
    g.fill();
    if (isSelected) {
      g.lineWidth = 3 / this.scale;
      g.strokeStyle = '#f1c40f';
      g.stroke();
    }
  }

  arrow(from, to, inset, px) {
    const g = this.context;
    const dx = to[0] - from[0], dy = to[1] - from[1];
    const length = Math.hypot(dx, dy);
    if (length < 2 * inset) return;
    const ux = dx / length, uy = dy / length;
    const ex = to[0] - ux * inset, ey = to[1] - uy * inset;
    g.beginPath();
    g.moveTo(from[0] + ux * inset, from[1] + uy * inset);
    g.lineTo(ex, ey);
    g.stroke();
    const head = 9 * px;
    g.beginPath();
    g.moveTo(ex, ey);
    g.lineTo(ex - ux * head - uy * head * 0.5, ey - uy * head + ux * head * 0.5);
    g.lineTo(ex - ux * head + uy * head * 0.5, ey - uy * head - ux * head * 0.5);
    g.closePath();
    g.fillStyle = '#9aa7b4';
    g.fill();
  }
}
