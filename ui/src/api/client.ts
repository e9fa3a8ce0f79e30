// One way to call the native core, whether the page runs in the desktop window or in a browser.
//
//   // page start (main.tsx): the client of this page, made once from the window
//   installClient(createCommandClient(pageEnvironment()));
//
//   // anywhere after that
//   import { invoke, CommandError } from './client';
//   try {
//     const visit = await invoke('create_visit', { workspaceId, patientId });
//   } catch (error) {
//     if (error instanceof CommandError) showAlert(error.message); // error.code: "invalid_arguments"...
//   }
//
// Inside the desktop host the call goes over the window's bridge. In a browser it is
// POST /api/commands/<name> to the page's own origin, with the access token that `quillary serve`
// printed: the page finds it in its address ("#token=..."), keeps it in session storage for
// reloads, and takes it out of the address at once so that it is neither bookmarked nor left in
// the history. A client is made from the bridge, fetch, address and storage it is given, so a test
// makes one over fakes instead of reloading this module.

import type { CommandArgs, CommandName, CommandResult } from './commands';
import { findHostBridge, type HostBridge } from './host';

export class CommandError extends Error {
  readonly code: string;

  constructor(code: string, message: string) {
    super(message);
    this.name = 'CommandError';
    this.code = code;
  }
}

export const TOKEN_HEADER = 'X-Quillary-Token';
export const TOKEN_STORAGE_KEY = 'quillary.serve.token';

type InvokeArgs<N extends CommandName> =
  // eslint-disable-next-line @typescript-eslint/no-empty-object-type -- "takes no required field"
  {} extends CommandArgs<N> ? [args?: CommandArgs<N>] : [args: CommandArgs<N>];

export interface CommandClient {
  invoke<N extends CommandName>(name: N, ...rest: InvokeArgs<N>): Promise<CommandResult<N>>;
}

/** The page's address as far as the client reads and rewrites it. */
export interface AddressBar {
  /** "/path?query#fragment" */
  current(): string;
  replace(address: string): void;
}

export interface ClientEnvironment {
  /** The desktop host's bridge; without it commands go over HTTP. */
  bridge?: HostBridge | undefined;
  fetch?: typeof fetch;
  address?: AddressBar;
  /** Where the access token is kept for reloads (session storage); may be missing or refuse. */
  storage?: Pick<Storage, 'getItem' | 'setItem'> | null;
}

/** The real bridge, fetch, address bar and session storage of this page. */
export function pageEnvironment(): ClientEnvironment {
  let storage: Storage | null = null;
  try {
    storage = window.sessionStorage;
  } catch {
    // Storage switched off: the token then lasts until the page is reloaded.
  }
  return {
    bridge: findHostBridge(),
    fetch: (input, init) => window.fetch(input, init),
    address: {
      current: () => window.location.pathname + window.location.search + window.location.hash,
      replace: (address) => window.history.replaceState(window.history.state, '', address),
    },
    storage,
  };
}

function asCommandError(error: unknown): CommandError {
  if (error instanceof CommandError) return error;
  if (typeof error === 'object' && error !== null) {
    const { code, message } = error as { code?: unknown; message?: unknown };
    if (typeof code === 'string' && typeof message === 'string') {
      return new CommandError(code, message);
    }
    if (typeof message === 'string') return new CommandError('internal', message);
  }
  return new CommandError('internal', String(error));
}

/** Takes "#token=..." out of the address; returns the token, or null when there is none. */
function adoptTokenFromAddress(address: AddressBar): string | null {
  const current = address.current();
  const hashAt = current.indexOf('#');
  if (hashAt < 0) return null;
  const params = new URLSearchParams(current.slice(hashAt + 1));
  const token = params.get('token');
  if (token === null) return null;
  params.delete('token');
  const rest = params.toString();
  address.replace(current.slice(0, hashAt) + (rest ? `#${rest}` : ''));
  return token;
}

export function createCommandClient(environment: ClientEnvironment): CommandClient {
  const { bridge, storage = null } = environment;

  if (bridge !== undefined) {
    return {
      async invoke(name, ...rest) {
        try {
          return (await bridge.invoke(name, rest[0] ?? {})) as never;
        } catch (error) {
          throw asCommandError(error);
        }
      },
    };
  }

  const send = environment.fetch ?? ((input, init) => fetch(input, init));
  let tokenFromAddress: string | null = null;
  if (environment.address !== undefined) {
    tokenFromAddress = adoptTokenFromAddress(environment.address);
    if (tokenFromAddress !== null) {
      try {
        storage?.setItem(TOKEN_STORAGE_KEY, tokenFromAddress);
      } catch {
        // The token then lasts until the page is reloaded.
      }
    }
  }
  const accessToken = (): string | null => {
    if (tokenFromAddress !== null) return tokenFromAddress;
    try {
      return storage?.getItem(TOKEN_STORAGE_KEY) ?? null;
    } catch {
      return null;
    }
  };

  async function viaHttp(name: string, args: unknown): Promise<unknown> {
    const headers: Record<string, string> = { 'Content-Type': 'application/json' };
    const token = accessToken();
    if (token !== null) headers[TOKEN_HEADER] = token;
    let response: Response;
    try {
      response = await send(`/api/commands/${encodeURIComponent(name)}`, {
        method: 'POST',
        headers,
        body: JSON.stringify(args),
        cache: 'no-store',
      });
    } catch {
      throw new CommandError(
        'failed',
        'Quillary could not be reached. Check that quillary serve is still running.',
      );
    }
    let reply: unknown;
    try {
      reply = await response.json();
    } catch {
      throw new CommandError('internal', `The server answered ${response.status} without a reply.`);
    }
    if (typeof reply === 'object' && reply !== null && 'ok' in reply) {
      if (reply.ok === true && 'value' in reply) return reply.value;
      if (reply.ok === false && 'error' in reply) throw asCommandError(reply.error);
    }
    throw new CommandError('internal', `The server's reply to ${name} could not be read.`);
  }

  return {
    invoke: (name, ...rest) => viaHttp(name, rest[0] ?? {}) as never,
  };
}

let installed: CommandClient | null = null;

/** Makes `client` the one `invoke` uses; page start installs the page's own. */
export function installClient(client: CommandClient | null): void {
  installed = client;
}

/** Runs one command; rejects with a CommandError carrying the host's code and message. */
export function invoke<N extends CommandName>(
  name: N,
  ...rest: InvokeArgs<N>
): Promise<CommandResult<N>> {
  installed ??= createCommandClient(pageEnvironment());
  return installed.invoke(name, ...rest);
}
