import { describe, expect, it } from 'vitest';
import { formatDate, todayDate } from './dates';

describe('formatDate', () => {
  it.each([
    ['YYYY-MM-DD', '2026-01-05', '2026-01-05'],
    ['MM/DD/YYYY', '2026-01-05', '01/05/2026'],
    ['M/D/YYYY', '2026-01-05', '1/5/2026'],
    ['M/D/YY', '2026-01-05', '1/5/26'],
    ['Month D, YYYY', '2026-01-05', 'January 5, 2026'],
    ['Mon D, YYYY', '2026-01-05', 'Jan 5, 2026'],
    ['Mon D, YYYY', '2026-09-21', 'Sep 21, 2026'],
    ['M/D/YY', '2009-12-31', '12/31/09'],
    ['something else', '2026-09-21', '09/21/2026'],
    // a timestamp is written by its UTC calendar date
    ['Month D, YYYY', '2026-09-21T23:59:00.000Z', 'September 21, 2026'],
  ])('%s writes %s as %s', (format, date, written) => {
    expect(formatDate(date, format)).toBe(written);
  });
});

describe('todayDate', () => {
  it('is the UTC date, whatever the local clock says', () => {
    expect(todayDate(new Date('2026-07-06T23:30:00.000-05:00'))).toBe('2026-07-07');
  });
});
