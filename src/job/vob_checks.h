#pragma once

#include <cstdint>

namespace velundra {

// The most VOB IDs a title set may have for Scenarist authoring.
inline constexpr std::int64_t kScenaristVobLimit = 600;

// Before a selected title set is processed (the one at CurrentTitleSetIndex, entry
// `position` of SelectedMenuList): when it has more VOB IDs than Scenarist can take and the
// job authors with Scenarist, offers to switch the job to Muxman (when Muxman.exe is in the
// install folder). True means the title set is skipped (ReportTooManyVobs has marked it).
bool CheckVOB(std::int16_t position);
// Marks the title set as skipped: every VOB ID a dummy, the title set's Abort set, its
// entry of SelectedMenuList emptied, one line in the log list and one in the main log, and
// the skip noted as a loss for the job's end (NoteJobLoss).
void ReportTooManyVobs(std::int16_t position);

// After the title loop, when the automation start or the option Default_Pause asks for it:
// holds the job with a message until the user has checked the frame-server scripts,
// minimising the main window meanwhile unless it sits in the notification area.
void EnablePause();

}  // namespace velundra
