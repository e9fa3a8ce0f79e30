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

function accessibleName(element: Element): string {
  return (element.getAttribute('aria-label') ?? element.textContent ?? '').trim();
}

export async function render(element: ReactNode): Promise<Rendered> {
  const container = document.createElement('div');
  document.body.append(container);
  const root = createRoot(container);
  const settle = async () => {
    for (let round = 0; round < 5; round++) {
      await act(() => new Promise<void>((resolve) => setTimeout(resolve, 0)));
    }
  };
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
      // React listens to the native value setter's input event.
      const prototype =
        control instanceof HTMLSelectElement
          ? HTMLSelectElement.prototype
          : HTMLInputElement.prototype;
      const setter = Object.getOwnPropertyDescriptor(prototype, 'value')?.set;
      await act(async () => {
        setter?.call(control, value);
        control.dispatchEvent(
          new Event(control instanceof HTMLSelectElement ? 'change' : 'input', { bubbles: true }),
        );
      });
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
