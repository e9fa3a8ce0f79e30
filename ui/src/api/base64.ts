// Bytes to and from the strict base64 text that commands carry in their "...Base64" fields.
//
//   const text = bytesToBase64(new Uint8Array([104, 105])); // "aGk="
//   const bytes = base64ToBytes(text);                      // Uint8Array [104, 105]

// Large files would overflow the argument list of String.fromCharCode; go in slices.
const SLICE = 0x8000;

export function bytesToBase64(bytes: Uint8Array): string {
  let binary = '';
  for (let start = 0; start < bytes.length; start += SLICE) {
    binary += String.fromCharCode(...bytes.subarray(start, start + SLICE));
  }
  return btoa(binary);
}

const STRICT_BASE64 = /^(?:[A-Za-z0-9+/]{4})*(?:[A-Za-z0-9+/]{2}==|[A-Za-z0-9+/]{3}=)?$/;

/** Throws on anything but canonical padded base64: a corrupted payload must not pass as bytes. */
export function base64ToBytes(text: string): Uint8Array<ArrayBuffer> {
  if (!STRICT_BASE64.test(text)) throw new Error('The data is not valid base64.');
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  return bytes;
}
