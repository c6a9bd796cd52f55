#!/usr/bin/env node
// Times a notes import (the file read and checked, then merged into the stored notes) for files
// from 40 KB to 1 MB, and 2 MB (about 13,600 notes, within the import limits); half of each file's notes replace stored ones, half are new. Each
// time is the best of three. Growth must be linear: the time per KB stays about the same.
//   node scripts/bench-notes-import.mjs [--sizes 40,80,160,320,640,1024,2048]   (sizes in KB)
import { performance } from 'node:perf_hooks';
import { parseNotesFile, mergeNotes, buildNotesFile } from '../dashboard/src/notes/notes-model.js';

const arg = process.argv.indexOf('--sizes');
const sizes = (arg > 0 ? process.argv[arg + 1] : '40,80,160,320,640,1024,2048').split(',').map(Number);

const note = (id) => ({ id, siteId: '*', date: '2026-11-01', text: 'A launch, a newsletter and a note of some length.' });
const PER_NOTE = buildNotesFile([note('n0000000')]).length - buildNotesFile([]).length;

function best(fn, runs = 3) {
  let min = Infinity;
  for (let i = 0; i < runs; i++) {
    const start = performance.now();
    fn();
    min = Math.min(min, performance.now() - start);
  }
  return min;
}

console.log('size'.padStart(8) + 'notes'.padStart(8) + 'ms'.padStart(10) + 'ms/KB'.padStart(10));
for (const kb of sizes) {
  const count = Math.max(1, Math.floor((kb * 1024) / PER_NOTE));
  const stored = Array.from({ length: count }, (_, i) => note(`s${i}`));
  const file = buildNotesFile(Array.from({ length: count }, (_, i) => note(i % 2 ? `s${i}` : `f${i}`)));
  const ms = best(() => mergeNotes(stored, parseNotesFile(file)));
  console.log(`${kb} KB`.padStart(8) + String(count).padStart(8) + ms.toFixed(1).padStart(10) + (ms / kb).toFixed(3).padStart(10));
}
