// At most `limit` jobs running at once, the others waiting in the order given. Written here rather
// than taken from a package: a dozen lines, and a job of a superseded drawing must be able to skip
// itself when its turn comes (it checks that itself), which keeps the queue free of cancel logic.
export function createPool(limit) {
  const waiting = [];
  let running = 0;
  const next = () => {
    while (running < limit && waiting.length) {
      const { job, resolve, reject } = waiting.shift();
      running++;
      Promise.resolve()
        .then(job)
        .then(resolve, reject)
        .finally(() => {
          running--;
          next();
        });
    }
  };
  // job() -> a promise; the result settles as the job does.
  return (job) => new Promise((resolve, reject) => {
    waiting.push({ job, resolve, reject });
    next();
  });
}
