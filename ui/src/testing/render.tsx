// Renders a screen into the test page and lets its promises settle.
//
//   const view = await render(<AppRoot />);
//   await view.click(view.button('Open the Synthetic records workspace'));
//   expect(view.text()).toContain('Jonah Whitlock');
//   await view.unmount();

import { act, type ReactNode } from 'react';
import { createRoot } from 'react-dom/client';

declare global {
  var IS_REACT_ACT_ENVIRONMENT: boolean | undefined;
}
globalThis.IS_REACT_ACT_ENVIRONMENT = true;

export interface Rendered {
  container: HTMLElement;
  /** Waits for pending promises and timers of zero delay, a few rounds. */
  settle(): Promise<void>;
  text(): string;
  /** The button whose text (or accessible label) is exactly `name`; throws when there is none. */
  button(name: string): HTMLButtonElement;
  queryButton(name: string): HTMLButtonElement | null;
  /** The form control labelled `label`. */
  field(label: string): HTMLInputElement | HTMLSelectElement;
  click(element: Element): Promise<void>;
  type(element: HTMLInputElement | HTMLSelectElement, value: string): Promise<void>;
  submit(form: HTMLFormElement): Promise<void>;
  key(key: string, target?: EventTarget): Promise<void>;
  rerender(element: ReactNode): Promise<void>;
  unmount(): Promise<void>;
}

/** An element's label, or its text where it has none. */
export function accessibleName(element: Element): string {
  return (element.getAttribute('aria-label') ?? element.textContent ?? '').trim();
}

/** Waits for pending promises and timers of zero delay, a few rounds, inside act. */
export async function settle(): Promise<void> {
  for (let round = 0; round < 5; round++) {
    await act(() => new Promise<void>((resolve) => setTimeout(resolve, 0)));
  }
}

/** Puts a whole new value into a form control the way typing does, so React sees the change. */
export function enterValue(
  control: HTMLInputElement | HTMLTextAreaElement | HTMLSelectElement,
  value: string,
): void {
  const prototype =
    control instanceof HTMLSelectElement
      ? HTMLSelectElement.prototype
      : control instanceof HTMLTextAreaElement
        ? HTMLTextAreaElement.prototype
        : HTMLInputElement.prototype;
  const setter = Object.getOwnPropertyDescriptor(prototype, 'value')?.set;
  if (setter === undefined) throw new Error('no value setter');
  setter.call(control, value);
  control.dispatchEvent(new Event('input', { bubbles: true }));
  control.dispatchEvent(new Event('change', { bubbles: true }));
}

export async function render(element: ReactNode): Promise<Rendered> {
  const container = document.createElement('div');
  document.body.append(container);
  const root = createRoot(container);
  await act(async () => root.render(element));
  await settle();

  const queryButton = (name: string) =>
    [...container.querySelectorAll('button')].find((b) => accessibleName(b) === name) ?? null;

  const rendered: Rendered = {
    container,
    settle,
    text: () => container.textContent ?? '',
    queryButton,
    button(name) {
      const found = queryButton(name);
      if (found === null) {
        const names = [...container.querySelectorAll('button')].map(accessibleName);
        throw new Error(`no button "${name}" among ${JSON.stringify(names)}`);
      }
      return found;
    },
    field(label) {
      for (const element of container.querySelectorAll('label')) {
        const text = element.querySelector('span')?.textContent ?? element.textContent;
        if (text?.trim() !== label) continue;
        const control =
          element.querySelector('input, select') ??
          (element.htmlFor ? container.querySelector(`[id="${element.htmlFor}"]`) : null);
        if (control) return control as HTMLInputElement | HTMLSelectElement;
      }
      throw new Error(`no field labelled "${label}"`);
    },
    async click(target) {
      await act(async () => {
        (target as HTMLElement).click();
      });
      await settle();
    },
    async type(control, value) {
      await act(async () => enterValue(control, value));
      await settle();
    },
    async submit(form) {
      await act(async () => {
        form.requestSubmit();
      });
      await settle();
    },
    async key(key, target = window) {
      await act(async () => {
        target.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true }));
      });
      await settle();
    },
    async rerender(next) {
      await act(async () => root.render(next));
      await settle();
    },
    async unmount() {
      await act(async () => root.unmount());
      container.remove();
    },
  };
  return rendered;
}
