import { act } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { CommandError } from '../../api/client';
import type { Visit } from '../../api/commands';
import { listedVisit } from '../../app/workspace';
import { alsoAnswer, answer, callsOf } from '../../testing/fake_client';
import { practiceWorkspace, renderInWorkspace } from '../../testing/live_workspace';
import { jonah, makeVisit, section } from '../../testing/visits';
import { markDictation } from '../panel/dictation_mark';
import { longerHint, NoteView } from './NoteView';
import { sampleDictationFirst, sampleDictationFollowUp } from './samples';

vi.mock('../../api/client', async (importActual) => ({
  ...(await importActual<typeof import('../../api/client')>()),
  invoke: (await import('../../testing/fake_client')).invoke,
}));

afterEach(() => document.body.replaceChildren());

const ready = { transcription: { ready: true } };
const draft = makeVisit();
const written = makeVisit({
  transcript: 'Pain is six out of ten.',
  header: ['Patient: Jonah Whitlock', '', 'Date of Service: 07/06/2026'],
  sections: [
    section('subjective', 'Pain is 6/10.', {
      heading: 'SUBJECTIVE',
      fromFormat: ['Patient tolerated treatment well.'],
    }),
    section('objective', '', {
      heading: 'OBJECTIVE',
      standardWording: ['ROM within functional limits.'],
    }),
  ],
  signoff: ['Dr. A. Lane, DC'],
});
const finalized: Visit = {
  ...written,
  status: 'finalized',
  finalizedAt: '2026-07-06T15:30:00.000Z',
  finalizedHash: '0123456789abcdef',
};

/**
 * A note view over a small store that the fake commands change, as the core would. The store
 * keeps whole visits; the workspace's lists carry them without their dictations, which the view
 * reads with get_visit.
 */
async function openNote(visit: Visit, extra: Parameters<typeof renderInWorkspace>[1] = {}) {
  const others = (extra.visits ?? []) as Visit[];
  let visits: Visit[] = [visit, ...others.filter((v) => v.id !== visit.id)];
  const listed = () => visits.map(listedVisit);
  const reload = vi.fn(async () => {
    view.setContextNow({ visits: listed() });
  });
  const putVisit = vi.fn<(visit: Visit) => void>();
  const noteAudited = vi.fn<() => void>();
  const store = {
    put(next: Visit) {
      visits = visits.map((v) => (v.id === next.id ? next : v));
    },
  };
  alsoAnswer({ get_visit: (args) => visits.find((v) => v.id === args.visitId) });
  const view = await renderInWorkspace(<NoteView visitId={visit.id} />, {
    patients: [jonah],
    route: { view: 'note', visitId: visit.id },
    ...extra,
    visits: listed(),
    reload,
    putVisit,
    noteAudited,
  });
  const field = (label: string) =>
    view.container.querySelector<HTMLTextAreaElement>(`textarea[aria-label="${label}"]`)!;
  const box = () => view.container.querySelector<HTMLTextAreaElement>('#dictation-box')!;
  const alert = () => view.container.querySelector('[role="alert"]:not(.recorder [role="alert"])')!;
  const statuses = () =>
    [...view.container.querySelectorAll('.note-view__status [role="status"]')].map(
      (s) => s.textContent,
    );
  return { view, reload, putVisit, noteAudited, store, field, box, alert, statuses };
}

beforeEach(() => answer({ service_config: () => ready }));

describe('NoteView: taking the dictation', () => {
  it('says so when the visit is not in the workspace', async () => {
    const { view } = await openNote(draft, { visits: [] });
    await view.setContext({ visits: [] });
    expect(view.text()).toBe('That note is not in this workspace.');
  });

  it('heads an open draft and refuses an empty dictation without calling the core', async () => {
    const { view, alert } = await openNote(draft);
    expect(view.container.querySelector('h1')?.textContent).toBe('Jonah Whitlock');
    expect(view.container.querySelector('.note-view__line')?.textContent).toBe(
      'Visit 1 · 07/06/2026 · Open · All visits',
    );
    expect(view.container.querySelector('label[for="dictation-box"]')?.textContent).toBe(
      'Dictation — what you said, or type and paste here',
    );
    await view.click(view.button('Write the note'));
    expect(alert().textContent).toBe(
      'There is no dictation yet. Record, upload a recording, or type it in.',
    );
    expect(callsOf('compose_draft')).toEqual([]);
  });

  it("starts the box from the visit's own dictation, read from its record", async () => {
    const dictated = makeVisit({ transcript: 'Neck stiff in the mornings.' });
    const { box, view } = await openNote(dictated);
    expect(callsOf('get_visit')).toEqual([{ workspaceId: 'w_sample', visitId: 'v_1' }]);
    expect(box().value).toBe('Neck stiff in the mornings.');
    expect(view.text()).not.toContain('no command');
  });

  it("keeps what was typed before the visit's record arrived", async () => {
    let release: () => void = () => undefined;
    answer({
      service_config: () => ready,
      get_visit: async () => {
        await new Promise<void>((resolve) => (release = resolve));
        return makeVisit({ transcript: 'Stored words.' });
      },
    });
    const view = await renderInWorkspace(<NoteView visitId="v_1" />, {
      patients: [jonah],
      visits: [listedVisit(draft)],
    });
    const box = view.container.querySelector<HTMLTextAreaElement>('#dictation-box')!;
    await view.type(box, 'Typed at once.');
    release();
    await view.click(document.body);
    expect(box.value).toBe('Typed at once.');
  });

  it('writes the note from the box, busy meanwhile, and shows it', async () => {
    let release: () => void = () => undefined;
    const { view, box, store, statuses, reload, putVisit } = await openNote(draft);
    answer({
      service_config: () => ready,
      compose_draft: async (args) => {
        await new Promise<void>((resolve) => (release = resolve));
        store.put({ ...written, transcript: args.dictation as string });
        return written;
      },
    });
    await view.type(box(), '  Pain is six out of ten.  ');
    await view.click(view.button('Write the note'));
    expect(statuses()[0]).toBe('Writing the note…');
    expect(view.button('Write the note').disabled).toBe(true);
    release();
    await view.click(document.body);
    expect(callsOf('compose_draft')).toEqual([
      { workspaceId: 'w_sample', visitId: 'v_1', dictation: '  Pain is six out of ten.  ' },
    ]);
    // The answer takes the visit's place; nothing else changed, so nothing is re-read.
    expect(putVisit).toHaveBeenCalledWith(written);
    expect(reload).not.toHaveBeenCalled();
    expect(statuses()[0]).toBe('');
    expect(view.container.querySelector('[aria-label="The note"]')).not.toBeNull();
    // Written: the panel hides behind its link, and opens again as "Rewrite".
    expect(view.container.querySelector('#dictation-box')).toBeNull();
    await view.click(view.button('Show dictation and recorder'));
    expect(view.queryButton('Rewrite the note from this dictation')).not.toBeNull();
    expect(view.queryButton('Hide dictation')).not.toBeNull();
  });

  it('clears the busy message and shows the reason when the core refuses', async () => {
    const { view, box, alert, statuses } = await openNote(draft);
    answer({
      service_config: () => ready,
      compose_draft: () => {
        throw new CommandError('database', 'the workspace database could not be written');
      },
    });
    await view.type(box(), 'Pain is six out of ten.');
    await view.click(view.button('Write the note'));
    expect(statuses()[0]).toBe('');
    expect(alert().textContent).toBe('the workspace database could not be written');
    expect(view.button('Write the note').disabled).toBe(false);
  });

  it('offers the first-visit sample, then the follow-up once a dictated visit is finalized', async () => {
    const first = await openNote(draft);
    await first.view.click(first.view.button('Use the sample dictation'));
    expect(first.box().value).toBe(sampleDictationFirst);
    first.view.unmount();

    const second = makeVisit({ id: 'v_2', visitNumber: 2 });
    const imported = makeVisit({ id: 'v_0', status: 'imported', source: 'imported' });
    const onlyImported = await openNote(second, { visits: [imported] });
    await onlyImported.view.click(onlyImported.view.button('Use the sample dictation'));
    expect(onlyImported.box().value).toBe(sampleDictationFirst);
    onlyImported.view.unmount();

    const followUp = await openNote(second, { visits: [{ ...finalized, id: 'v_1' }] });
    await followUp.view.click(followUp.view.button('Use the sample dictation'));
    expect(followUp.box().value).toBe(sampleDictationFollowUp);
  });

  it('marks the words of a value chosen in the side panel, opening the dictation', async () => {
    const { view, box } = await openNote({ ...written, transcript: 'Um, pain is six out of ten.' });
    expect(view.container.querySelector('#dictation-box')).toBeNull();
    await act(async () => markDictation({ visitId: 'v_other', start: 0, end: 2, words: 'Um' }));
    expect(view.container.querySelector('#dictation-box')).toBeNull();
    await act(async () =>
      markDictation({ visitId: 'v_1', start: 12, end: 26, words: 'six out of ten' }),
    );
    await view.click(document.body);
    expect(box().value.slice(box().selectionStart, box().selectionEnd)).toBe('six out of ten');
    expect(document.activeElement).toBe(box());
  });

  it('stores an uploaded recording and refuses a file that is not audio', async () => {
    const { view, alert } = await openNote(draft);
    answer({ service_config: () => ready, attach_recording: () => ({ id: 'f_1' }) });
    const input = view.container.querySelector<HTMLInputElement>('input[type="file"]')!;
    expect(input.accept).toBe('audio/*,.m4a,.mp3,.wav,.webm');
    const choose = async (file: File) => {
      Object.defineProperty(input, 'files', { value: [file], configurable: true });
      await act(async () => input.dispatchEvent(new Event('change', { bubbles: true })));
      await view.click(document.body);
      await view.click(document.body);
    };
    await choose(new File(['<html>'], 'notes.html', { type: 'text/html' }));
    expect(alert().textContent).toBe(
      'That file is not a recording. Upload an audio file: m4a, mp3, wav or webm.',
    );
    expect(callsOf('attach_recording')).toEqual([]);
    await choose(new File([new Uint8Array([1, 2])], 'visit.m4a', { type: '' }));
    expect(alert().textContent).toBe('');
    expect(callsOf('attach_recording')).toEqual([
      { workspaceId: 'w_sample', visitId: 'v_1', audioBase64: 'AQI=', mediaType: '', duration: 0 },
    ]);
  });

  it('tells a practice without transcription that audio is kept, and offers no sample', async () => {
    answer({
      service_config: () => ({ transcription: { ready: false, reason: 'not-connected' } }),
    });
    const { view } = await openNote(draft, { ws: practiceWorkspace, synthetic: false });
    expect(view.text()).toContain(
      'Audio is kept with the visit. Secure transcription (AWS, under a business associate agreement) is not connected for this practice yet.',
    );
    expect(view.queryButton('Use the sample dictation')).toBeNull();
  });

  it('takes an offline configuration as not ready', async () => {
    answer({
      service_config: () => {
        throw new CommandError('failed', 'no network');
      },
    });
    const { view } = await openNote(draft, { ws: practiceWorkspace, synthetic: false });
    expect(view.text()).toContain('is not connected for this practice yet.');
  });

  it('sets the date of service, ignoring an emptied field, and shows the answered note', async () => {
    const { view, reload, putVisit } = await openNote(written);
    const dated = { ...written, date: '2026-07-08' };
    answer({ service_config: () => ready, set_visit_date: () => dated });
    const input = view.container.querySelector<HTMLInputElement>('#date-of-service')!;
    await view.type(input, '');
    await view.type(input, '2026-07-08');
    await view.click(document.body);
    expect(callsOf('set_visit_date')).toEqual([
      { workspaceId: 'w_sample', visitId: 'v_1', date: '2026-07-08' },
    ]);
    // The date belongs to this note alone: its answer takes its place, nothing is re-read.
    expect(putVisit).toHaveBeenCalledWith(dated);
    expect(reload).not.toHaveBeenCalled();
    expect(view.container.querySelector('.note-view__line')?.textContent).toBe(
      'Visit 1 · 07/08/2026 · Open · All visits',
    );
  });
});

describe('NoteView: the written note', () => {
  it('lists the usual wording, hints an empty section and shows header and sign-off', async () => {
    const { view } = await openNote(written);
    expect(view.container.querySelector('.review h2')?.textContent).toBe(
      'Written in your usual wording — check before you finalize:',
    );
    expect([...view.container.querySelectorAll('.review li')].map((li) => li.textContent)).toEqual([
      'Patient tolerated treatment well.',
      'ROM within functional limits.',
    ]);
    const header = [...view.container.querySelectorAll('.sheet__header div')].map(
      (d) => d.textContent,
    );
    expect(header).toEqual(['Patient: Jonah Whitlock', '\u00a0', 'Date of Service: 07/06/2026']);
    const objective = view.container.querySelectorAll('.sheet__section')[1]!;
    expect(objective.textContent).toContain(
      'Nothing dictated for this section. Type here or leave it out.',
    );
    expect(view.container.querySelector('.sheet__foot')?.textContent).toBe(
      'Jonah Whitlock · 07/06/2026 · Synthetic records · QuillaryPowered by Orvane',
    );
  });

  it.each([
    [30, 76, true],
    [30, 75, false],
    [10, 40, false],
    [10, 41, true],
    [0, 500, false],
  ])('with a usual %i words, %i words hint: %s', (typical, words, hinted) => {
    const body = Array.from({ length: words }, (_, i) => `w${i}`).join(' ');
    expect(longerHint(body, typical)).toBe(
      hinted ? `Longer than your usual ${typical} words here.` : null,
    );
  });

  it('shows the length hint under a long draft section only', async () => {
    const long = Array.from({ length: 76 }, () => 'word').join(' ');
    const note = makeVisit({ sections: [section('subjective', long, { typicalWords: 30 })] });
    const { view } = await openNote(note);
    expect(view.container.querySelector('.hint')?.textContent).toBe(
      'Longer than your usual 30 words here.',
    );
    await view.setContext({ visits: [{ ...note, status: 'finalized' }] });
    expect(view.container.querySelector('.hint')).toBeNull();
  });

  it('stores an edited section when it loses focus, and nothing while typing', async () => {
    const { view, field, store, reload, putVisit } = await openNote(written);
    answer({
      service_config: () => ready,
      edit_section: (args) => {
        const next = {
          ...written,
          updatedAt: '2026-07-06T10:00:00.000Z',
          sections: written.sections.map((s) =>
            s.key === args.sectionKey ? { ...s, body: args.body as string } : s,
          ),
        };
        store.put(next);
        return next;
      },
    });
    const editor = field('SUBJECTIVE');
    expect(editor.rows).toBe(1);
    expect(editor.getAttribute('spellcheck')).toBe('true');
    await view.blur(editor);
    expect(callsOf('edit_section')).toEqual([]);
    await view.type(editor, 'Pain is 4/10.');
    await view.type(editor, 'Pain is 3/10.');
    expect(callsOf('edit_section')).toEqual([]);
    await view.blur(editor);
    expect(callsOf('edit_section')).toEqual([
      { workspaceId: 'w_sample', visitId: 'v_1', sectionKey: 'subjective', body: 'Pain is 3/10.' },
    ]);
    expect(field('SUBJECTIVE').value).toBe('Pain is 3/10.');
    expect(putVisit).toHaveBeenLastCalledWith(
      expect.objectContaining({ updatedAt: '2026-07-06T10:00:00.000Z' }),
    );
    expect(reload).not.toHaveBeenCalled();
    // Emptied: stored, and the empty-section hint appears.
    await view.type(field('SUBJECTIVE'), '');
    await view.blur(field('SUBJECTIVE'));
    expect(callsOf('edit_section')).toHaveLength(2);
    expect(view.container.querySelectorAll('.sheet__section')[0]!.textContent).toContain(
      'Nothing dictated for this section.',
    );
  });

  it('finalizes after the confirmation, then shows the notice and the finished actions', async () => {
    const { view, store, statuses, reload } = await openNote(written);
    answer({
      service_config: () => ready,
      finalize_sequence: () => {
        store.put(finalized);
        return finalized;
      },
    });
    await view.click(view.button('Finalize note'));
    expect(view.text()).toContain('Lock this note for Jonah Whitlock and add it to the record?');
    await view.click(view.button('Keep editing'));
    expect(view.queryButton('Finalize now')).toBeNull();
    await view.click(view.button('Finalize note'));
    await view.click(view.button('Finalize now'));
    expect(callsOf('finalize_sequence')).toEqual([{ workspaceId: 'w_sample', visitId: 'v_1' }]);
    // Finalizing carries header values over to the patient too: the workspace is read again.
    expect(reload).toHaveBeenCalledTimes(1);
    expect(statuses()).toEqual([
      '',
      'Finalized. The suggested plan for the next visit is in the panel on the right, for your approval.',
    ]);
    expect(view.container.querySelector('.note-view__line')?.textContent).toContain(
      '· Finalized ·',
    );
    expect(view.text()).toContain(`Finalized ${new Date(finalized.finalizedAt!).toLocaleString()}`);
    expect(view.container.querySelector('textarea')).toBeNull();
    expect(view.container.querySelector('#date-of-service')).toBeNull();
    expect(view.container.querySelector('.review')).toBeNull();
  });

  it('exports the PDF as a download in a browser, and names the saved file otherwise', async () => {
    const click = vi
      .spyOn(HTMLAnchorElement.prototype, 'click')
      .mockImplementation(() => undefined);
    let path: string | null = null;
    const { view, statuses, reload, noteAudited } = await openNote(finalized);
    answer({
      service_config: () => ready,
      export_visit_pdf: () => ({
        path,
        fileName: 'Jonah-Whitlock-2026-07-06-visit-1.pdf',
        mediaType: 'application/pdf',
        bytesBase64: path === null ? 'JVBERg==' : null,
        saveError: null,
      }),
    });
    await view.click(view.button('Export PDF'));
    expect(callsOf('export_visit_pdf')).toEqual([
      { workspaceId: 'w_sample', visitId: 'v_1', save: false },
    ]);
    expect(click).toHaveBeenCalledTimes(1);
    expect(statuses()[1]).toBe('PDF downloaded.');
    // Only the record of actions grew: it is read again, the workspace is not.
    expect(noteAudited).toHaveBeenCalledTimes(1);
    expect(reload).not.toHaveBeenCalled();
    expect(view.queryButton('Show in folder')).toBeNull();

    path =
      '/home/a/Documents/Quillary/Jonah Whitlock/visit-1/v1/Jonah-Whitlock-2026-07-06-visit-1.pdf';
    await view.click(view.button('Export PDF'));
    expect(statuses()[1]).toBe(`Saved to ${path} · Show in folder`);
    answer({ reveal_item_in_dir: () => null });
    await view.click(view.button('Show in folder'));
    expect(callsOf('reveal_item_in_dir')).toEqual([{ path }]);
  });

  it('copies the note text, and records it only when the clipboard took it', async () => {
    const writeText = vi.fn<(text: string) => Promise<void>>(async () => undefined);
    Object.defineProperty(navigator, 'clipboard', { value: { writeText }, configurable: true });
    const { view, statuses, reload, noteAudited } = await openNote(finalized);
    answer({
      service_config: () => ready,
      note_text: () => ({ text: 'SUBJECTIVE:\nPain is 6/10.' }),
      note_copied: () => ({}),
    });
    writeText.mockRejectedValueOnce(new Error('denied'));
    await view.click(view.button('Copy as text'));
    expect(callsOf('note_copied')).toEqual([]);
    expect(statuses()[1]).toBe('');
    expect(noteAudited).not.toHaveBeenCalled();

    await view.click(view.button('Copy as text'));
    expect(writeText).toHaveBeenLastCalledWith('SUBJECTIVE:\nPain is 6/10.');
    expect(callsOf('note_copied')).toEqual([{ workspaceId: 'w_sample', visitId: 'v_1' }]);
    expect(statuses()[1]).toBe('Copied. Paste it into your chart.');
    expect(noteAudited).toHaveBeenCalledTimes(1);
    expect(reload).not.toHaveBeenCalled();
  });

  it('shows an imported note read-only, from its file, without a finalized time', async () => {
    const imported = {
      ...written,
      status: 'imported' as const,
      source: 'imported' as const,
      file: 'archive/2025/jw-visit.pdf',
    };
    const { view } = await openNote(imported);
    expect(view.container.querySelector('.note-view__line')?.textContent).toBe(
      'Visit 1 · 07/06/2026 · Imported from jw-visit.pdf · All visits',
    );
    expect(view.text()).not.toContain('Finalized');
    expect(view.queryButton('Export PDF')).not.toBeNull();
    expect(view.container.querySelector('textarea')).toBeNull();
  });

  it('shows markup in the text as text', async () => {
    const note = makeVisit({
      header: ['<img src=x onerror="window.hacked=1">'],
      sections: [section('subjective', '<script>window.hacked=1</script><b>bold</b>')],
    });
    const { view } = await openNote({ ...note, status: 'finalized' });
    expect(view.container.querySelector('img, script, b')).toBeNull();
    expect(view.text()).toContain('<script>window.hacked=1</script><b>bold</b>');
  });
});
