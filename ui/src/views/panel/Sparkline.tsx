// A small trend line of one series, 120 × 28, with this visit's point picked out.
//
//   <Sparkline series={series} highlight={visit.id} />

import type { ProgressSeries } from '../../api/commands';

export const SPARK_WIDTH = 120;
export const SPARK_HEIGHT = 28;

/** The points of the line: x from 4 to 116, higher values higher, equal values on the bottom line. */
export function sparkPoints(values: number[]): { x: number; y: number }[] {
  const min = Math.min(...values);
  const max = Math.max(...values);
  const span = max - min || 1;
  const last = values.length - 1;
  return values.map((value, index) => ({
    x: 4 + (index * 112) / last,
    y: 24 - ((value - min) / span) * 20,
  }));
}

export function sparkPath(points: { x: number; y: number }[]): string {
  return points
    .map((p, index) => `${index === 0 ? 'M' : 'L'}${p.x.toFixed(1)} ${p.y.toFixed(1)}`)
    .join(' ');
}

export function Sparkline({ series, highlight }: { series: ProgressSeries; highlight?: string }) {
  const size = {
    width: SPARK_WIDTH,
    height: SPARK_HEIGHT,
    viewBox: `0 0 ${SPARK_WIDTH} ${SPARK_HEIGHT}`,
  };
  if (series.points.length < 2) {
    return (
      <svg className="spark" {...size} aria-hidden="true">
        <circle cx={60} cy={14} r={2.5} fill="var(--gold)" />
      </svg>
    );
  }
  // Blood pressure is drawn by its systolic value, which is the point's `value`.
  const points = sparkPoints(series.points.map((p) => p.value));
  const label = `${series.label}: ${series.points.map((p) => p.display).join(', ')}`;
  return (
    <svg className="spark" {...size} role="img" aria-label={label}>
      <path d={sparkPath(points)} fill="none" stroke="var(--ink-3)" strokeWidth={1.2} />
      {points.map((p, index) => {
        const mine = series.points[index]?.visitId === highlight;
        return (
          <circle
            key={index}
            cx={p.x}
            cy={p.y}
            r={mine ? 3 : 2}
            fill={mine ? 'var(--gold)' : 'var(--ink-3)'}
            data-highlight={mine ? 'true' : undefined}
          />
        );
      })}
    </svg>
  );
}
