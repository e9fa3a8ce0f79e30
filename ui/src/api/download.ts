// Offers bytes to the user as a file download: what an export becomes in an ordinary browser,
// or when the desktop host could not save it.
//
//   downloadBytes(pdfBytes, 'Jonah-Whitlock-2026-07-06-visit-2.pdf', 'application/pdf');
//   downloadExport(await invoke('export_records', { workspaceId, save: false }));

import { base64ToBytes } from './base64';
import type { ExportedFile } from './commands';

/** How long the object address stays valid after the click: the browser reads it meanwhile. */
export const RELEASE_AFTER_MS = 1500;

export function downloadBytes(
  content: Uint8Array<ArrayBuffer> | string,
  fileName: string,
  mediaType: string,
): void {
  const blob = new Blob([content], { type: mediaType });
  const address = URL.createObjectURL(blob);
  const link = document.createElement('a');
  link.href = address;
  link.download = fileName;
  document.body.append(link);
  link.click();
  window.setTimeout(() => {
    URL.revokeObjectURL(address);
    link.remove();
  }, RELEASE_AFTER_MS);
}

/** Downloads an export that came back as bytes; returns false when it was saved instead. */
export function downloadExport(file: ExportedFile): boolean {
  // A save into the deliverables folder that failed falls back to the download; why goes to
  // the console, never in front of the user.
  if (file.saveError !== null)
    console.error('Saving into the deliverables folder failed:', file.saveError);
  if (file.bytesBase64 === null) return false;
  downloadBytes(base64ToBytes(file.bytesBase64), file.fileName, file.mediaType);
  return true;
}
