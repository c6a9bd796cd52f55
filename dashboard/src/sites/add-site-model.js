// Checks of the add-site flow. Pure.

export function isHttpUrl(text) {
  try {
    const u = new URL(text);
    return u.protocol === 'https:' || u.protocol === 'http:';
  } catch {
    return false;
  }
}

// "123 456" and "123-456" are the same code.
export function readOtp(text) {
  return String(text || '').replace(/\D/g, '');
}
