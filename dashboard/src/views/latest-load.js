// Newest-wins guard: a load keeps its ticket and drops its answer once a newer load of the same slot started.
const tickets = new Map();

export function takeTicket(slot) {
  const ticket = Symbol(slot);
  tickets.set(slot, ticket);
  return () => tickets.get(slot) === ticket;
}
