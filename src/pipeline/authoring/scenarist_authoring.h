#pragma once

#include <cstdint>

namespace velundra {

// Has the project scripts of batches 1 to lastBatch + 1 authored, by the option
// Sce_Compile_Option: 0 writes Scenarist.bat for the user and starts nothing; 3 (and any
// mode when DVD ReBuilder or the front end runs the job) runs Automate_Scenarist.exe with
// "-batch" on every script; 1 and 2 run it on the first script with the mode's switch and,
// with more batches, leave the others to the user with Scenarist.bat; 4 holds the job in
// the pause window while the user works by hand. The main window is minimised meanwhile
// (unless it sits in the notification area). Judges nothing: see AuthoringSucceeded.
void StartAuthoring(std::int16_t lastBatch);

// Whether StartAuthoring authors every script by itself, unattended: a mode other than 0
// (no authoring) and 4 (by hand), run automatically because of mode 3, DVD ReBuilder or a
// start by the front end. Only then must every batch come back with its authored disc.
bool AutomaticAuthoring();

// Hides the main window while the authoring pause window is up; the pause window's error
// button sets the run state's ScriptFailure.
void ShowScenaristPause();

// Removes the automation program's error reports of every batch (1 to lastBatch + 1, each
// script version's name), so that a report of an earlier run cannot fail this one. The run
// driver calls it before StartAuthoring.
void DeleteAuthoringReports(std::int16_t lastBatch);

// After StartAuthoring: true when no batch left an error report and the user did not report
// a failed manual authoring (ScriptFailure). Each failed batch is named in the main log.
bool AuthoringSucceeded(std::int16_t lastBatch);

}  // namespace velundra
