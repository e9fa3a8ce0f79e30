// Whether the guided tour was finished or dismissed on this installation, kept in the key-value
// storage under "orvane." + slug + ".coachmarks.v1" with the value "done".
//
//   const marker = useTourMarker('quillary');
//   {!marker.seen && <TourOverlay marks={tourMarks} onDone={marker.done} />}
//   <button onClick={marker.reset}>Show the tour again</button>

import { useCallback, useEffect, useState } from 'react';
import { invoke } from '../../api/client';

export function tourMarkerKey(slug: string): string {
  return `orvane.${slug}.coachmarks.v1`;
}

export interface TourMarker {
  /** Until the stored value is read, the tour counts as seen so that it does not flash. */
  seen: boolean;
  done: () => void;
  reset: () => void;
}

export function useTourMarker(slug: string): TourMarker {
  const key = tourMarkerKey(slug);
  const [seen, setSeen] = useState(true);

  useEffect(() => {
    let live = true;
    invoke('kv_get', { key }).then(
      (value) => {
        if (live) setSeen(value === 'done');
      },
      () => {
        if (live) setSeen(false);
      },
    );
    return () => {
      live = false;
    };
  }, [key]);

  // Storage failures are ignored: the screen follows the user's choice either way.
  const done = useCallback(() => {
    setSeen(true);
    invoke('kv_set', { key, value: 'done' }).catch(() => undefined);
  }, [key]);
  const reset = useCallback(() => {
    setSeen(false);
    invoke('kv_remove', { key }).catch(() => undefined);
  }, [key]);

  return { seen, done, reset };
}
