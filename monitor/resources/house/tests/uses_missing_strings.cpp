// Sources for the language check's own test: they name a string that the
// mismatch pair holds in both languages, one that neither holds, and one
// the code may go without.
const int kShown[] = {IDS_JOB_SHEETS, IDS_STATUS_MESSAGE(8), IDS_MONITOR_TIMER};
