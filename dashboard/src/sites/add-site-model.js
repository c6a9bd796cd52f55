// Checks of the add-site flow. Pure.

// "123 456" and "123-456" are the same code.
export function readOtp(text) {
  return String(text || '').replace(/\D/g, '');
}
