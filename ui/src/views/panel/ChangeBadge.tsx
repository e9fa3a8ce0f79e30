// The change between two values of one kind, as the core compared them.
//
//   <ChangeBadge change={{ dir: 'better', delta: -2, meaningful: true }} />   // "▼ -2", green

import type { ValueChange } from '../../api/commands';

export function badgeText(delta: number): string {
  if (delta === 0) return '=';
  return delta > 0 ? `▲ +${delta}` : `▼ ${delta}`;
}

export function badgeClass(change: ValueChange): string {
  if (change.dir === 'better' && change.meaningful) return 'arrow better';
  if (change.dir === 'worse' && change.meaningful) return 'arrow worse';
  if (change.dir === 'same') return 'arrow same';
  return 'arrow changed';
}

export function badgeTooltip(change: ValueChange): string {
  if (change.delta === 0) return 'No change';
  const signed = change.delta > 0 ? `+${change.delta}` : String(change.delta);
  return change.meaningful ? signed : `${signed} (within normal variation)`;
}

export function ChangeBadge({ change }: { change: ValueChange }) {
  return (
    <span className={badgeClass(change)} title={badgeTooltip(change)}>
      {badgeText(change.delta)}
    </span>
  );
}
