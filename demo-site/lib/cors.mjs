// Cross-origin answers: the desktop shell's origin, loopback pages and any origin the test adds.
const LOOPBACK_ORIGIN = /^https?:\/\/(localhost|127\.0\.0\.1|\[::1\])(:\d+)?$/;
export const DESKTOP_ORIGIN = 'veltrano://localhost';

export function allowedOrigin(origin, extra = []) {
  if (!origin) return null;
  if (origin === DESKTOP_ORIGIN || LOOPBACK_ORIGIN.test(origin) || extra.includes(origin)) return origin;
  return null;
}

// Adds the headers for an allowed origin; others get none, so the browser refuses the answer.
export function applyCors(req, res, extra) {
  res.setHeader('Vary', 'Origin');
  const origin = allowedOrigin(req.headers.origin, extra);
  if (!origin) return false;
  res.setHeader('Access-Control-Allow-Origin', origin);
  res.setHeader('Access-Control-Expose-Headers', 'X-WP-Total, X-WP-TotalPages, Link');
  return true;
}

export function answerPreflight(res) {
  res.writeHead(204, {
    'Access-Control-Allow-Methods': 'GET, POST, OPTIONS',
    'Access-Control-Allow-Headers': 'Authorization, X-WP-Nonce, Content-Type, Accept',
    'Access-Control-Max-Age': '600',
  });
  res.end();
}
