// Where a built report goes: in the desktop program a PDF in the download folder, made without a
// dialog; in a browser the print dialog, where the user prints or saves a PDF.
import { isDesktopShell, invoke } from '../platform/desktop.js';

export const REPORT_PDF_COMMAND = 'save_report_pdf';

// -> { saved: path } in the desktop program, { printed: true } in a browser. Rejects with the
// shell's sentence when the PDF could not be written.
export async function outputReport(fileName, win = globalThis) {
  if (isDesktopShell()) {
    const answer = await invoke(REPORT_PDF_COMMAND, { name: fileName });
    return { saved: answer && typeof answer.path === 'string' ? answer.path : '' };
  }
  win.print();
  return { printed: true };
}
