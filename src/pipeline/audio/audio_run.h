#pragma once

namespace velundra {

// Runs the audio batch files of the title set in hand through the batch interpreter, in the
// order its conversion needs, and gives the AC3 files they leave their final names
// (AudioRename). A batch file that is missing is skipped; what the tools leave is not
// judged here.
void EnableAudioProcess();

}  // namespace velundra
