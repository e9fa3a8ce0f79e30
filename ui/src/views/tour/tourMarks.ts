// The guided tour's marks, in order; each points at the element whose `data-coach` is its target.
//
//   <TourOverlay marks={tourMarks} onDone={marker.done} />

export interface TourMark {
  target: string;
  title: string;
  body: string;
}

export const tourMarks: readonly TourMark[] = [
  {
    target: 'format',
    title: 'Start with your format',
    body: 'Upload three of your own past notes. Quillary learns your headings, your order, your wording and how you write your numbers.',
  },
  {
    target: 'record',
    title: 'Talk through the visit',
    body: 'Press Record and dictate the way you normally would. When you stop, the note is written in your format. You can also type or paste.',
  },
  {
    target: 'document',
    title: 'It reads like your note',
    body: 'Every section is editable. Lines that came from your usual wording are marked so you can see them before you sign.',
  },
  {
    target: 'values',
    title: 'Numbers carry forward',
    body: "Range of motion, pain, vitals and strength are pulled out of every note. Visit two shows visit one's numbers beside today's.",
  },
  {
    target: 'finalize',
    title: 'Finalize when it is right',
    body: 'Finalize locks the note, adds it to the record of actions, and makes the PDF. Nothing is final until you say so.',
  },
];
