// Dates as the user reads them: in the note format's date format, and today's date.
//
//   formatDate('2026-09-21', 'Month D, YYYY')   // "September 21, 2026"
//   todayDate()                                  // "2026-09-21" (UTC)

export const monthNames = [
  'January',
  'February',
  'March',
  'April',
  'May',
  'June',
  'July',
  'August',
  'September',
  'October',
  'November',
  'December',
] as const;

const two = (n: number) => String(n).padStart(2, '0');

/** A date (or a timestamp, by its UTC date) written in one of the template's date formats. */
export function formatDate(date: string, format: string): string {
  const [year = NaN, month = NaN, day = NaN] = date.slice(0, 10).split('-').map(Number);
  if (![year, month, day].every(Number.isFinite)) return date;
  const name = monthNames[month - 1] ?? '';
  switch (format) {
    case 'YYYY-MM-DD':
      return `${String(year).padStart(4, '0')}-${two(month)}-${two(day)}`;
    case 'M/D/YYYY':
      return `${month}/${day}/${year}`;
    case 'M/D/YY':
      return `${month}/${day}/${two(year % 100)}`;
    case 'Month D, YYYY':
      return `${name} ${day}, ${year}`;
    case 'Mon D, YYYY':
      return `${name.slice(0, 3)} ${day}, ${year}`;
    default:
      return `${two(month)}/${two(day)}/${year}`;
  }
}

/** The UTC calendar date, YYYY-MM-DD: "today" in the records. */
export function todayDate(now: Date = new Date()): string {
  return now.toISOString().slice(0, 10);
}
