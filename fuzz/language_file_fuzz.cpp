// Arbitrary bytes as an interface-language file of the program folder: read as the language
// menu reads it and, when it holds enough lines, its texts filled into the caption, run-time
// text and message tables.
#include <string>

#include "core/language_file.h"
#include "core/language_messages.h"
#include "fuzz_frame.h"

namespace velundra::fuzz {

void OneInput(Bytes input) {
    static const auto messages = LanguageMessages;
    static const auto statusTexts = StatusTexts;
    WriteInput("English.lang", input);
    const LanguageFile file = ReadLanguageFile(WorkFolder(), "english.LANG");
    (void)LanguageName("English.lang");
    if (file.status == LanguageFileStatus::Read) {
        FillLanguageTables(file.lines);
    }
    // The tables are the program's globals: emptied, so that the next input starts afresh.
    LanguageCaptions = {};
    WizardTexts = {};
    LanguageMessages = messages;
    StatusTexts = statusTexts;
}

}  // namespace velundra::fuzz
