// Runs the interface for real: `quillary serve` on an ephemeral port over a fresh data folder, and
// headless Chromium with a fresh profile.
//
//   const server = await startQuillary();          // binary from QUILLARY_BIN
//   const browser = await launchChromium();
//   const page = await browser.context.newPage();
//   const requests = recordRequests(page);
//   await page.goto(server.address);               // http://127.0.0.1:PORT/#token=...
//   const workspaces = await server.command('list_workspaces');
//   ...
//   expect(requests.outside(server.origin)).toEqual([]);
//   await browser.close();
//   await server.stop();                           // Ctrl-C, then waits; {code, signal}
//
// Both clean up their temporary folders when stopped.

import { spawn, type ChildProcess } from 'node:child_process';
import { existsSync } from 'node:fs';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium, type BrowserContext, type Page } from 'playwright-core';
import { afterAll, beforeAll, expect } from 'vitest';

// The headings learned from the three built-in sample notes, in their order.
export const SAMPLE_HEADINGS = [
  '1. REASON FOR VISIT:',
  '2. INTERVAL HISTORY:',
  '3. VITALS:',
  '4. OBJECTIVE FINDINGS:',
  '5. TREATMENT RENDERED:',
  '6. ASSESSMENT:',
  '7. PLAN:',
];

export const ADDRESS_LINE =
  /^Quillary is serving on (http:\/\/127\.0\.0\.1:(\d+))\/#token=([0-9a-f]+)$/;
const START_TIMEOUT_MS = 30_000;
const STOP_TIMEOUT_MS = 15_000;

export interface ServerExit {
  code: number | null;
  signal: NodeJS.Signals | null;
}

export interface QuillaryServer {
  /** "http://127.0.0.1:PORT" */
  origin: string;
  /** The address as printed, with the access token in its fragment. */
  address: string;
  token: string;
  port: number;
  dataDir: string;
  /** Runs one command as the page would; rejects with the error reply's code and message. */
  command(name: string, args?: unknown): Promise<unknown>;
  /** What the server wrote to standard error so far. */
  errors(): string;
  /** Ctrl-C, then waits for the process to end and removes the temporary folders. */
  stop(): Promise<ServerExit>;
}

export interface StartOptions {
  /** The executable; QUILLARY_BIN by default. */
  binary?: string;
  /** Extra environment for the server. */
  env?: Record<string, string>;
}

function quillaryBinary(options: StartOptions): string {
  const binary = options.binary ?? process.env.QUILLARY_BIN;
  if (!binary) {
    throw new Error('Set QUILLARY_BIN to the quillary executable (build/host/quillary).');
  }
  return binary;
}

function waitForExit(child: ChildProcess, timeoutMs: number): Promise<ServerExit | null> {
  if (child.exitCode !== null || child.signalCode !== null) {
    return Promise.resolve({ code: child.exitCode, signal: child.signalCode });
  }
  return new Promise((resolve) => {
    const timer = setTimeout(() => resolve(null), timeoutMs);
    child.once('exit', (code, signal) => {
      clearTimeout(timer);
      resolve({ code, signal });
    });
  });
}

export async function startQuillary(options: StartOptions = {}): Promise<QuillaryServer> {
  const binary = quillaryBinary(options);
  const dataDir = await mkdtemp(join(tmpdir(), 'quillary-e2e-data-'));
  // The deliverables folder lives under the home folder: keep the user's own out of reach.
  const homeDir = await mkdtemp(join(tmpdir(), 'quillary-e2e-home-'));
  const removeFolders = () =>
    Promise.all([dataDir, homeDir].map((dir) => rm(dir, { recursive: true, force: true })));

  const env: NodeJS.ProcessEnv = { ...process.env, HOME: homeDir, ...options.env };
  delete env.QUILLARY_DATA_DIR;
  const child = spawn(binary, ['serve', '--port', '0', '--data-dir', dataDir], {
    env,
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let stderr = '';
  child.stderr?.setEncoding('utf8');
  child.stderr?.on('data', (chunk: string) => {
    stderr += chunk;
  });

  const started = new Promise<RegExpExecArray>((resolve, reject) => {
    let stdout = '';
    const timer = setTimeout(
      () => reject(new Error(`quillary serve printed no address in ${START_TIMEOUT_MS} ms`)),
      START_TIMEOUT_MS,
    );
    child.stdout?.setEncoding('utf8');
    child.stdout?.on('data', (chunk: string) => {
      stdout += chunk;
      for (const line of stdout.split('\n')) {
        const match = ADDRESS_LINE.exec(line.trim());
        if (match) {
          clearTimeout(timer);
          resolve(match);
          return;
        }
      }
    });
    child.once('error', (error) => {
      clearTimeout(timer);
      reject(error);
    });
    child.once('exit', (code, signal) => {
      clearTimeout(timer);
      reject(new Error(`quillary serve ended before serving (${code ?? signal}): ${stderr}`));
    });
  });

  let match: RegExpExecArray;
  try {
    match = await started;
  } catch (error) {
    child.kill('SIGKILL');
    await waitForExit(child, STOP_TIMEOUT_MS);
    await removeFolders();
    throw error;
  }

  const [, origin, port, token] = match as unknown as [string, string, string, string];
  let stopped: Promise<ServerExit> | undefined;
  return {
    origin,
    address: `${origin}/#token=${token}`,
    token,
    port: Number(port),
    dataDir,
    errors: () => stderr,
    async command(name, args = {}) {
      const response = await fetch(`${origin}/api/commands/${encodeURIComponent(name)}`, {
        method: 'POST',
        headers: { 'Content-Type': 'application/json', 'X-Quillary-Token': token },
        body: JSON.stringify(args),
      });
      const reply = (await response.json()) as {
        ok: boolean;
        value?: unknown;
        error?: { code: string; message: string };
      };
      if (reply.ok) return reply.value;
      throw Object.assign(new Error(`${name}: ${reply.error?.message}`), reply.error);
    },
    stop() {
      stopped ??= (async () => {
        child.kill('SIGINT');
        const exit = await waitForExit(child, STOP_TIMEOUT_MS);
        if (exit === null) {
          child.kill('SIGKILL');
          await waitForExit(child, STOP_TIMEOUT_MS);
          await removeFolders();
          throw new Error(`quillary serve did not stop within ${STOP_TIMEOUT_MS} ms of Ctrl-C`);
        }
        await removeFolders();
        return exit;
      })();
      return stopped;
    },
  };
}

// Headless, quiet, and with nothing of a previous run: no sandbox (containers), no GPU, and none
// of the browser's own calls home, so that every request the page makes is the page's own.
export const CHROMIUM_ARGS = [
  '--no-sandbox',
  '--disable-gpu',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--no-first-run',
];

export interface ChromiumSession {
  context: BrowserContext;
  close(): Promise<void>;
}

export async function launchChromium(
  viewport: { width: number; height: number } = { width: 1440, height: 900 },
): Promise<ChromiumSession> {
  const profile = await mkdtemp(join(tmpdir(), 'quillary-e2e-profile-'));
  let context: BrowserContext;
  try {
    context = await chromium.launchPersistentContext(profile, {
      executablePath: process.env.QUILLARY_CHROMIUM ?? '/usr/bin/chromium',
      headless: true,
      args: CHROMIUM_ARGS,
      viewport,
    });
  } catch (error) {
    await rm(profile, { recursive: true, force: true });
    throw error;
  }
  return {
    context,
    async close() {
      await context.close();
      await rm(profile, { recursive: true, force: true });
    },
  };
}

export interface FileSession {
  server: QuillaryServer;
  browser: ChromiumSession;
}

/**
 * One server and one browser for the tests of a file: started before them, stopped after them.
 * The server must stop cleanly (Ctrl-C, every write committed when its command replied) and leave
 * no temporary folder behind.
 *
 *   const run = serveForFile();
 *   it('...', async () => { const page = await run.browser.context.newPage(); ... });
 */
export function serveForFile(options: StartOptions = {}): FileSession {
  const session = {} as FileSession;
  beforeAll(async () => {
    session.server = await startQuillary(options);
    session.browser = await launchChromium();
  });
  afterAll(async () => {
    await session.browser?.close();
    if (session.server) {
      expect(await session.server.stop()).toEqual({ code: 0, signal: null });
      expect(existsSync(session.server.dataDir)).toBe(false);
    }
  });
  return session;
}

export interface RequestLog {
  /** Every address the page asked for, in order. */
  all(): string[];
  /** The addresses outside the given origin (data: and blob: addresses stay on the page). */
  outside(origin: string): string[];
}

export function recordRequests(page: Page): RequestLog {
  const urls: string[] = [];
  page.on('request', (request) => urls.push(request.url()));
  return {
    all: () => [...urls],
    outside: (origin) =>
      urls.filter((url) => {
        const { protocol } = new URL(url);
        if (protocol === 'data:' || protocol === 'blob:') return false;
        return new URL(url).origin !== origin;
      }),
  };
}

/** Console errors, failed loads and uncaught exceptions of a page, for a test to assert none. */
export function recordPageProblems(page: Page): () => string[] {
  const problems: string[] = [];
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(`console: ${message.text()}`);
  });
  page.on('pageerror', (error) => problems.push(`page: ${error.message}`));
  page.on('requestfailed', (request) => {
    const reason = request.failure()?.errorText ?? '';
    // A reload or a navigation abandons what the page was still loading (a font, say); that
    // is the browser's own doing, not a failure of the server.
    if (reason === 'net::ERR_ABORTED') return;
    problems.push(`request: ${request.url()} ${reason}`);
  });
  return () => [...problems];
}

export interface MakerService {
  /** "http://127.0.0.1:PORT", for QUILLARY_SERVICE_URL */
  base: string;
  /** The next sign-in link the stand-in "e-mails" to this address. */
  nextLink(email: string): Promise<string>;
  /** Asks for a link directly, as the welcome screen's form would. */
  requestLink(email: string): Promise<string>;
  stop(): Promise<void>;
}

const MAKER_LINE = /^Maker service stand-in listening on (http:\/\/127\.0\.0\.1:\d+)$/;
const LINK_LINE = /^Sign-in link for (.+): (\S+)$/;

function makerServiceBinary(): string {
  const given = process.env.QUILLARY_MAKER_SERVICE;
  if (given) return given;
  // Beside the build's quillary: build/host/quillary → build/tools/maker-service/...
  return join(quillaryBinary({}), '..', '..', 'tools', 'maker-service', 'quillary-maker-service');
}

/** The local stand-in of the maker's service (tools/maker-service) on an ephemeral port. */
export async function startMakerService(): Promise<MakerService> {
  const child = spawn(makerServiceBinary(), ['--port', '0'], { stdio: ['ignore', 'pipe', 'pipe'] });
  const links: { email: string; link: string }[] = [];
  const waiting: { email: string; resolve: (link: string) => void }[] = [];
  let stdout = '';
  const base = await new Promise<string>((resolve, reject) => {
    const timer = setTimeout(
      () => reject(new Error('quillary-maker-service printed no address')),
      START_TIMEOUT_MS,
    );
    child.stdout?.setEncoding('utf8');
    child.stdout?.on('data', (chunk: string) => {
      stdout += chunk;
      const lines = stdout.split('\n');
      stdout = lines.pop() ?? '';
      for (const line of lines) {
        const started = MAKER_LINE.exec(line.trim());
        if (started) {
          clearTimeout(timer);
          resolve(started[1]!);
        }
        const sent = LINK_LINE.exec(line.trim());
        if (sent) {
          const [, email, link] = sent as unknown as [string, string, string];
          const at = waiting.findIndex((w) => w.email === email);
          if (at >= 0) waiting.splice(at, 1)[0]!.resolve(link);
          else links.push({ email, link });
        }
      }
    });
    child.once('error', (error) => {
      clearTimeout(timer);
      reject(error);
    });
    child.once('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`quillary-maker-service ended (${code})`));
    });
  });
  const nextLink = (email: string) => {
    const at = links.findIndex((l) => l.email === email);
    if (at >= 0) return Promise.resolve(links.splice(at, 1)[0]!.link);
    return new Promise<string>((resolve) => waiting.push({ email, resolve }));
  };
  return {
    base,
    nextLink,
    async requestLink(email) {
      const link = nextLink(email);
      const response = await fetch(`${base}/api/start`, {
        method: 'POST',
        headers: { 'Content-Type': 'application/json' },
        body: JSON.stringify({
          name: 'Test',
          email,
          practice: 'Test practice',
          seats: '1-2',
          ref: null,
        }),
      });
      if (!response.ok) throw new Error(`the stand-in refused a link: ${response.status}`);
      return link;
    },
    async stop() {
      child.kill('SIGTERM');
      await waitForExit(child, STOP_TIMEOUT_MS);
    },
  };
}
