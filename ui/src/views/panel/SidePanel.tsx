// The inspector beside every screen: an open note's values beside the previous visit with their
// trends, the plan for the next visit and the note's record of actions; a patient's trends; or,
// on the format screen, what is learned from sample notes.
//
//   <aside className="app__inspector" aria-label="Values, plan and record of actions">
//     <SidePanel />
//   </aside>

import { useState } from 'react';
import type { ListedVisit } from '../../api/commands';
import { useWorkspace } from '../../app/workspace';
import { ActionsView } from './ActionsView';
import { PlanView } from './PlanView';
import { ValuesView } from './ValuesView';
import './panel.css';

export type PanelTab = 'values' | 'plan' | 'audit';

const TABS: { tab: PanelTab; label: string; noteOnly: boolean }[] = [
  { tab: 'values', label: 'Values', noteOnly: false },
  { tab: 'plan', label: 'Next visit', noteOnly: true },
  { tab: 'audit', label: 'Record of actions', noteOnly: true },
];

export function SidePanel() {
  const { route, visits } = useWorkspace();
  const [tab, setTab] = useState<PanelTab>('values');

  const note: ListedVisit | undefined =
    route.view === 'note' ? visits.find((v) => v.id === route.visitId) : undefined;
  const patientId = note?.patientId ?? (route.view === 'patient' ? route.patientId : undefined);

  // A finalized note whose plan waits for approval brings the plan forward, whenever the note,
  // its status or its plan's status changes.
  const trigger = note ? `${note.id}|${note.status}|${note.plan?.status ?? ''}` : '';
  const [seenTrigger, setSeenTrigger] = useState('');
  if (trigger !== seenTrigger) {
    setSeenTrigger(trigger);
    if (note?.status === 'finalized' && note.plan?.status === 'draft') setTab('plan');
  }

  if (route.view === 'format') {
    return (
      <section className="side">
        <h2 className="side__head">How this works</h2>
        <p className="small">
          Quillary reads the headings, their order, whether each section is bullets or sentences,
          how long you usually write, the lines you repeat, how you write numbers and how you sign
          off.
        </p>
        <p className="small">
          Upload notes you have already signed. Remove anything you would not want kept: the text of
          the three notes is stored in this workspace so you can see what was learned from what.
        </p>
      </section>
    );
  }

  if (patientId === undefined) {
    return (
      <section className="side">
        <h2 className="side__head">Values</h2>
        <p className="muted small">Open a patient to see their numbers across visits.</p>
      </section>
    );
  }

  const shown: PanelTab = note ? tab : 'values';
  return (
    <section className="side">
      <div className="tabs" role="tablist" aria-label="Side panel">
        {TABS.filter((t) => note || !t.noteOnly).map((t) => (
          <button
            key={t.tab}
            type="button"
            role="tab"
            id={`side-tab-${t.tab}`}
            aria-selected={shown === t.tab}
            aria-controls="side-tabpanel"
            tabIndex={shown === t.tab ? 0 : -1}
            className="tabs__tab"
            onClick={() => setTab(t.tab)}
            onKeyDown={(event) => {
              if (event.key !== 'ArrowRight' && event.key !== 'ArrowLeft') return;
              const shownTabs = TABS.filter((x) => note || !x.noteOnly);
              const at = shownTabs.findIndex((x) => x.tab === t.tab);
              const step = event.key === 'ArrowRight' ? 1 : shownTabs.length - 1;
              const next = shownTabs[(at + step) % shownTabs.length];
              if (next === undefined) return;
              setTab(next.tab);
              document.getElementById(`side-tab-${next.tab}`)?.focus();
            }}
          >
            {t.label}
          </button>
        ))}
      </div>
      <div role="tabpanel" id="side-tabpanel" aria-labelledby={`side-tab-${shown}`}>
        {shown === 'values' && <ValuesView note={note} patientId={patientId} />}
        {shown === 'plan' && note && <PlanView key={note.id} note={note} />}
        {shown === 'audit' && note && <ActionsView key={note.id} note={note} />}
      </div>
    </section>
  );
}
