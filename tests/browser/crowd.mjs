// The crowd level the play benchmark (bench/PlayBench.cpp) plays, written out as a level file: a 100 x 100
// grid of waypoints 300 cm apart, linked both ways to their neighbours except every seventh link along X,
// which runs one way, and PRINCIPALS principals patrolling three-hop routes along Y.
const GridSide = 100;
const Spacing = 300;
const RouteHops = 3;

const name = (x, y) => `W${x}_${y}`;
const oneWay = (x, y) => (x + GridSide * y) % 7 === 3;

function links(x, y) {
  const out = [];
  const add = (lx, ly) => {
    if (lx >= 0 && ly >= 0 && lx < GridSide && ly < GridSide) out.push(name(lx, ly));
  };
  add(x + 1, y);
  if (x === 0 || !oneWay(x - 1, y)) add(x - 1, y);
  add(x, y + 1);
  add(x, y - 1);
  return out;
}

export function crowdLevel(principals = 1000) {
  const half = 0.5 * Spacing * GridSide;
  const actors = [
    { name: 'Floor', class: 'StaticBox', location: [half, half, -10],
      properties: { BoxExtent: [half + Spacing, half + Spacing, 10] } },
    { name: 'Start', class: 'PlayerStart', location: [-500, -500, 100] },
  ];
  for (let y = 0; y < GridSide; y++) {
    for (let x = 0; x < GridSide; x++) {
      actors.push({ name: name(x, y), class: 'PathWaypoint', location: [x * Spacing, y * Spacing, 0],
        properties: { NearbyNodes: links(x, y) } });
    }
  }
  for (let i = 0; i < principals; i++) {
    // Spread over the grid; each walks along Y, away from the one-way links along X.
    const x = (i * 37) % GridSide;
    const y = (Math.floor((i * 53) / GridSide) * 7) % (GridSide - RouteHops);
    actors.push({ name: `P${i}`, class: '/Game/Blueprints/BP_Principal.BP_Principal_C',
      location: [x * Spacing, y * Spacing, 100],
      properties: { Start: name(x, y), Goal: name(x, y + RouteHops), Player: 'player' } });
  }
  return JSON.stringify({ name: `crowd: ${principals} principals`, actors });
}
