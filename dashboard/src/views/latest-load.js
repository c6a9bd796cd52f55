// The one newest-wins guard of the views: each load or drawing of a slot takes a ticket, and drops
// its answers once a newer one of the same slot has started. A slot is a name (one per view or part
// of a view) or an object such as a view's container, held weakly so a removed one is let go.
const byName = new Map();
const byObject = new WeakMap();

// -> isCurrent(): true until the next ticket of the same slot is taken.
export function takeTicket(slot) {
  const tickets = slot !== null && (typeof slot === 'object' || typeof slot === 'function') ? byObject : byName;
  const ticket = {};
  tickets.set(slot, ticket);
  return () => tickets.get(slot) === ticket;
}
