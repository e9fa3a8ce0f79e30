import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

// The client reads the bridge and the address once, when it loads: each case sets the page up
// first and then loads a fresh copy of the module.
async function loadClient() {
  vi.resetModules();
  return import('./client');
}

function replyWith(body: unknown, status = 200) {
  return vi.fn(
    async () =>
      new Response(typeof body === 'string' ? body : JSON.stringify(body), {
        status,
        headers: { 'Content-Type': 'application/json' },
      }),
  );
}

function sentRequest(fetchMock: ReturnType<typeof vi.fn>) {
  expect(fetchMock).toHaveBeenCalledTimes(1);
  const [url, init] = fetchMock.mock.calls[0] as [string, RequestInit];
  return { url, init, headers: new Headers(init.headers) };
}

beforeEach(() => {
  window.sessionStorage.clear();
  window.history.replaceState(null, '', '/');
  delete window.quillaryHost;
});

afterEach(() => {
  delete window.quillaryHost;
});

describe('over HTTP', () => {
  it('takes the token from the address, keeps it for reloads and sends it with every command', async () => {
    window.history.replaceState(null, '', '/?from=serve#token=0a1b2c');
    const fetchMock = replyWith({ ok: true, value: [] });
    vi.stubGlobal('fetch', fetchMock);

    const client = await loadClient();
    expect(window.location.hash).toBe('');
    expect(window.location.href).not.toContain('0a1b2c');
    expect(window.location.search).toBe('?from=serve');
    expect(window.sessionStorage.getItem(client.TOKEN_STORAGE_KEY)).toBe('0a1b2c');

    await expect(client.invoke('list_workspaces')).resolves.toEqual([]);
    const { url, init, headers } = sentRequest(fetchMock);
    expect(url).toBe('/api/commands/list_workspaces');
    expect(init.method).toBe('POST');
    expect(headers.get('X-Quillary-Token')).toBe('0a1b2c');
    expect(headers.get('Content-Type')).toBe('application/json');
    expect(JSON.parse(init.body as string)).toEqual({});
  });

  it('after a reload the token comes from session storage', async () => {
    window.sessionStorage.setItem('quillary.serve.token', 'feed42');
    const fetchMock = replyWith({ ok: true, value: null });
    vi.stubGlobal('fetch', fetchMock);

    const client = await loadClient();
    await client.invoke('write_pref', { key: 'current', value: 'w_1' });
    const { init, headers } = sentRequest(fetchMock);
    expect(headers.get('X-Quillary-Token')).toBe('feed42');
    expect(JSON.parse(init.body as string)).toEqual({ key: 'current', value: 'w_1' });
  });

  it('a fresh token in the address replaces the stored one; other fragment parts stay', async () => {
    window.sessionStorage.setItem('quillary.serve.token', 'old');
    window.history.replaceState(null, '', '/#token=new&view=help');
    const fetchMock = replyWith({ ok: true, value: null });
    vi.stubGlobal('fetch', fetchMock);

    const client = await loadClient();
    expect(window.location.hash).toBe('#view=help');
    await client.invoke('kv_remove', { key: 'k' });
    expect(sentRequest(fetchMock).headers.get('X-Quillary-Token')).toBe('new');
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
    window.sessionStorage.setItem('quillary.serve.token', 't');
    vi.stubGlobal('fetch', replyWith(body, status));
    const client = await loadClient();

    const failure = await client.invoke('load_workspace', { workspaceId: 'w_x' }).catch((e) => e);
    expect(failure).toBeInstanceOf(client.CommandError);
    expect(failure).toBeInstanceOf(Error);
    expect(failure).toMatchObject({ code, message });
  });

  it('a server that cannot be reached rejects with "failed"', async () => {
    vi.stubGlobal(
      'fetch',
      vi.fn(async () => {
        throw new TypeError('Failed to fetch');
      }),
    );
    const client = await loadClient();
    await expect(client.invoke('list_workspaces')).rejects.toMatchObject({ code: 'failed' });
  });
});

describe('inside the desktop host', () => {
  it('goes over the bridge, never over HTTP, and leaves the address alone', async () => {
    const bridgeInvoke = vi.fn(async () => ({ id: 'w_s', name: 'Synthetic records' }));
    window.quillaryHost = { invoke: bridgeInvoke };
    window.history.replaceState(null, '', '/#token=not-for-the-window');
    const fetchMock = vi.fn();
    vi.stubGlobal('fetch', fetchMock);

    const client = await loadClient();
    const host = await import('./host');
    expect(host.insideDesktopHost).toBe(true);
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
    expect(window.location.hash).toBe('#token=not-for-the-window');
  });

  it.each([
    { thrown: { code: 'refused', message: 'outside the deliverables folder' }, code: 'refused' },
    { thrown: { code: 'bridge', message: 'the window is closing' }, code: 'bridge' },
    { thrown: new Error('plain failure'), code: 'internal' },
  ])('a rejection $thrown.message becomes a CommandError', async ({ thrown, code }) => {
    window.quillaryHost = { invoke: vi.fn(async () => Promise.reject(thrown)) };
    const client = await loadClient();
    const failure = await client.invoke('deliverables_dir').catch((e) => e);
    expect(failure).toBeInstanceOf(client.CommandError);
    expect(failure).toMatchObject({ code, message: thrown.message });
  });

  it('without the bridge the page knows it is in a browser', async () => {
    vi.resetModules();
    const host = await import('./host');
    expect(host.insideDesktopHost).toBe(false);
  });
});
