// What the door knows of the connection: 'online', 'offline' (the platform says so) or 'site-down'
// (the active site gave no usable answer). Kept in the shared state, where the views read it; the
// banners follow it through the one callback the screen installs.
import { state } from '../store/state.js';

let onChange = () => {};

export function onConnectionChange(fn) {
  onChange = typeof fn === 'function' ? fn : () => {};
}

// type: 'offline', 'site-down' or nothing (back online).
export function setConnection(type) {
  state.connState = type || 'online';
  onChange(state.connState);
}
