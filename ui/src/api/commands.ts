// Every command of the native core, with its arguments and its result, as the host answers them.
//
//   import { invoke } from './client';
//   const workspaces = await invoke('list_workspaces');          // Workspace[]
//   const ctx = await invoke('load_workspace', { workspaceId }); // WorkspaceLoad
//
// Records arrive exactly as stored, under their stored field names. Bytes travel as base64 text
// in the fields ending in "Base64" (see base64.ts). The names below must match the host's
// command list one for one; a test holds the two together.

// ---- Stored records ------------------------------------------------------------------------

export interface Workspace {
  id: string;
  name: string;
  kind: 'practice' | 'sample';
  accountId?: string;
  email?: string;
  createdAt: string;
}

export interface Patient {
  id: string;
  name: string;
  dob: string | null;
  createdAt: string;
  /** Header label to value, carried forward from finalized notes. */
  carried: Record<string, string>;
  source: 'created' | 'imported';
}

export type MeasurementKind =
  | 'pain'
  | 'rom'
  | 'strength'
  | 'odi'
  | 'ndi'
  | 'girth'
  | 'distance'
  | 'bp'
  | 'hr'
  | 'rr'
  | 'spo2'
  | 'temp'
  | 'weight';

export interface Measurement {
  kind: MeasurementKind;
  key?: string;
  label?: string;
  value: number;
  value2?: number;
  unit: string;
  qualifier?: string;
  region?: string;
  motion?: string;
  muscle?: string;
  side?: 'L' | 'R' | 'B';
  grade?: string;
  raw: string;
  start: number;
  end: number;
}

export type SectionRole =
  | 'complaint'
  | 'subjective'
  | 'vitals'
  | 'objective'
  | 'treatment'
  | 'assessment'
  | 'plan'
  | 'hep'
  | 'goals'
  | 'other';

export interface VisitSection {
  key: string;
  heading: string;
  role: SectionRole;
  /** Lines separated by line feeds. */
  body: string;
  fromFormat: string[];
  standardWording: string[];
  typicalWords: number;
}

export interface VisitPlan {
  lines: string[];
  basis: string[];
  text: string;
  status: 'draft' | 'approved';
  draftedAt: string;
  approvedAt?: string;
}

export type VisitStatus = 'draft' | 'finalized' | 'imported';

/** A visit as the workspace's lists carry it: every stored field but its dictation. */
export interface ListedVisit {
  id: string;
  patientId: string;
  date: string;
  visitNumber: number;
  status: VisitStatus;
  source: 'dictated' | 'imported';
  header: string[];
  sections: VisitSection[];
  signoff: string[];
  measures: Measurement[];
  createdAt: string;
  updatedAt: string;
  audioId?: string;
  finalizedAt?: string;
  finalizedHash?: string;
  plan?: VisitPlan;
  file?: string;
  importHash?: string;
}

/** The whole visit, as its own note reads it (get_visit) and as the note's commands answer. */
export interface Visit extends ListedVisit {
  /** The dictation the note was last written from. */
  transcript: string;
}

export interface AuditEntry {
  /** noteId + ":" + seq */
  id: string;
  noteId: string;
  seq: number;
  ts: string;
  actor: string;
  action: string;
  detail: string;
  prevHash: string;
  hash: string;
}

export interface ChainCheck {
  ok: boolean;
  brokenAt?: number;
  reason?: string;
}

/** A recording kept with a visit, without its bytes. */
export interface StoredFileInfo {
  id: string;
  name: string;
  type: string;
  size: number;
  createdAt: string;
}

// ---- The note template ---------------------------------------------------------------------
// Typed down to what the screens read; the learned profiles inside stay loose.

export interface StockPhrase {
  text: string;
  slots: number;
  count: number;
  anchors: string[];
  always: boolean;
}

export interface TemplateSection {
  key: string;
  heading: string;
  role: SectionRole;
  order: number;
  presence: number;
  style: 'prose' | 'bullets';
  bullet: string;
  medianWords: number;
  medianSentences: number;
  measuresFirst: boolean;
  stock: StockPhrase[];
  example: string;
}

export interface HeaderField {
  label: string;
  slot: string;
  sep: string;
  constant?: string;
}

export interface HeaderLine {
  kind: 'static' | 'fields';
  text?: string;
  fields?: HeaderField[];
  gap?: string;
}

export interface NoteTemplate {
  version: number;
  createdAt: string;
  learnedFrom: { name: string; words: number; sections: number }[];
  headingStyle: {
    numbering: string;
    case: 'upper' | 'title' | 'sentence';
    colon: boolean;
    inline: boolean;
    markdown: boolean;
  };
  sections: TemplateSection[];
  occasional: { heading: string; role: SectionRole }[];
  header: HeaderLine[];
  /** "{date}" stands for the date of service. */
  signoff: string[];
  dateFormat: string;
  measureStyle: Record<string, unknown>;
  phrasing: Record<string, unknown>;
  warnings: string[];
}

export interface LearnedSample {
  name: string;
  text: string;
}

// ---- Progress and the side panel -----------------------------------------------------------

export interface SeriesPoint {
  date: string;
  value: number;
  value2?: number;
  visitId: string;
  display: string;
}

export interface ProgressSeries {
  key: string;
  label: string;
  kind: MeasurementKind;
  points: SeriesPoint[];
}

export interface ValueChange {
  dir: 'same' | 'changed' | 'better' | 'worse';
  delta: number;
  meaningful: boolean;
}

export interface SidePanelValue {
  measurement: Measurement;
  previous: Measurement | null;
  change: ValueChange | null;
  /** The value as shown ("6/10", "45°"). */
  text: string;
  /** The previous value as shown, or null without one. */
  previousText: string | null;
  /**
   * Where the value was said in the visit's transcript (UTF-16 offsets, end exclusive, and the
   * words themselves); null when the transcript does not hold it (an edited or imported note).
   */
  span: { start: number; end: number; words: string } | null;
}

export interface SidePanel {
  series: ProgressSeries[];
  previous: { id: string; visitNumber: number; date: string } | null;
  values: SidePanelValue[];
}

// ---- Archive import ------------------------------------------------------------------------

export interface ArchiveNote {
  file: string;
  text: string;
  patientName: string | null;
  dob: string | null;
  date: string | null;
  measures: Measurement[];
  bodyKey: string;
  hash: string;
}

export interface ImportGroup {
  key: string;
  name: string;
  dob: string | null;
  notes: ArchiveNote[];
  duplicates: { file: string; of: string }[];
  undated: string[];
  matchId: string | null;
  matchReason: string | null;
}

export interface ImportPlan {
  groups: ImportGroup[];
  unmatched: ArchiveNote[];
}

// ---- Results that are not records ----------------------------------------------------------

export interface WorkspaceLoad {
  workspace: Workspace;
  /** Sorted by name. */
  patients: Patient[];
  /** In store order, without their dictations. */
  visits: ListedVisit[];
  template: NoteTemplate;
  learned: boolean;
  samples: LearnedSample[];
  synthetic: boolean;
  actor: string;
}

/** What a search of the workspace found: matching names, and the newest matching notes. */
export interface SearchResults {
  patients: Patient[];
  visits: ListedVisit[];
}

export interface NamedBytes {
  name: string;
  bytesBase64: string;
}

export interface TeachResult {
  errors: string[];
  learned: boolean;
  template: NoteTemplate | null;
}

/** The current template as a note writes it, for the format screen. */
export interface FormatPreview {
  /** One per template section, in order: numbering, case and colon applied. */
  headings: string[];
  /** One per template section: the role's display name. */
  roles: string[];
  /** The sign-off lines, dated today. */
  signoff: string[];
  /** 2026-09-21 in the template's date format. */
  dateExample: string;
}

/** A deliverable either saved (path) or handed back for a download (bytesBase64). */
export interface ExportedFile {
  path: string | null;
  fileName: string;
  mediaType: string;
  bytesBase64: string | null;
  /** Why a save that was asked for fell back to a download, for the console; else null. */
  saveError: string | null;
}

export interface TranscriptionStatus {
  status: string;
  transcript?: string;
  message?: string;
}

// ---- The commands --------------------------------------------------------------------------

type NoArgs = Record<string, never>;
interface WorkspaceArgs {
  workspaceId: string;
}
interface VisitArgs extends WorkspaceArgs {
  visitId: string;
}

export interface CommandSignatures {
  // Host
  deliverables_dir: { args: NoArgs; result: string };
  reveal_item_in_dir: { args: { paths: string[] } | { path: string }; result: null };
  open_url: { args: { url: string }; result: null };

  // Workspaces and preferences
  list_workspaces: { args: NoArgs; result: Workspace[] };
  read_pref: { args: { key: string }; result: string | null };
  write_pref: { args: { key: string; value: string }; result: null };
  kv_get: { args: { key: string }; result: string | null };
  kv_set: { args: { key: string; value: string }; result: null };
  kv_remove: { args: { key: string }; result: null };
  open_sample_workspace: { args: NoArgs; result: Workspace };
  load_workspace: { args: WorkspaceArgs; result: WorkspaceLoad };
  /** Null below two characters: the rail then shows its patient list. */
  search_workspace: { args: WorkspaceArgs & { text: string }; result: SearchResults | null };

  // Patients and visits
  create_patient: {
    args: WorkspaceArgs & { name: string; dob: string | null };
    result: Patient;
  };
  get_visit: { args: VisitArgs; result: Visit };
  create_visit: { args: WorkspaceArgs & { patientId: string; date?: string }; result: Visit };
  compose_draft: { args: VisitArgs & { dictation: string }; result: Visit };
  edit_section: { args: VisitArgs & { sectionKey: string; body: string }; result: Visit };
  set_visit_date: { args: VisitArgs & { date: string }; result: Visit };
  attach_recording: {
    args: VisitArgs & { audioBase64: string; mediaType: string; duration: number };
    result: StoredFileInfo;
  };
  finalize_visit: { args: VisitArgs; result: Visit };
  finalize_sequence: { args: VisitArgs; result: Visit };
  suggest_plan: { args: VisitArgs; result: Visit };
  save_plan: { args: VisitArgs & { text: string; approve: boolean }; result: Visit };
  list_audit: { args: VisitArgs; result: { entries: AuditEntry[]; check: ChainCheck } };
  side_panel: {
    args: VisitArgs | (WorkspaceArgs & { patientId: string });
    result: SidePanel;
  };
  note_text: { args: VisitArgs; result: { text: string } };
  note_copied: { args: VisitArgs; result: AuditEntry };
  note_transcribed: { args: VisitArgs & { transcript: string }; result: AuditEntry };

  // Teaching the format
  teach_from_files: { args: WorkspaceArgs & { files: NamedBytes[] }; result: TeachResult };
  teach_from_samples: { args: WorkspaceArgs; result: TeachResult };
  phrasing_preview: { args: WorkspaceArgs; result: { chips: string[] } };
  format_preview: { args: WorkspaceArgs; result: FormatPreview };

  // Archive import
  sample_archive_files: { args: NoArgs; result: NamedBytes[] };
  import_read_file: {
    args: { name: string; path: string; bytesBase64: string };
    result: { note: ArchiveNote } | { error: string };
  };
  import_plan: { args: WorkspaceArgs & { notes: ArchiveNote[] }; result: ImportPlan };
  import_commit: {
    args: WorkspaceArgs & { group: ImportGroup; target: 'new' | string };
    result: { patient: Patient; added: number };
  };

  // Exports
  export_visit_pdf: { args: VisitArgs & { save: boolean }; result: ExportedFile };
  export_records: { args: WorkspaceArgs & { save: boolean }; result: ExportedFile };

  // Maker's service
  service_config: {
    args: NoArgs;
    result: { transcription: { ready: boolean; reason?: string } & Record<string, unknown> };
  };
  request_sign_in_link: {
    args: { name: string; email: string; practice: string; seats: string; ref?: string | null };
    result: { ok: boolean; reason?: string };
  };
  verify_sign_in_link: {
    args: { link: string };
    result:
      | { ok: false; reason: string }
      | { ok: true; accountId: string; email: string | null; workspaceId: string };
  };
  session_email: { args: NoArgs; result: { email: string | null } };
  start_transcription: {
    args: WorkspaceArgs & ({ visitId: string } | { fileId: string }) & { duration?: number };
    result: { ok: boolean; jobId?: string; message?: string };
  };
  transcription_status: { args: { jobId: string }; result: TranscriptionStatus };
}

export type CommandName = keyof CommandSignatures;
export type CommandArgs<N extends CommandName> = CommandSignatures[N]['args'];
export type CommandResult<N extends CommandName> = CommandSignatures[N]['result'];

// The same names as a value, for checks at run time. `satisfies` refuses a name that is missing
// here and one that is not a command, so the list and the types cannot drift apart.
const commandNameSet = {
  deliverables_dir: true,
  reveal_item_in_dir: true,
  open_url: true,
  list_workspaces: true,
  read_pref: true,
  write_pref: true,
  kv_get: true,
  kv_set: true,
  kv_remove: true,
  open_sample_workspace: true,
  load_workspace: true,
  search_workspace: true,
  create_patient: true,
  get_visit: true,
  create_visit: true,
  compose_draft: true,
  edit_section: true,
  set_visit_date: true,
  attach_recording: true,
  finalize_visit: true,
  finalize_sequence: true,
  suggest_plan: true,
  save_plan: true,
  list_audit: true,
  side_panel: true,
  note_text: true,
  note_copied: true,
  note_transcribed: true,
  teach_from_files: true,
  teach_from_samples: true,
  phrasing_preview: true,
  format_preview: true,
  sample_archive_files: true,
  import_read_file: true,
  import_plan: true,
  import_commit: true,
  export_visit_pdf: true,
  export_records: true,
  service_config: true,
  request_sign_in_link: true,
  verify_sign_in_link: true,
  session_email: true,
  start_transcription: true,
  transcription_status: true,
} satisfies Record<CommandName, true>;

export const commandNames: readonly CommandName[] = Object.keys(commandNameSet) as CommandName[];
