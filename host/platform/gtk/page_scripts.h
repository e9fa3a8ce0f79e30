#pragma once
// Scripts the host injects into its page before the page's own scripts run. Injected scripts are
// not subject to the page's content security policy.

namespace quillary::gtk {

// The command bridge: window.quillaryHost.invoke(command, args) -> Promise. The interface's
// `insideDesktopHost` is the presence of window.quillaryHost. An error reply rejects with
// {code, message}.
inline constexpr const char* kBridgeScript = R"JS((() => {
  'use strict';
  const handlers = window.webkit && window.webkit.messageHandlers;
  const channel = handlers && handlers.quillary;
  if (!channel || window.quillaryHost) return;
  const invoke = (command, args) =>
    channel
      .postMessage(JSON.stringify({ command: String(command), args: args === undefined ? {} : args }))
      .then(
        (text) => {
          const reply = JSON.parse(text);
          if (reply.ok) return reply.value;
          throw reply.error;
        },
        (error) => {
          throw { code: 'bridge', message: String((error && error.message) || error) };
        },
      );
  Object.defineProperty(window, 'quillaryHost', {
    value: Object.freeze({ invoke }),
    enumerable: false,
    configurable: false,
    writable: false,
  });
})();)JS";

// Opener link handling: an unhandled primary-button click on a link that opens a new browsing
// context (target "_blank", or control or shift held) to an http, https, mailto or tel address
// goes to the system's default handler. Every other link is left to the web view.
inline constexpr const char* kOpenerScript = R"JS((() => {
  'use strict';
  const schemes = ['http:', 'https:', 'mailto:', 'tel:'];
  window.addEventListener('click', (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    const start = event.target instanceof Element ? event.target : null;
    const link = start && start.closest('a[href]');
    if (!link) return;
    const href = typeof link.href === 'string' ? link.href : link.href && link.href.animVal;
    if (!href) return;
    const target = link.getAttribute('target');
    if (target !== '_blank' && !event.ctrlKey && !event.shiftKey) return;
    let scheme;
    try {
      scheme = new URL(href, document.baseURI).protocol;
    } catch (error) {
      return;
    }
    if (!schemes.includes(scheme) || !window.quillaryHost) return;
    event.preventDefault();
    window.quillaryHost.invoke('open_url', { url: href }).catch(() => {});
  });
})();)JS";

// The smoke test's probe, run as an async function body once the page has loaded: one bridge call
// that answers, one that must be refused, the page's policy, and something visible to snapshot.
inline constexpr const char* kSmokeProbe = R"JS(
const report = { href: location.href, bridge: typeof window.quillaryHost === 'object' };
if (!report.bridge) return JSON.stringify(report);
report.deliverablesDir = await window.quillaryHost.invoke('deliverables_dir');
try {
  await window.quillaryHost.invoke('no_such_command', {});
  report.unknownRejected = null;
} catch (error) {
  report.unknownRejected = error;
}
try {
  await window.quillaryHost.invoke('open_url', { url: 'file:///etc/passwd' });
  report.fileUrlRejected = null;
} catch (error) {
  report.fileUrlRejected = error;
}
try {
  localStorage.setItem('quillary.smoke', 'stored');
  report.storage = localStorage.getItem('quillary.smoke') === 'stored';
} catch (error) {
  report.storage = false;
}
try {
  eval('1');
  report.evalBlocked = false;
} catch (error) {
  report.evalBlocked = true;
}
// Opener links: only the unhandled primary clicks that open a new context, to the four schemes.
const clickLink = (href, target, init, handled) => {
  const link = document.createElement('a');
  link.href = href;
  if (target) link.target = target;
  link.textContent = href;
  if (handled) link.addEventListener('click', (event) => event.preventDefault());
  document.body.append(link);
  link.dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true, button: 0, ...init }));
  link.remove();
};
clickLink('https://example.org/a', '_blank', {});
clickLink('ftp://example.org/file', '_blank', {});
clickLink('mailto:care@example.org', null, { ctrlKey: true });
clickLink('https://example.org/same-context', null, {});
clickLink('https://example.org/meta', '_blank', { metaKey: true });
clickLink('https://example.org/handled', '_blank', {}, true);
// A "file:" address never replaces the page (a file dropped outside the drop zone).
try {
  location.href = 'file:///etc/hostname';
} catch (error) {}
await new Promise((resolve) => setTimeout(resolve, 800));
report.stayedOnPage = location.href.startsWith('quillary://localhost/');
const root = document.getElementById('root');
for (let i = 0; i < 30 && root && root.childElementCount === 0; i++) {
  await new Promise((resolve) => setTimeout(resolve, 100));
}
report.interfaceRendered = !!(root && root.childElementCount > 0);
// A fresh data folder opens on the welcome screen, as in a browser: its heading, its blocks (no
// "Open a workspace" without workspaces), the lock-up drawn, and the footer.
for (let i = 0; i < 50 && !document.querySelector('main.welcome h1'); i++) {
  await new Promise((resolve) => setTimeout(resolve, 100));
}
const welcome = document.querySelector('main.welcome');
if (welcome) {
  const lockup = welcome.querySelector('img.welcome__lockup');
  if (lockup && !lockup.complete) await lockup.decode().catch(() => {});
  report.welcome = {
    heading: welcome.querySelector('h1')?.textContent ?? null,
    blocks: [...welcome.querySelectorAll('section.choice h2')].map((h) => h.textContent),
    lockupDrawn:
      !!lockup && lockup.naturalWidth > 0 && lockup.alt === 'Quillary — Clinical documentation',
    footer: welcome.querySelector('footer')?.textContent ?? null,
  };
}
if (!report.interfaceRendered) {
  // Without the interface the page is empty: show the lock-up from the table and the answer.
  const probe = document.createElement('main');
  probe.style.cssText = 'font: 18px sans-serif; color: #141414; padding: 48px';
  const image = document.createElement('img');
  image.src = 'quillary-lockup.svg';
  image.width = 520;
  probe.append(image);
  const line = document.createElement('p');
  line.textContent = 'deliverables_dir: ' + report.deliverablesDir;
  probe.append(line);
  document.body.append(probe);
  await image.decode();
  report.lockupLoaded = image.naturalWidth > 0;
}
return JSON.stringify(report);
)JS";

// The recording smoke test, first step: through the bridge, open the synthetic records (which
// become the workspace the page opens), skip the guided tour and start a visit of its patient.
inline constexpr const char* kRecordingSetup = R"JS(
const invoke = (name, args) => window.quillaryHost.invoke(name, args);
const workspace = await invoke('open_sample_workspace', {});
await invoke('kv_set', { key: 'orvane.quillary.coachmarks.v1', value: 'done' });
const loaded = await invoke('load_workspace', { workspaceId: workspace.id });
const visit = await invoke('create_visit', {
  workspaceId: workspace.id,
  patientId: loaded.patients[0].id,
});
return JSON.stringify({ workspaceId: workspace.id, visitId: visit.id });
)JS";

// Second step, on the visit's note view (arguments workspaceId and visitId): take the sample
// dictation, record a few seconds from the mock microphone as a person would, stop, and wait for
// the note; then read back from the core what was stored and audited.
inline constexpr const char* kRecordingProbe = R"JS(
const invoke = (name, args) => window.quillaryHost.invoke(name, args);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const until = async (found, ms) => {
  for (const end = Date.now() + ms; Date.now() < end; await sleep(100)) {
    const value = found();
    if (value) return value;
  }
  return null;
};
const button = (name) =>
  [...document.querySelectorAll('button')].find(
    (b) => (b.getAttribute('aria-label') || b.textContent.trim()) === name && !b.disabled,
  );
const texts = (selector) =>
  [...document.querySelectorAll(selector)].map((e) => e.textContent).filter((t) => t !== '');
const report = {};
const record = await until(() => button('Record dictation'), 20000);
const sample = button('Use the sample dictation');
if (!record || !sample) return JSON.stringify({ ...report, problem: 'no recorder on the page' });
sample.click();
await until(() => document.getElementById('dictation-box')?.value, 5000);
record.click();
const stop = await until(() => button('Stop and write the note'), 20000);
if (!stop) return JSON.stringify({ ...report, problem: 'not recording', alerts: texts('[role="alert"]') });
report.device = document.querySelector('.recorder__device b')?.textContent ?? null;
let loudest = 0;
for (let tick = 0; tick < 40; tick++) {
  const meter = document.querySelector('[role="meter"]');
  loudest = Math.max(loudest, Number(meter?.getAttribute('aria-valuenow') ?? 0));
  await sleep(100);
}
report.loudest = loudest;
report.clock = button('Stop and write the note')?.textContent ?? null;
button('Stop and write the note')?.click();
report.noteShown = !!(await until(() => document.querySelector('[aria-label="The note"]'), 60000));
report.alerts = texts('[role="alert"]');
const loaded = await invoke('load_workspace', { workspaceId });
const visit = loaded.visits.find((v) => v.id === visitId);
report.audioId = visit?.audioId ?? null;
report.sections = visit?.sections.length ?? 0;
const audit = await invoke('list_audit', { workspaceId, visitId });
report.actions = audit.entries.map((e) => e.action + ': ' + e.detail);
report.chainIntact = audit.check.ok;
return JSON.stringify(report);
)JS";

}  // namespace quillary::gtk
