// One way to call the native core, whether the page runs in the desktop window or in a browser.
//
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
// the history.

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

const bridge: HostBridge | undefined = findHostBridge();
let tokenFromAddress: string | null = null;

function adoptTokenFromAddress(): void {
  const fragment = window.location.hash.replace(/^#/, '');
  if (fragment === '') return;
  const params = new URLSearchParams(fragment);
  const token = params.get('token');
  if (token === null) return;
  tokenFromAddress = token;
  try {
    window.sessionStorage.setItem(TOKEN_STORAGE_KEY, token);
  } catch {
    // Storage may be switched off; the token then lasts until the page is reloaded.
  }
  params.delete('token');
  const rest = params.toString();
  const address = window.location.pathname + window.location.search + (rest ? `#${rest}` : '');
  window.history.replaceState(window.history.state, '', address);
}

function accessToken(): string | null {
  if (tokenFromAddress !== null) return tokenFromAddress;
  try {
    return window.sessionStorage.getItem(TOKEN_STORAGE_KEY);
  } catch {
    return null;
  }
}

if (bridge === undefined && typeof window !== 'undefined') adoptTokenFromAddress();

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

async function viaBridge(host: HostBridge, name: string, args: unknown): Promise<unknown> {
  try {
    return await host.invoke(name, args);
  } catch (error) {
    throw asCommandError(error);
  }
}

async function viaHttp(name: string, args: unknown): Promise<unknown> {
  const headers: Record<string, string> = { 'Content-Type': 'application/json' };
  const token = accessToken();
  if (token !== null) headers[TOKEN_HEADER] = token;
  let response: Response;
  try {
    response = await fetch(`/api/commands/${encodeURIComponent(name)}`, {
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

/** Runs one command; rejects with a CommandError carrying the host's code and message. */
export function invoke<N extends CommandName>(
  name: N,
  ...rest: InvokeArgs<N>
): Promise<CommandResult<N>> {
  const args: unknown = rest[0] ?? {};
  const reply = bridge !== undefined ? viaBridge(bridge, name, args) : viaHttp(name, args);
  return reply as Promise<CommandResult<N>>;
}
