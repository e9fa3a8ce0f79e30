import { describe, expect, it } from 'vitest';
import { formatDate } from './formatDate';

describe('formatDate', () => {
  it.each([
    ['2026-09-05', 'MM/DD/YYYY', '09/05/2026'],
    ['2026-09-05', 'YYYY-MM-DD', '2026-09-05'],
    ['2026-09-05', 'M/D/YYYY', '9/5/2026'],
    ['2026-09-05', 'M/D/YY', '9/5/26'],
    ['2026-09-05', 'Month D, YYYY', 'September 5, 2026'],
    ['2026-09-05', 'Mon D, YYYY', 'Sep 5, 2026'],
    ['2026-09-05', 'DD.MM.YYYY', '09/05/2026'],
    ['2026-12-31T23:59:59.000Z', 'Month D, YYYY', 'December 31, 2026'],
    ['not a date', 'MM/DD/YYYY', 'not a date'],
    ['2026-13-01', 'MM/DD/YYYY', '2026-13-01'],
  ])('%s in %s is %s', (date, format, shown) => {
    expect(formatDate(date, format)).toBe(shown);
  });
});
