// Renders a screen inside an open workspace whose context the test changes as a reload would.
//
//   const view = await renderInWorkspace(<NoteView visitId="v_1" />, { visits: [draft] });
//   await view.click(view.button('Write the note'));
//   await view.setContext({ visits: [written] });      // what a reload would bring
//   view.unmount();

import { act, useEffect, useState, type ReactNode } from 'react';
import { createRoot } from 'react-dom/client';
import type { Visit } from '../api/commands';
import { listedVisit, WorkspaceContext, type WorkspaceContextValue } from '../app/workspace';
import { plainTemplate, sampleWorkspace } from './records';
import { accessibleName, enterValue, settle } from './render';

export { practiceWorkspace, sampleWorkspace } from './records';

export function fakeContext(patch: Partial<WorkspaceContextValue> = {}): WorkspaceContextValue {
  const ws = patch.ws ?? sampleWorkspace;
  return {
    ws,
    actor: 'Synthetic records workspace',
    patients: [],
    visits: [],
    template: plainTemplate,
    learned: false,
    samples: [],
    route: { view: 'today' },
    go: () => undefined,
    reload: async () => undefined,
    putVisit: () => undefined,
    auditRevision: 0,
    noteAudited: () => undefined,
    synthetic: ws.kind === 'sample',
    ...patch,
  };
}

type Patcher = (patch: Partial<WorkspaceContextValue>) => void;

function Holder(props: {
  initial: WorkspaceContextValue;
  register: (set: Patcher) => void;
  children: ReactNode;
}) {
  const { initial, register, children } = props;
  const [value, setValue] = useState(initial);
  useEffect(() => register((patch) => setValue((old) => ({ ...old, ...patch }))), [register]);
  // As the shell does: the answered visit takes the place of its listed form.
  const [putVisit] = useState(() => (visit: Visit) => {
    initial.putVisit(visit);
    setValue((old) => ({
      ...old,
      visits: old.visits.map((v) => (v.id === visit.id ? listedVisit(visit) : v)),
    }));
  });
  const [noteAudited] = useState(() => () => {
    initial.noteAudited();
    setValue((old) => ({ ...old, auditRevision: old.auditRevision + 1 }));
  });
  return (
    <WorkspaceContext.Provider value={{ ...value, putVisit, noteAudited }}>
      {children}
    </WorkspaceContext.Provider>
  );
}

export interface Rendered {
  container: HTMLElement;
  setContext(patch: Partial<WorkspaceContextValue>): Promise<void>;
  /** The same from inside an action the test already waits on (a fake reload). */
  setContextNow(patch: Partial<WorkspaceContextValue>): void;
  /** The button (or element with role "button"/"tab") whose text or accessible name is `name`. */
  button(name: string | RegExp): HTMLButtonElement;
  queryButton(name: string | RegExp): HTMLButtonElement | null;
  click(element: Element): Promise<void>;
  /** Types a whole new value into a text field, as React sees typing. */
  type(field: HTMLTextAreaElement | HTMLInputElement, value: string): Promise<void>;
  blur(field: HTMLElement): Promise<void>;
  text(): string;
  unmount(): void;
}

function matches(element: Element, name: string | RegExp): boolean {
  const text = accessibleName(element);
  return typeof name === 'string' ? text === name : name.test(text);
}

export async function renderInWorkspace(
  element: ReactNode,
  patch: Partial<WorkspaceContextValue> = {},
): Promise<Rendered> {
  const container = document.createElement('div');
  document.body.append(container);
  const root = createRoot(container);
  let setFromTest: Patcher = () => undefined;
  const register = (set: Patcher) => {
    setFromTest = set;
  };
  await act(async () =>
    root.render(
      <Holder initial={fakeContext(patch)} register={register}>
        {element}
      </Holder>,
    ),
  );
  await settle();
  const queryButton = (name: string | RegExp) =>
    [...container.querySelectorAll<HTMLButtonElement>('button')].find((b) => matches(b, name)) ??
    null;
  return {
    container,
    async setContext(next) {
      await act(async () => setFromTest(next));
      await settle();
    },
    setContextNow(next) {
      setFromTest(next);
    },
    queryButton,
    button(name) {
      const found = queryButton(name);
      if (found === null) throw new Error(`no button ${String(name)} in: ${container.innerHTML}`);
      return found;
    },
    async click(target) {
      await act(async () => {
        (target as HTMLElement).click();
      });
      await settle();
    },
    async type(field, value) {
      await act(async () => {
        field.focus();
        enterValue(field, value);
      });
    },
    async blur(field) {
      await act(async () => {
        if (document.activeElement === field) field.blur();
        else field.dispatchEvent(new FocusEvent('focusout', { bubbles: true }));
      });
      await settle();
    },
    text: () => container.textContent ?? '',
    unmount: () => act(() => root.unmount()),
  };
}
