import { describe, expect, it } from 'vitest';
import { maxSentFileBytes, tooLargeFiles } from './file_size';

const mb = 1024 * 1024;

describe('tooLargeFiles', () => {
  it.each([
    ['nothing chosen', [], null],
    ['one file of exactly the limit', [45 * mb], null],
    ['one byte over', [45 * mb + 1], ['f0 is larger than 45 MB.']],
    [
      'two too large, each named',
      [46 * mb, 1, 50 * mb],
      ['f0 is larger than 45 MB.', 'f2 is larger than 45 MB.'],
    ],
    ['each fits, together exactly the limit', [20 * mb, 25 * mb], null],
    [
      'each fits, together over',
      [20 * mb, 25 * mb + 1],
      ['The files chosen are larger than 45 MB together. Choose fewer at a time.'],
    ],
  ])('%s', (_, sizes, expected) => {
    expect(tooLargeFiles(sizes.map((size, i) => ({ name: `f${i}`, size })))).toEqual(expected);
  });

  it('holds the same limit as the core, 45 MB', () => {
    expect(maxSentFileBytes).toBe(45 * mb);
  });
});
