// Choosing a value in the side panel marks the words it came from in the note's dictation box.
// The panel and the note view are neighbours, so the choice travels as a window event.
//
//   markDictation({ visitId, start: 120, end: 151, words: 'pain is six out of ten' });
//   useEffect(() => onDictationMark((mark) => select(mark.start, mark.end)), []);

export interface DictationMark {
  visitId: string;
  /** UTF-16 offsets into the visit's transcript, end exclusive. */
  start: number;
  end: number;
  /** The dictated words, as they stand in the transcript. */
  words: string;
}

const EVENT = 'quillary:dictation-mark';

export function markDictation(mark: DictationMark): void {
  window.dispatchEvent(new CustomEvent<DictationMark>(EVENT, { detail: mark }));
}

/** Calls `listener` for every mark; returns the way to stop listening. */
export function onDictationMark(listener: (mark: DictationMark) => void): () => void {
  const handle = (event: Event) => listener((event as CustomEvent<DictationMark>).detail);
  window.addEventListener(EVENT, handle);
  return () => window.removeEventListener(EVENT, handle);
}
