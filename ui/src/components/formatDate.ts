// Dates on screen, written in the note template's date format.
//
//   formatDate('2026-09-21', 'Month D, YYYY');   // "September 21, 2026"
//   formatDate('2026-09-21', 'MM/DD/YYYY');      // "09/21/2026"
//
// The six formats are those the core learns and writes into notes; an unknown format writes
// "MM/DD/YYYY", and text that does not begin with a calendar date comes back unchanged.

const MONTHS = [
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
];

const two = (n: number) => String(n % 100).padStart(2, '0');

export function formatDate(isoDate: string, dateFormat: string): string {
  const match = /^(\d+)-(\d+)-(\d+)/.exec(isoDate.slice(0, 10));
  if (match === null) return isoDate;
  const [year, month, day] = [Number(match[1]), Number(match[2]), Number(match[3])];
  if (month < 1 || month > 12 || day < 1 || day > 31) return isoDate;
  const monthName = MONTHS[month - 1] ?? '';
  switch (dateFormat) {
    case 'YYYY-MM-DD':
      return `${year}-${two(month)}-${two(day)}`;
    case 'M/D/YYYY':
      return `${month}/${day}/${year}`;
    case 'M/D/YY':
      return `${month}/${day}/${two(year)}`;
    case 'Month D, YYYY':
      return `${monthName} ${day}, ${year}`;
    case 'Mon D, YYYY':
      return `${monthName.slice(0, 3)} ${day}, ${year}`;
    default:
      return `${two(month)}/${two(day)}/${year}`;
  }
}
