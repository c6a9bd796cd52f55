// Placeholder until the dashboard core lands.
document.addEventListener('DOMContentLoaded', () => {
  document.body.dataset.ready = '1';
});
