import { describe, expect, it, vi } from 'vitest';
import {
  CommandError,
  createCommandClient,
  installClient,
  invoke,
  type AddressBar,
  type ClientEnvironment,
} from './client';

function replyWith(body: unknown, status = 200) {
  return vi.fn<(input: RequestInfo | URL, init?: RequestInit) => Promise<Response>>(
    async () =>
      new Response(typeof body === 'string' ? body : JSON.stringify(body), {
        status,
        headers: { 'Content-Type': 'application/json' },
      }),
  );
}

function sentRequest(fetchMock: ReturnType<typeof replyWith>) {
  expect(fetchMock).toHaveBeenCalledTimes(1);
  const [url, init] = fetchMock.mock.calls[0] as [string, RequestInit];
  return { url, init, headers: new Headers(init.headers) };
}

function addressBar(start: string): AddressBar & { value: string } {
  const bar = {
    value: start,
    current: () => bar.value,
    replace: (next: string) => {
      bar.value = next;
    },
  };
  return bar;
}

function memoryStorage(entries: Record<string, string> = {}) {
  const map = new Map(Object.entries(entries));
  return {
    map,
    getItem: (key: string) => map.get(key) ?? null,
    setItem: (key: string, value: string) => void map.set(key, value),
  };
}

function overHttp(environment: Partial<ClientEnvironment>) {
  return createCommandClient({ bridge: undefined, ...environment });
}

describe('over HTTP', () => {
  it('takes the token from the address, keeps it for reloads and sends it with every command', async () => {
    const address = addressBar('/today?from=serve#token=0a1b2c');
    const storage = memoryStorage();
    const fetchMock = replyWith({ ok: true, value: [] });
    const client = overHttp({ address, storage, fetch: fetchMock });

    expect(address.value).toBe('/today?from=serve');
    expect(storage.map.get('quillary.serve.token')).toBe('0a1b2c');
    await expect(client.invoke('list_workspaces')).resolves.toEqual([]);
    const { url, init, headers } = sentRequest(fetchMock);
    expect(url).toBe('/api/commands/list_workspaces');
    expect(init.method).toBe('POST');
    expect(headers.get('X-Quillary-Token')).toBe('0a1b2c');
    expect(headers.get('Content-Type')).toBe('application/json');
    expect(JSON.parse(init.body as string)).toEqual({});
  });

  it('after a reload the token comes from storage, and the address is left alone', async () => {
    const address = addressBar('/patients/p_1');
    const fetchMock = replyWith({ ok: true, value: null });
    const client = overHttp({
      address,
      storage: memoryStorage({ 'quillary.serve.token': 'feed42' }),
      fetch: fetchMock,
    });
    await client.invoke('write_pref', { key: 'current', value: 'w_1' });
    const { init, headers } = sentRequest(fetchMock);
    expect(headers.get('X-Quillary-Token')).toBe('feed42');
    expect(JSON.parse(init.body as string)).toEqual({ key: 'current', value: 'w_1' });
    expect(address.value).toBe('/patients/p_1');
  });

  it('a fresh token in the address replaces the stored one; other fragment parts stay', async () => {
    const address = addressBar('/#token=new&view=help');
    const storage = memoryStorage({ 'quillary.serve.token': 'old' });
    const fetchMock = replyWith({ ok: true, value: null });
    const client = overHttp({ address, storage, fetch: fetchMock });
    expect(address.value).toBe('/#view=help');
    await client.invoke('kv_remove', { key: 'k' });
    expect(sentRequest(fetchMock).headers.get('X-Quillary-Token')).toBe('new');
    expect(storage.map.get('quillary.serve.token')).toBe('new');
  });

  it('storage that refuses keeps the token for this page only', async () => {
    const refusing = {
      getItem: () => {
        throw new Error('denied');
      },
      setItem: () => {
        throw new Error('denied');
      },
    };
    const fetchMock = replyWith({ ok: true, value: null });
    const client = overHttp({
      address: addressBar('/#token=abc'),
      storage: refusing,
      fetch: fetchMock,
    });
    await client.invoke('kv_get', { key: 'k' });
    expect(sentRequest(fetchMock).headers.get('X-Quillary-Token')).toBe('abc');

    const later = replyWith({ ok: true, value: null });
    await overHttp({ address: addressBar('/'), storage: refusing, fetch: later }).invoke('kv_get', {
      key: 'k',
    });
    expect(sentRequest(later).headers.has('X-Quillary-Token')).toBe(false);
  });

  it.each([
    {
      case: 'an error reply',
      status: 400,
      body: { ok: false, error: { code: 'invalid_arguments', message: 'no workspace w_x' } },
      code: 'invalid_arguments',
      message: 'no workspace w_x',
    },
    {
      case: 'a refused token',
      status: 401,
      body: { ok: false, error: { code: 'refused', message: 'missing or wrong access token' } },
      code: 'refused',
      message: 'missing or wrong access token',
    },
    {
      case: 'a reply that is not JSON',
      status: 502,
      body: '<html>Bad gateway</html>',
      code: 'internal',
      message: 'The server answered 502 without a reply.',
    },
    {
      case: 'JSON that is not a reply',
      status: 200,
      body: { value: 1 },
      code: 'internal',
      message: "The server's reply to load_workspace could not be read.",
    },
  ])('$case rejects with its code and message', async ({ status, body, code, message }) => {
    const client = overHttp({ storage: memoryStorage(), fetch: replyWith(body, status) });
    const failure = await client.invoke('load_workspace', { workspaceId: 'w_x' }).catch((e) => e);
    expect(failure).toBeInstanceOf(CommandError);
    expect(failure).toBeInstanceOf(Error);
    expect(failure).toMatchObject({ code, message });
  });

  it('a server that cannot be reached rejects with "failed"', async () => {
    const client = overHttp({
      fetch: vi.fn(async () => {
        throw new TypeError('Failed to fetch');
      }),
    });
    await expect(client.invoke('list_workspaces')).rejects.toMatchObject({ code: 'failed' });
  });
});

describe('inside the desktop host', () => {
  it('goes over the bridge, never over HTTP, and leaves the address alone', async () => {
    const bridgeInvoke = vi.fn(async () => ({ id: 'w_s', name: 'Synthetic records' }));
    const address = addressBar('/#token=not-for-the-window');
    const fetchMock = replyWith({ ok: true, value: null });
    const client = createCommandClient({
      bridge: { invoke: bridgeInvoke },
      address,
      fetch: fetchMock,
    });
    await expect(client.invoke('open_sample_workspace')).resolves.toEqual({
      id: 'w_s',
      name: 'Synthetic records',
    });
    await client.invoke('read_pref', { key: 'current' });
    expect(bridgeInvoke.mock.calls).toEqual([
      ['open_sample_workspace', {}],
      ['read_pref', { key: 'current' }],
    ]);
    expect(fetchMock).not.toHaveBeenCalled();
    expect(address.value).toBe('/#token=not-for-the-window');
  });

  it.each([
    { thrown: { code: 'refused', message: 'outside the deliverables folder' }, code: 'refused' },
    { thrown: { code: 'bridge', message: 'the window is closing' }, code: 'bridge' },
    { thrown: new Error('plain failure'), code: 'internal' },
  ])('a rejection $thrown.message becomes a CommandError', async ({ thrown, code }) => {
    const client = createCommandClient({
      bridge: { invoke: vi.fn(async () => Promise.reject(thrown)) },
    });
    const failure = await client.invoke('deliverables_dir').catch((e) => e);
    expect(failure).toBeInstanceOf(CommandError);
    expect(failure).toMatchObject({ code, message: thrown.message });
  });
});

describe('invoke', () => {
  it('runs on the installed client', async () => {
    const seen: unknown[] = [];
    installClient({
      invoke: async (...call: unknown[]) => {
        seen.push(call);
        return 'w_9' as never;
      },
    });
    try {
      await expect(invoke('read_pref', { key: 'current' })).resolves.toBe('w_9');
      expect(seen).toEqual([['read_pref', { key: 'current' }]]);
    } finally {
      installClient(null);
    }
  });
});
