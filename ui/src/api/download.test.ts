import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { downloadBytes, downloadExport, RELEASE_AFTER_MS } from './download';

// The test page's Blob has no text() or arrayBuffer(); FileReader reads it as a browser would.
function readBlob(blob: Blob): Promise<ArrayBuffer> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(reader.result as ArrayBuffer);
    reader.onerror = () => reject(reader.error);
    reader.readAsArrayBuffer(blob);
  });
}
const blobBytes = async (blob: Blob) => Array.from(new Uint8Array(await readBlob(blob)));
const blobText = async (blob: Blob) => new TextDecoder().decode(await readBlob(blob));

let created: Blob[];
let revoked: string[];
let clicked: HTMLAnchorElement[];

beforeEach(() => {
  vi.useFakeTimers();
  created = [];
  revoked = [];
  clicked = [];
  vi.stubGlobal('URL', {
    ...URL,
    createObjectURL: (blob: Blob) => {
      created.push(blob);
      return `blob:quillary/${created.length}`;
    },
    revokeObjectURL: (address: string) => revoked.push(address),
  });
  vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (
    this: HTMLAnchorElement,
  ) {
    // Only a link that is on the page can be clicked through to a download.
    expect(document.body.contains(this)).toBe(true);
    clicked.push(this);
  });
});

afterEach(() => {
  vi.useRealTimers();
});

describe('downloadBytes', () => {
  it('offers a blob of the media type under the file name, then releases it after 1500 ms', async () => {
    const bytes = new Uint8Array([0x25, 0x50, 0x44, 0x46, 0x2d]);
    downloadBytes(bytes, 'Jonah-Whitlock-2026-07-06-visit-2.pdf', 'application/pdf');

    expect(created).toHaveLength(1);
    const blob = created[0]!;
    expect(blob.type).toBe('application/pdf');

    expect(clicked).toHaveLength(1);
    const link = clicked[0]!;
    expect(link.download).toBe('Jonah-Whitlock-2026-07-06-visit-2.pdf');
    expect(link.getAttribute('href')).toBe('blob:quillary/1');

    vi.advanceTimersByTime(RELEASE_AFTER_MS - 1);
    expect(revoked).toEqual([]);
    expect(document.body.contains(link)).toBe(true);

    vi.advanceTimersByTime(1);
    expect(RELEASE_AFTER_MS).toBe(1500);
    expect(revoked).toEqual(['blob:quillary/1']);
    expect(document.body.contains(link)).toBe(false);

    vi.useRealTimers(); // the reader runs on the page's timers
    expect(await blobBytes(blob)).toEqual(Array.from(bytes));
  });

  it('text is offered as UTF-8', async () => {
    downloadBytes(
      '{"product": "Quillary", "name": "Zoë"}',
      'quillary-records.json',
      'application/json',
    );
    const blob = created[0]!;
    expect(blob.type).toBe('application/json');
    vi.useRealTimers();
    expect(await blobText(blob)).toBe('{"product": "Quillary", "name": "Zoë"}');
  });
});

describe('downloadExport', () => {
  it('downloads an export that came back as bytes', async () => {
    const offered = downloadExport({
      path: null,
      fileName: 'quillary-records-synthetic-2026-07-06.json',
      mediaType: 'application/json',
      bytesBase64: 'eyJvayI6dHJ1ZX0=',
      saveError: null,
    });
    expect(offered).toBe(true);
    expect(clicked[0]!.download).toBe('quillary-records-synthetic-2026-07-06.json');
    vi.useRealTimers();
    expect(await blobText(created[0]!)).toBe('{"ok":true}');
  });

  it('does nothing for an export that was saved into the deliverables folder', () => {
    const offered = downloadExport({
      path: '/home/a/Documents/Quillary/v1/quillary-records-2026-07-06.json',
      fileName: 'quillary-records-2026-07-06.json',
      mediaType: 'application/json',
      bytesBase64: null,
      saveError: null,
    });
    expect(offered).toBe(false);
    expect(created).toEqual([]);
    expect(clicked).toEqual([]);
  });

  it('logs why a save fell back to the download, and still downloads', () => {
    const logged = vi.spyOn(console, 'error').mockImplementation(() => {});
    const offered = downloadExport({
      path: null,
      fileName: 'Jonah-Whitlock-2026-07-06-visit-1.pdf',
      mediaType: 'application/pdf',
      bytesBase64: 'JVBERi0=',
      saveError: 'File exists',
    });
    expect(offered).toBe(true);
    expect(clicked[0]!.download).toBe('Jonah-Whitlock-2026-07-06-visit-1.pdf');
    expect(logged).toHaveBeenCalledWith(
      'Saving into the deliverables folder failed:',
      'File exists',
    );
    logged.mockRestore();
  });
});
