import { describe, expect, it } from 'vitest';
import { pathOf, routeOf } from './routes';
import type { Route } from './workspace';

describe('routes as addresses', () => {
  it.each<[Route, string]>([
    [{ view: 'today' }, '/'],
    [{ view: 'patient', patientId: 'p_0a1b' }, '/patients/p_0a1b'],
    [{ view: 'note', visitId: 'v_9z' }, '/notes/v_9z'],
    [{ view: 'format' }, '/format'],
    [{ view: 'import' }, '/import'],
    [{ view: 'help' }, '/help'],
    // an id is one path segment, whatever it holds
    [{ view: 'patient', patientId: 'p/../x?y#z' }, '/patients/p%2F..%2Fx%3Fy%23z'],
  ])('%o lives at %s and back', (route, path) => {
    expect(pathOf(route)).toBe(path);
    expect(routeOf(path)).toEqual(route);
  });

  it.each([
    '/today',
    '',
    '/index.html',
    '/patients',
    '/patients/',
    '/notes/v_1/extra',
    '/help/more',
    '/patients/%E0%A4%A',
    '/settings',
  ])('%s opens Today', (path) => {
    expect(routeOf(path)).toEqual({ view: 'today' });
  });

  it('a trailing slash names the same screen', () => {
    expect(routeOf('/patients/p_1/')).toEqual({ view: 'patient', patientId: 'p_1' });
    expect(routeOf('/help/')).toEqual({ view: 'help' });
  });
});
