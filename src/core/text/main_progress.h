#pragma once
// The progress bar of long jobs. Every long job of the program (opening,
// saving, sorting, importing, value and guide updates, web commands) reports
// with its own job number; the bar belongs to the job that started it last, and
// only that job moves or ends it. The routines fill the progress fields of the
// message driver (TConfirm), whose timer paints the bar; they do nothing
// before the main window exists and the scheduler is allowed.

#include <string_view>

// Job numbers of the program's long jobs.
inline constexpr int kProgressJobUpdateDownload = 1;
inline constexpr int kProgressJobStorePass = 2;
inline constexpr int kProgressJobImport = 3;
inline constexpr int kProgressJobContribution = 6;
inline constexpr int kProgressJobSampleCellar = 7;
inline constexpr int kProgressJobSort = 9;
inline constexpr int kProgressJobOpening = 11;
inline constexpr int kProgressJobComputeValues = 14;
inline constexpr int kProgressJobGuideUpdate = 16;
inline constexpr int kProgressJobRemoval = 18;
inline constexpr int kProgressJobRackLocations = 19;
inline constexpr int kProgressJobWeb = 20;

// The job takes the bar: its range is maximum, its bar starts at position; the
// caption (every "Aspx" removed) goes on the progress panel, the message is
// the bar's hint.
void MainProgressStart(int job, int position, int maximum, std::string_view caption,
                       std::string_view message);
// Moves the bar of the running job to position, once in every twentieth of
// its range.
void MainProgressStep(int job, int position);
// Moves the bar of the running job to position when it reached the next step,
// without advancing the step.
void MainProgressPosition(int job, int position);
// Ends the running job's bar: the status line and the caption are cleared, so
// the next confirm tick hides the bar. flag is kept for callers; it changes
// nothing.
void MainProgressEnd(int job, bool flag = false);

// For jobs that count their steps: one step past the last position given to
// the running job.
void mainProgressStepOne(int job);

// The job that started the bar last (0: none yet); ending does not clear it.
int MainProgressJob();
// No job has started the bar (tests; a new run).
void ResetMainProgress();
