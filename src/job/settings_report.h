#pragma once

namespace velundra {

// Writes the options that shape the job into the main log (through WLF and WLOG, so nothing
// when logging is off): switches that are on, thresholds, audio choices, the frame-server
// templates (CheckAVS), a restart from the recovery dialog, the chosen encoders, the
// automation's command text and a missing frame server.
void LogPreferredSettings();
// The frame-server templates, each after its label.
void CheckAVS();

}  // namespace velundra
