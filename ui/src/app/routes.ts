// Routes as addresses: the screen in the main region is kept in the page's path, so a reload,
// back and forward show the same screen again. The fragment is not used (it carries the access
// token of `quillary serve`) and the query is left to sign-in links.
//
//   pathOf({ view: 'patient', patientId: 'p_1' })   // "/patients/p_1"
//   routeOf('/notes/v_2')                            // { view: 'note', visitId: 'v_2' }
//   routeOf('/nothing-here')                         // { view: 'today' }, which lives at "/"

import type { Route } from './workspace';

export function pathOf(route: Route): string {
  switch (route.view) {
    case 'today':
      return '/';
    case 'patient':
      return `/patients/${encodeURIComponent(route.patientId)}`;
    case 'note':
      return `/notes/${encodeURIComponent(route.visitId)}`;
    case 'format':
      return '/format';
    case 'import':
      return '/import';
    case 'help':
      return '/help';
  }
}

function decoded(segment: string): string | null {
  try {
    const text = decodeURIComponent(segment);
    return text === '' ? null : text;
  } catch {
    return null;
  }
}

/** The route an address path names; anything else is the start page of a workspace. */
export function routeOf(path: string): Route {
  const parts = path.split('/').filter((part) => part !== '');
  const [first, second, ...rest] = parts;
  if (rest.length === 0) {
    if (second === undefined) {
      if (first === 'format' || first === 'import' || first === 'help') return { view: first };
    } else {
      const id = decoded(second);
      if (id !== null && first === 'patients') return { view: 'patient', patientId: id };
      if (id !== null && first === 'notes') return { view: 'note', visitId: id };
    }
  }
  return { view: 'today' };
}

export function sameRoute(a: Route, b: Route): boolean {
  return pathOf(a) === pathOf(b);
}
