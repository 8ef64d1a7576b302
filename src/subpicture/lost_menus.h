#pragma once

#include <string>

namespace velundra {

// Notes for the job's end (NoteJobLoss) one loss for each menu of the title set in hand whose
// program chain shows sub-pictures: a menu whose sub-pictures cannot be kept loses its
// buttons with them, as the buttons' highlights are read through the ripped sub-pictures.
// Each line names the menu ("Video manager menu 2 (en)", "Title set 1 menu 1 (fr)") and
// `why`. A title set without such a menu notes nothing.
void NoteMenusLosingSubpictures(const std::string& why);

}  // namespace velundra
