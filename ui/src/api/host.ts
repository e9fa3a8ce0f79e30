// The desktop host's command bridge, when the page runs inside the Quillary window.
//
//   import { insideDesktopHost } from './host';
//   if (insideDesktopHost) { /* save into the deliverables folder */ } else { /* download */ }
//
// The host injects `window.quillaryHost` before any page script runs, so reading it once when
// this module loads is enough; an ordinary browser never has it.

export interface HostBridge {
  /** Resolves with the command's value; rejects with {code, message}. */
  invoke(command: string, args?: unknown): Promise<unknown>;
}

declare global {
  interface Window {
    quillaryHost?: HostBridge;
  }
}

export function findHostBridge(): HostBridge | undefined {
  if (typeof window === 'undefined') return undefined;
  const bridge = window.quillaryHost;
  return bridge && typeof bridge.invoke === 'function' ? bridge : undefined;
}

export const insideDesktopHost: boolean = findHostBridge() !== undefined;
