// The screen in the main region for the route, and the side panel beside it.
//
//   <MainView route={route} help={{ onReplayTour, onExport }} />
//   <SideRegion route={route} />
//
// One case per view; each screen reads the workspace context itself.

import { FormatView } from '../views/format/FormatView';
import { HelpPage, type HelpPageProps } from '../views/help/HelpPage';
import { ArchiveImportView } from '../views/import/ArchiveImportView';
import { NoteView } from '../views/note/NoteView';
import { SidePanel } from '../views/panel/SidePanel';
import { PatientView } from '../views/patient/PatientView';
import { TodayView } from '../views/today/TodayView';
import type { Route } from './workspace';

export function MainView({ route, help }: { route: Route; help: HelpPageProps }) {
  switch (route.view) {
    case 'today':
      return <TodayView />;
    case 'patient':
      return <PatientView patientId={route.patientId} />;
    case 'note':
      return <NoteView visitId={route.visitId} />;
    case 'format':
      return <FormatView />;
    case 'import':
      return <ArchiveImportView />;
    case 'help':
      return <HelpPage {...help} />;
  }
}

/** The side panel beside every view: values, trends, plan and record of actions. */
export function SideRegion({ route }: { route: Route }) {
  void route;
  return <SidePanel />;
}
