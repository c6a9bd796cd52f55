// What `make demo` keeps of its stand-in site between runs: the application password, the one-time
// code and the account list, so a second run reconnects instead of asking to add the site again.
// One small JSON file, readable by its owner only; a damaged one means starting afresh.
import { readFileSync, writeFileSync, renameSync, chmodSync, mkdirSync } from 'node:fs';
import { dirname } from 'node:path';

export const OTP_LIFETIME_MS = 15 * 60 * 1000;

// -> { password, otp, otpIssuedAt, userSites }; throws with the reason when the text is not one.
export function parseDemoState(text) {
  const saved = JSON.parse(text);
  if (!saved || typeof saved !== 'object' || Array.isArray(saved)) throw new Error('not an object');
  if (typeof saved.password !== 'string' || saved.password === '' || saved.password.length > 200) {
    throw new Error('no usable password');
  }
  if (typeof saved.otp !== 'string' || !/^\d{6}$/.test(saved.otp)) throw new Error('no usable one-time code');
  if (!Number.isFinite(saved.otpIssuedAt)) throw new Error('no issue time for the code');
  if (!Array.isArray(saved.userSites) || !saved.userSites.every((s) => s && typeof s === 'object' && !Array.isArray(s))) {
    throw new Error('the account list is not a list of sites');
  }
  return { password: saved.password, otp: saved.otp, otpIssuedAt: saved.otpIssuedAt, userSites: saved.userSites };
}

// -> { saved, warning }: saved is null when there is no file or it cannot be used; warning is one
// line for the user when a file was there but could not be used.
export function loadDemoState(path) {
  let text;
  try {
    text = readFileSync(path, 'utf8');
  } catch (err) {
    if (err.code === 'ENOENT') return { saved: null, warning: null };
    return { saved: null, warning: `demo: cannot read ${path} (${err.code ?? err.message}); starting with a fresh site` };
  }
  try {
    return { saved: parseDemoState(text), warning: null };
  } catch (err) {
    return { saved: null, warning: `demo: ${path} is damaged (${err.message}); starting with a fresh site` };
  }
}

// The stand-in site's options from what was kept. A code past its lifetime is not carried over:
// the site then prints a fresh one.
export function toSiteOptions(saved, now = Date.now()) {
  if (!saved) return {};
  const options = { password: saved.password, userSites: saved.userSites };
  const age = now - saved.otpIssuedAt;
  if (age >= 0 && age < OTP_LIFETIME_MS) Object.assign(options, { otp: saved.otp, otpIssuedAt: saved.otpIssuedAt });
  return options;
}

// Written whole to a file beside it and renamed over it, so a crash never leaves half a file.
export function saveDemoState(path, site) {
  const record = { password: site.password, otp: site.otp, otpIssuedAt: site.otpIssuedAt, userSites: site.userSites };
  mkdirSync(dirname(path), { recursive: true });
  const partial = `${path}.partial`;
  writeFileSync(partial, JSON.stringify(record, null, 2) + '\n', { mode: 0o600 });
  chmodSync(partial, 0o600); // a left-over partial file keeps its old mode otherwise
  renameSync(partial, path);
}
