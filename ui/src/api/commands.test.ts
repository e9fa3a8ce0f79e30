// @vitest-environment node
import { readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { commandNames } from './commands';

// The host's command list is the contract; every "### `name`" heading is one command.
const listPath = new URL('../../../host/commands/COMMANDS.md', import.meta.url);

function documentedCommands(): string[] {
  const text = readFileSync(listPath, 'utf8');
  return [...text.matchAll(/^### `([^`]+)`\s*$/gm)].map((match) => match[1]!);
}

describe('the command types', () => {
  it('name exactly the commands of the host command list', () => {
    const documented = documentedCommands();
    expect(documented.length).toBeGreaterThan(0);
    expect(new Set(documented).size).toBe(documented.length);

    const typed = new Set<string>(commandNames);
    const listed = new Set(documented);
    expect(
      [...listed].filter((name) => !typed.has(name)),
      'listed but not typed',
    ).toEqual([]);
    expect(
      [...typed].filter((name) => !listed.has(name)),
      'typed but not listed',
    ).toEqual([]);
  });
});
