// `make demo`'s terminal: Enter (or "n" and Enter) gives every stand-in site a fresh app code, which
// each site prints through its onOtp. Lines, not raw keys, so Ctrl+C stays the terminal's own.
import { createInterface } from 'node:readline';

// input: a readable stream of lines; sites: objects with issueOtp(). -> a function that stops listening.
export function listenForCodeRequests(input, sites) {
  const lines = createInterface({ input, terminal: false });
  lines.on('line', (line) => {
    if (!/^\s*n?\s*$/i.test(line)) return;
    for (const site of sites) site.issueOtp();
  });
  return () => lines.close();
}
