// Where a built report goes: in the desktop program a PDF in the download folder, made without a
// dialog; in a browser the print dialog, where the user prints or saves a PDF.
import { outputReport as outputOnPlatform } from '../platform/index.js';

// -> { saved: path } in the desktop program, { printed: true } in a browser. Rejects with the
// shell's sentence when the PDF could not be written.
export async function outputReport(fileName, win = globalThis) {
  return outputOnPlatform(fileName, win);
}
