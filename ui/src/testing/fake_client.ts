// A command client for unit tests: each command answered by a handler the test gives, every
// call recorded.
//
//   vi.mock('../../api/client', async (importActual) => ({
//     ...(await importActual<typeof import('../../api/client')>()),
//     invoke: (await import('../../testing/fake_client')).invoke,
//   }));
//   answer({ side_panel: () => panel, list_audit: () => ({ entries: [], check: { ok: true } }) });
//   expect(callsOf('save_plan')).toEqual([{ ..., approve: true }]);

// This module must not import the client it stands in for: the mock factory loads it.
import type { CommandName } from '../api/commands';

type Handler = (args: Record<string, unknown>) => unknown;

let handlers: Partial<Record<CommandName, Handler>> = {};
export const calls: [CommandName, Record<string, unknown>][] = [];

/** Replaces the handlers and forgets earlier calls. */
export function answer(table: Partial<Record<CommandName, Handler>>): void {
  handlers = table;
  calls.length = 0;
}

/** Adds or replaces handlers, keeping the calls so far. */
export function alsoAnswer(table: Partial<Record<CommandName, Handler>>): void {
  handlers = { ...handlers, ...table };
}

export function callsOf(name: CommandName): Record<string, unknown>[] {
  return calls.filter(([called]) => called === name).map(([, args]) => args);
}

export async function invoke(name: CommandName, args?: unknown): Promise<unknown> {
  const given = (args ?? {}) as Record<string, unknown>;
  calls.push([name, given]);
  const handler = handlers[name];
  if (handler === undefined) throw new Error(`no command ${name}`);
  // A handler may throw a CommandError or return a promise; both reach the caller as the real
  // client's would.
  return await handler(given);
}
