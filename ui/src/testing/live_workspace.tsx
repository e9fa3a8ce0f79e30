// Renders a screen inside an open workspace whose context the test changes as a reload would.
//
//   const view = await renderInWorkspace(<NoteView visitId="v_1" />, { visits: [draft] });
//   await view.click(view.button('Write the note'));
//   await view.setContext({ visits: [written] });      // what a reload would bring
//   view.unmount();

import { act, useEffect, useState, type ReactNode } from 'react';
import { createRoot } from 'react-dom/client';
import type { NoteTemplate, Workspace } from '../api/commands';
import { WorkspaceContext, type WorkspaceContextValue } from '../app/workspace';

declare global {
  var IS_REACT_ACT_ENVIRONMENT: boolean | undefined;
}
globalThis.IS_REACT_ACT_ENVIRONMENT = true;

export const sampleWorkspace: Workspace = {
  id: 'w_sample',
  name: 'Synthetic records',
  kind: 'sample',
  createdAt: '2026-07-01T09:00:00.000Z',
};

export const practiceWorkspace: Workspace = {
  id: 'w_practice',
  name: 'My practice',
  kind: 'practice',
  accountId: 'acct_1',
  email: 'dr.lane@example.org',
  createdAt: '2026-07-01T09:00:00.000Z',
};

export const plainTemplate: NoteTemplate = {
  version: 1,
  createdAt: '2026-07-01T09:00:00.000Z',
  learnedFrom: [],
  headingStyle: { numbering: 'none', case: 'upper', colon: true, inline: false, markdown: false },
  sections: [],
  occasional: [],
  header: [],
  signoff: [],
  dateFormat: 'MM/DD/YYYY',
  measureStyle: {},
  phrasing: {},
  warnings: [],
};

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
    synthetic: ws.kind === 'sample',
    ...patch,
  };
}

/** Lets the promises and timers of one turn run, inside act. */
export async function settle(): Promise<void> {
  await act(() => new Promise<void>((resolve) => setTimeout(resolve, 0)));
  await act(() => new Promise<void>((resolve) => setTimeout(resolve, 0)));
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
  return <WorkspaceContext.Provider value={value}>{children}</WorkspaceContext.Provider>;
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

function nameOf(element: Element): string {
  return (element.getAttribute('aria-label') ?? element.textContent ?? '').trim();
}

function matches(element: Element, name: string | RegExp): boolean {
  const text = nameOf(element);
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
      const prototype =
        field instanceof HTMLTextAreaElement
          ? HTMLTextAreaElement.prototype
          : HTMLInputElement.prototype;
      const setter = Object.getOwnPropertyDescriptor(prototype, 'value')?.set;
      if (setter === undefined) throw new Error('no value setter');
      await act(async () => {
        field.focus();
        setter.call(field, value);
        field.dispatchEvent(new Event('input', { bubbles: true }));
        field.dispatchEvent(new Event('change', { bubbles: true }));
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
