import { afterEach, describe, expect, it, vi } from 'vitest';
import { render } from '../../testing/render';
import { placeCard, TourOverlay } from './TourOverlay';
import { tourMarks } from './tourMarks';

afterEach(() => document.body.replaceChildren());

describe('placeCard', () => {
  it.each([
    {
      case: 'below a target in the open',
      target: { top: 100, left: 300, width: 200, height: 40 },
      frame: { top: 96, left: 296, width: 208, height: 48 },
      card: { top: 150, left: 300 },
    },
    {
      case: 'a target near the bottom right keeps the card in the window',
      target: { top: 820, left: 1300, width: 100, height: 40 },
      frame: { top: 816, left: 1296, width: 108, height: 48 },
      card: { top: 710, left: 1100 },
    },
    {
      case: 'a target at the left edge keeps 12px of margin',
      target: { top: 0, left: 0, width: 248, height: 52 },
      frame: { top: -4, left: -4, width: 256, height: 60 },
      card: { top: 62, left: 12 },
    },
  ])('$case', ({ target, frame, card }) => {
    expect(placeCard(target, 1440, 900)).toEqual({ frame, card });
  });

  it('without a target the card sits in the middle and nothing is framed', () => {
    expect(placeCard(null, 1440, 900)).toEqual({ frame: null, card: { top: 370, left: 560 } });
  });
});

function anchor(coach: string, rect: Partial<DOMRect> | null) {
  const element = document.createElement('div');
  element.dataset.coach = coach;
  if (rect !== null) {
    element.getBoundingClientRect = () =>
      ({ top: 0, left: 0, width: 0, height: 0, ...rect }) as DOMRect;
  }
  document.body.append(element);
}

describe('TourOverlay', () => {
  it('walks the five marks, framing those on screen, and ends with Done', async () => {
    anchor('format', { top: 120, left: 16, width: 220, height: 32 });
    anchor('document', { top: 52, left: 248, width: 832, height: 820 });
    const onDone = vi.fn();
    const view = await render(<TourOverlay marks={tourMarks} onDone={onDone} />);
    const seen: [string, string, boolean, string][] = [];
    for (;;) {
      const card = view.container.querySelector<HTMLElement>('.tour__card')!;
      seen.push([
        card.querySelector('.tour__count')!.textContent!,
        card.querySelector('.tour__title')!.textContent!,
        view.container.querySelector('.tour__frame') !== null,
        `${card.style.top} ${card.style.left}`,
      ]);
      const next = view.queryButton('Next');
      if (next === null) break;
      expect(document.activeElement).toBe(next);
      await view.click(next);
    }
    // jsdom's window is 1024 × 768
    expect(seen).toEqual([
      ['1 of 5', 'Start with your format', true, '162px 16px'],
      ['2 of 5', 'Talk through the visit', false, '304px 352px'],
      ['3 of 5', 'It reads like your note', true, '578px 248px'],
      ['4 of 5', 'Numbers carry forward', false, '304px 352px'],
      ['5 of 5', 'Finalize when it is right', false, '304px 352px'],
    ]);
    expect(onDone).not.toHaveBeenCalled();
    await view.click(view.button('Done'));
    expect(onDone).toHaveBeenCalledTimes(1);
    await view.unmount();
  });

  it('is a dialog named "Getting started" that Escape ends', async () => {
    const onDone = vi.fn();
    const view = await render(<TourOverlay marks={tourMarks} onDone={onDone} />);
    const dialog = view.container.querySelector('[role="dialog"]')!;
    expect(dialog.getAttribute('aria-label')).toBe('Getting started');
    expect(dialog.querySelector('.tour__body')?.textContent).toBe(tourMarks[0]!.body);
    await view.key('Enter');
    expect(onDone).not.toHaveBeenCalled();
    await view.key('Escape');
    expect(onDone).toHaveBeenCalledTimes(1);
    await view.unmount();
  });
});
