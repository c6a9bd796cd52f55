// Checks and texts of the add-site flow. Pure.

export const MESSAGES = {
  badUrl: 'Please enter a valid URL (including https://).',
  badCode: 'Please enter the 6-digit code from your profile.',
  codeRefused: 'Invalid or expired code. Please generate a new one from your WordPress profile.',
  noPassword: 'Application Password is required.',
  expired: 'Session expired. Please start over.',
  authFailed: 'Authentication failed. Check your Application Password.',
  unreachable: 'Could not reach the site. Please try again.',
};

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
