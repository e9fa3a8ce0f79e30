// The two dictations offered in the Synthetic records workspace by "Use the sample dictation".
//
//   const text = sampleDictationFor(visit, visits);   // the follow-up once a dictated visit is done

import type { ListedVisit } from '../../api/commands';

export const sampleDictationFirst =
  "Okay, this is Jonah Whitlock, follow up for neck pain. Um, he says the neck is about the same as last week, stiffness is worse in the morning and when he's driving, pain is six out of ten today, worst was eight. He's sleeping better with the new pillow. No numbness or tingling in the arms. Blood pressure one thirty two over eighty four, heart rate seventy six. On exam, cervical flexion is thirty five degrees, extension forty, left rotation fifty five, right rotation sixty five. Tenderness and hypertonicity in the right upper trapezius and levator. Spurling's negative bilaterally. Grip strength right four plus over five, left five over five. NDI today is thirty two percent. Treatment today, diversified adjustment to C5, C6 and T4, e-stim to the cervical paraspinals for twelve minutes, and ther ex for ten minutes, chin tucks and scapular retraction. He tolerated it fine. Assessment, cervical sprain strain with right upper trap myofascial involvement, improving slowly. Plan, continue two times a week for four weeks, home exercise program chin tucks two sets of ten twice a day, re-evaluate in four weeks.";

export const sampleDictationFollowUp =
  'Jonah Whitlock, follow up for neck pain. He says the neck is noticeably better, morning stiffness only lasts about ten minutes now, pain is four out of ten today, worst was six. Driving is easier. No numbness or tingling. Blood pressure one twenty six over eighty, heart rate seventy two. On exam, cervical flexion forty five degrees, extension fifty, left rotation sixty five, right rotation seventy. Mild hypertonicity right upper trapezius. Grip strength right five over five, left five over five. NDI is twenty four percent. Treatment today, diversified adjustment to C5 and C6, e-stim to the cervical paraspinals for twelve minutes, and ther ex for ten minutes, chin tucks and band rows. He tolerated it fine. Assessment, cervical sprain strain, improving. Plan, continue two times a week for three weeks, add band rows to the home exercise program two sets of twelve once a day, re-evaluate in three weeks.';

/** The follow-up once the patient has a dictated visit that is no longer a draft. */
export function sampleDictationFor(visit: ListedVisit, visits: readonly ListedVisit[]): string {
  const followUp = visits.some(
    (v) => v.patientId === visit.patientId && v.status !== 'draft' && v.source === 'dictated',
  );
  return followUp ? sampleDictationFollowUp : sampleDictationFirst;
}
