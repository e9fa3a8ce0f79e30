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

}  // namespace quillary::gtk
