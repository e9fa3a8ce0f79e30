import { describe, expect, it } from 'vitest';
import { base64ToBytes, bytesToBase64 } from './base64';

// Compared as plain lists: the test page's typed arrays come from another realm than Node's.
const ascii = (text: string) => Array.from(new TextEncoder().encode(text));

describe('base64', () => {
  it.each([
    ['', ''],
    ['f', 'Zg=='],
    ['fo', 'Zm8='],
    ['foo', 'Zm9v'],
    ['foobar', 'Zm9vYmFy'],
  ])('%j <-> %j', (text, encoded) => {
    expect(bytesToBase64(new Uint8Array(ascii(text)))).toBe(encoded);
    expect(Array.from(base64ToBytes(encoded))).toEqual(ascii(text));
  });

  it('keeps every byte value, also in files larger than one slice', () => {
    const bytes = new Uint8Array(100_000).map((_, i) => (i * 7 + (i >> 8)) & 0xff);
    const back = base64ToBytes(bytesToBase64(bytes));
    expect(back.length).toBe(bytes.length);
    expect(Array.from(back)).toEqual(Array.from(bytes));
  });

  it.each(['Zg', 'Zg=', 'Z===', 'Zm9v\n', 'Zm 9v', 'Zm9v!', 'Zm9v_-=='])('refuses %j', (bad) => {
    expect(() => base64ToBytes(bad)).toThrow('The data is not valid base64.');
  });
});
