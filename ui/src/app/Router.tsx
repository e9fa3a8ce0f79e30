// The screen in the main region for the route, and the side panel beside it.
//
//   <MainView route={route} help={{ onReplayTour, onExport }} />
//   <SideRegion route={route} />
//
// One case per view; each screen reads the workspace context itself.

import { HelpPage, type HelpPageProps } from '../views/help/HelpPage';
import { PatientView } from '../views/patient/PatientView';
import { TodayView } from '../views/today/TodayView';
import type { Route } from './workspace';

/** Shown for a screen that this build does not have yet. */
function Unavailable({ title }: { title: string }) {
  return (
    <section className="doc-col" aria-labelledby="unavailable-title">
      <h1 id="unavailable-title">{title}</h1>
      <p className="muted">This screen is not part of this build yet.</p>
    </section>
  );
}

export function MainView({ route, help }: { route: Route; help: HelpPageProps }) {
  switch (route.view) {
    case 'today':
      return <TodayView />;
    case 'patient':
      return <PatientView patientId={route.patientId} />;
    case 'note':
      return <Unavailable title="Note" />;
    case 'format':
      return <Unavailable title="Your format" />;
    case 'import':
      return <Unavailable title="Import past notes" />;
    case 'help':
      return <HelpPage {...help} />;
  }
}

/** The side panel beside every view: values, trends, plan and record of actions. */
export function SideRegion({ route }: { route: Route }) {
  void route;
  return null;
}
