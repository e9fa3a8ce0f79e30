// What the shell offers its screens beside the workspace context: asking the rail to open its
// new-patient form (the first-note action of an empty practice does this).
//
//   const { requestNewPatient } = useShell();
//   requestNewPatient();   // the rail opens "+ New patient" and focuses "Patient name"

import { createContext, useContext } from 'react';

export interface ShellValue {
  /** Grows by one with every request; the rail opens its form when it changes. */
  newPatientRequests: number;
  requestNewPatient: () => void;
}

export const ShellContext = createContext<ShellValue>({
  newPatientRequests: 0,
  requestNewPatient: () => undefined,
});

export function useShell(): ShellValue {
  return useContext(ShellContext);
}
