// @vitest-environment node
import { readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';

const tokens = readFileSync(new URL('./tokens.css', import.meta.url), 'utf8');

function tokenValue(name: string): string | undefined {
  const match = new RegExp(`^\\s*${name}:\\s*([^;]+);`, 'm').exec(tokens);
  return match?.[1]?.trim();
}

describe('design tokens', () => {
  it.each([
    ['--surface', '#FFFFFF'],
    ['--frame', '#F7F4EC'],
    ['--frame-2', '#FBFAF7'],
    ['--rule', '#E6E1D6'],
    ['--ink', '#141414'],
    ['--ink-2', '#4A514E'],
    ['--ink-3', '#69726E'],
    ['--gold', '#B08D3F'],
    ['--gold-soft', '#F3EAD6'],
    ['--danger', '#B3261E'],
    ['--ok', '#1E7F4F'],
    ['--warn', '#8A5A00'],
    ['--r-control', '8px'],
    ['--r-card', '12px'],
    ['--r-sheet', '20px'],
    ['--display', '"Newsreader", Georgia, "Times New Roman", serif'],
    [
      '--body',
      '"Geist", -apple-system, BlinkMacSystemFont, "Segoe UI", Roboto, Helvetica, Arial, sans-serif',
    ],
  ])('%s is %s', (name, value) => {
    expect(tokenValue(name)).toBe(value);
  });
});
