// The guided tour: one card at a time, framed around the element it speaks about.
//
//   <TourOverlay marks={tourMarks} onDone={marker.done} />
//
// The layer lets clicks through everywhere but its card; Escape ends the tour.

import { useEffect, useLayoutEffect, useRef, useState } from 'react';
import type { TourMark } from './tourMarks';
import './tour.css';

interface Box {
  top: number;
  left: number;
  width: number;
  height: number;
}

interface Placement {
  frame: Box | null;
  card: { top: number; left: number };
}

export const CARD_WIDTH = 320;

function targetBox(target: string): Box | null {
  const element = [...document.querySelectorAll<HTMLElement>('[data-coach]')].find(
    (candidate) => candidate.dataset.coach === target,
  );
  if (element === undefined) return null;
  const rect = element.getBoundingClientRect();
  if (rect.width === 0 && rect.height === 0) return null;
  return { top: rect.top, left: rect.left, width: rect.width, height: rect.height };
}

/** Where the frame and the card go for a target (or none) in a window of the given size. */
export function placeCard(
  target: Box | null,
  windowWidth: number,
  windowHeight: number,
): Placement {
  if (target === null) {
    return { frame: null, card: { top: windowHeight / 2 - 80, left: windowWidth / 2 - 160 } };
  }
  return {
    frame: {
      top: target.top - 4,
      left: target.left - 4,
      width: target.width + 8,
      height: target.height + 8,
    },
    card: {
      top: Math.min(target.top + target.height + 10, windowHeight - 190),
      left: Math.max(12, Math.min(target.left, windowWidth - 340)),
    },
  };
}

export function TourOverlay({ marks, onDone }: { marks: readonly TourMark[]; onDone: () => void }) {
  const [index, setIndex] = useState(0);
  const [placement, setPlacement] = useState<Placement | null>(null);
  const mark = marks[index];
  const last = index === marks.length - 1;
  const primary = useRef<HTMLButtonElement>(null);

  useLayoutEffect(() => {
    if (mark === undefined) return;
    const measure = () =>
      setPlacement(placeCard(targetBox(mark.target), window.innerWidth, window.innerHeight));
    measure();
    window.addEventListener('resize', measure);
    window.addEventListener('scroll', measure, true);
    return () => {
      window.removeEventListener('resize', measure);
      window.removeEventListener('scroll', measure, true);
    };
  }, [mark]);

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key === 'Escape') onDone();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [onDone]);

  // The card's main button takes the focus when the card appears and at every mark.
  const shown = placement !== null;
  useEffect(() => {
    if (shown) primary.current?.focus();
  }, [index, shown]);

  if (mark === undefined || placement === null) return null;
  const { frame, card } = placement;
  return (
    <div className="tour" role="dialog" aria-label="Getting started" aria-describedby="tour-body">
      {frame !== null && (
        <div
          className="tour__frame"
          data-testid="tour-frame"
          style={{ top: frame.top, left: frame.left, width: frame.width, height: frame.height }}
        />
      )}
      <div className="tour__card" style={{ top: card.top, left: card.left }}>
        <p className="tour__count">
          {index + 1} of {marks.length}
        </p>
        <h2 className="tour__title">{mark.title}</h2>
        <p className="tour__body" id="tour-body">
          {mark.body}
        </p>
        <div className="tour__actions">
          <button
            type="button"
            className="btn btn--small"
            onClick={onDone}
            ref={last ? primary : undefined}
          >
            Done
          </button>
          {!last && (
            <button
              type="button"
              className="btn btn--small btn--primary"
              onClick={() => setIndex(index + 1)}
              ref={primary}
            >
              Next
            </button>
          )}
        </div>
      </div>
    </div>
  );
}
