// A command client over a table of handlers, for screen tests: every call is recorded.
//
//   const commands = fakeCommands({ list_workspaces: () => [], read_pref: () => null });
//   installClient(commands.client);
//   ...
//   expect(commands.callsOf('write_pref')).toEqual([{ key: 'current', value: 'w_1' }]);
//
// A handler may return a value or a promise, or throw a CommandError as the host would refuse.

import { CommandError, type CommandClient } from '../api/client';
import type { CommandName } from '../api/commands';

export type Handler = (args: Record<string, unknown>) => unknown;
export type HandlerTable = Partial<Record<CommandName, Handler>>;

export interface FakeCommands {
  client: CommandClient;
  calls: [CommandName, Record<string, unknown>][];
  callsOf(name: CommandName): Record<string, unknown>[];
  /** Adds or replaces handlers. */
  answer(table: HandlerTable): void;
}

export function fakeCommands(table: HandlerTable): FakeCommands {
  let handlers: HandlerTable = { ...table };
  const calls: [CommandName, Record<string, unknown>][] = [];
  const client: CommandClient = {
    async invoke(name, ...rest) {
      const args = (rest[0] ?? {}) as Record<string, unknown>;
      calls.push([name, args]);
      const handler = handlers[name];
      if (handler === undefined) throw new CommandError('unknown_command', `no command ${name}`);
      return (await handler(args)) as never;
    },
  };
  return {
    client,
    calls,
    callsOf: (name) => calls.filter(([called]) => called === name).map(([, args]) => args),
    answer: (more) => {
      handlers = { ...handlers, ...more };
    },
  };
}
