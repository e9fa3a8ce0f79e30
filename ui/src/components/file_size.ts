// The largest file the interface sends to the core in one request, and what it says instead of
// sending a larger one. Files travel as base64 text, a third larger, inside a request the core
// caps; the core's own limit is kMaxSentFileBytes.
//
//   const problem = tooLargeFiles(chosen);   // null, or the message to show; nothing is sent
//   if (problem !== null) return setError(problem);

/** kMaxSentFileBytes of the core. */
export const maxSentFileBytes = 45 * 1024 * 1024;

export function fileTooLargeMessage(name: string): string {
  return `${name} is larger than 45 MB.`;
}

export const filesTooLargeTogetherMessage =
  'The files chosen are larger than 45 MB together. Choose fewer at a time.';

/**
 * Why files that go to the core in one request cannot be sent: each one too large, by name, or
 * all of them together; null when they fit.
 */
export function tooLargeFiles(files: readonly { name: string; size: number }[]): string[] | null {
  const large = files.filter((file) => file.size > maxSentFileBytes);
  if (large.length > 0) return large.map((file) => fileTooLargeMessage(file.name));
  const total = files.reduce((sum, file) => sum + file.size, 0);
  return total > maxSentFileBytes ? [filesTooLargeTogetherMessage] : null;
}
