// Install buttons: shown only when the browser offers installation, one held offer at a time.

let deferredOffer = null;

function setInstallButtonsHidden(hidden) {
  for (const btn of document.querySelectorAll('.vlt-install-btn')) btn.hidden = hidden;
}

async function promptInstall() {
  const offer = deferredOffer;
  // After a refusal the offer is spent; buttons stay but do nothing until the browser offers again.
  deferredOffer = null;
  try {
    await offer.prompt();
    const choice = await offer.userChoice;
    if (choice && choice.outcome === 'accepted') setInstallButtonsHidden(true);
  } catch {
    // a prompt the browser will not show again is as good as refused
  }
}

export function bindInstallPrompt() {
  window.addEventListener('beforeinstallprompt', (event) => {
    event.preventDefault();
    deferredOffer = event;
    setInstallButtonsHidden(false);
  });
  window.addEventListener('appinstalled', () => {
    deferredOffer = null;
    setInstallButtonsHidden(true);
  });
  // Delegated, so buttons added later work too.
  document.addEventListener('click', (event) => {
    const target = event.target instanceof Element ? event.target : null;
    if (!target || !target.closest('.vlt-install-btn') || !deferredOffer) return;
    promptInstall();
  });
}
