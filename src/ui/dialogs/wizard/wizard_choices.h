#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velundra::ui {

class MenuMarks;

// The wizard's encoder page and its four run options, apart from their widgets: each choice
// goes at once into the options and the main window's menu items.

enum class WizardEncoder { CCE, Procoder, Quenc, Rejig, HC };

// How a picked encoder file is judged by its name.
enum class PickVerdict {
    Accepted,
    Refused,  // a file of a known wrong kind: the user is told
    Ignored,  // anything else: nothing changes, nothing is told
};

// CCE by the file's name only (a folder named after the front end refuses nothing); the
// others by the whole path in lower case. HC's version is judged apart (IsChapterCapableHcVersion).
PickVerdict JudgeEncoderPick(WizardEncoder encoder, const std::string& path);


// An encoder's button pressed: its saved path is taken as it is (CCE reads EclCCE.ini again),
// else the user picks the file, which is judged. The encoder becomes the default one (its
// Use field alone set, the encoder menu's marks following). Returns the summary text (the
// CCE product and version, the others' names; empty for a CCE whose file is not there) when
// the encoder was chosen; none when the pick was cancelled or refused.
std::optional<std::string> ChooseEncoder(WizardEncoder encoder, MenuMarks& marks);

// The four option boxes, numbered 1 to 4: ReBuilder on completion, format conversion,
// preview of the demuxed VOBs, authoring with Muxman. Returns the box's state afterwards
// (the Muxman box unticks itself when Muxman.exe is not installed).
bool ApplyRunOption(int box, bool ticked, MenuMarks& marks);

}  // namespace velundra::ui
