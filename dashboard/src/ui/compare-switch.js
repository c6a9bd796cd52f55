// The top bar's switch for comparing with the previous period.
import { readCompare, writeCompare } from '../store/compare-setting.js';

export function bindCompareSwitch(onChange) {
  const box = document.getElementById('vlt-compare-toggle');
  if (!box) return;
  box.checked = readCompare();
  box.addEventListener('change', () => {
    writeCompare(box.checked);
    onChange(box.checked);
  });
}
