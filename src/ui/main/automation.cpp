/*
 * Turns an outside caller's request into an Automation value and then merges that value into the
 * run state. The request comes either as slash switches on the command line or as lines of an
 * automation file. ParseSwitches and ParseAutomationFile each return an AutomationRead. Both stop
 * at the first item they cannot read, setting error and keeping whatever fields were filled before
 * it. AutomatedStart reuses ParseSwitches only to decide whether a job runs unattended, and
 * ApplyAutomation writes a result into Run() and the source-tree inputs. TakeSourceFromCommandLine
 * separately takes a "Load=" or "Folder=" start out of CommandLineText.
 */
#include "ui/main/automation.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "core/settings.h"
#include "platform/text.h"
#include "reader/source_tree_inputs.h"
#include "ui/main/window_load.h"

namespace velundra::ui {
namespace {

// Only spaces and tabs go from the front, but carriage returns and line feeds also go from the
// end, so a line read with a Windows ending loses its carriage return.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' ||
                             text.back() == '\n')) {
        text.remove_suffix(1);
    }
    return text;
}

// Trims, then strips one pair of enclosing double quotes without trimming again. Blanks inside the
// quotes stay, and Whole then rejects them because from_chars does not skip blanks.
std::string_view Unquoted(std::string_view text) {
    text = Trim(text);
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
        text = text.substr(1, text.size() - 2);
    }
    return text;
}

// Pieces between the separator, a separator inside double quotes not splitting.
std::vector<std::string_view> SplitOutsideQuotes(std::string_view text, char separator) {
    // Quote characters stay in the pieces, and an unclosed quote leaves the rest unsplit. At least
    // one piece always comes back, so words[0] exists even for empty text, and a trailing
    // separator adds an empty last piece.
    std::vector<std::string_view> pieces;
    bool quoted = false;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"') {
            quoted = !quoted;
        } else if (text[i] == separator && !quoted) {
            pieces.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

// Accepts one leading '+', which from_chars alone rejects, and requires the whole text to be read.
// "+12" gives 12, while "12a" and a value too big for Int (from_chars reports out of range) give
// nullopt.
template <typename Int>
std::optional<Int> Whole(std::string_view text) {
    text = Unquoted(text);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    Int value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

// The threshold switch's megabytes as bytes (times 1,024,000, halves to even), when that
// fits a 32-bit integer.
std::optional<std::int32_t> Threshold(std::string_view text) {
    text = Unquoted(text);
    double value = 0;
    // from_chars for double also rejects a leading '+' and blanks. Example: "4.5" gives 4.5 times
    // 1,024,000 = 4,608,000 bytes, while "3000" gives 3,072,000,000, above the 32-bit maximum, so
    // nullopt.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    const double bytes = std::nearbyint(value * 1024000.0);
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
    if (!(bytes >= std::numeric_limits<std::int32_t>::min() &&
          bytes <= std::numeric_limits<std::int32_t>::max())) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(bytes);
}

std::string Invalid(std::string_view what) {
    return "Automation switch not understood: " + std::string(Trim(what));
}

}  // namespace

// The raw command line, kept for later steps; TakeSourceFromCommandLine empties it once it has
// taken a Load= or Folder= source.
std::string CommandLineText;

AutomationRead ParseSwitches(std::string_view commandLine, std::int16_t kolmuOverRide,
                             std::int16_t cceMethod) {
    AutomationRead read;
    Automation& a = read.automation;
    // INIFILE in this exact case anywhere in the line makes the whole line an automation-file
    // request, and every other switch is then ignored. For /INIFILE "job.ini" the name runs to a
    // second "/INIFILE " if there is one, and loses its quotes.
    if (commandLine.find("INIFILE") != std::string_view::npos) {
        constexpr std::string_view kIni = "/INIFILE ";
        const std::size_t at = commandLine.find(kIni);
        // INIFILE without the slash and trailing space, or with nothing but blanks or empty quotes
        // after it, is an error that names the whole line.
        if (at == std::string_view::npos) {
            read.error = Invalid(commandLine);
            return read;
        }
        std::string_view file = commandLine.substr(at + kIni.size());
        file = file.substr(0, file.find(kIni));
        if (Unquoted(file).empty()) {
            read.error = Invalid(commandLine);
            return read;
        }
        a.iniFile = std::string(Unquoted(file));
        return read;
    }
    // The program's own pass choice wins over the front end's when the override is on.
    const bool onePassAllowed = kolmuOverRide == 0 || cceMethod != 2;
    const bool multiPassAllowed = kolmuOverRide == 0 || cceMethod == 2;
    // The piece before the first '/' (usually empty) is read like the others but matches no key.
    // Keys compare on their first four characters upper-cased, so /Passes=2 and /PASS=2 are the
    // same switch.
    for (std::string_view piece : SplitOutsideQuotes(commandLine, '/')) {
        const std::string key = platform::UpperAscii(piece.substr(0, 4));
        const std::size_t eq = piece.find('=');
        std::optional<std::string_view> value;
        if (eq != std::string_view::npos) {
            // The value runs from the first '=' to the next one, so /COMP=40=x still gives 40.
            std::string_view rest = piece.substr(eq + 1);
            value = rest.substr(0, rest.find('='));
        }
        auto bad = [&] { read.error = Invalid("/" + std::string(piece)); };
        if (key == "PAUS") {
            a.pause = true;
        } else if (key == "CCEO") {
            a.cce = true;
            a.onePass = a.onePass || onePassAllowed;
        } else if (key == "CCEV") {
            a.cce = true;
            a.multiPass = a.multiPass || multiPassAllowed;
        } else if (key == "CCER") {
            a.cce = true;
            a.roba = true;
        } else if (key == "REJI") {
            a.rejig = true;
        } else if (key == "COMP" || key == "PASS") {
            // COMP and PASS share one parse: both need a 16-bit whole value, and a missing or bad
            // value stops all reading.
            std::optional<std::int16_t> n = value ? Whole<std::int16_t>(*value) : std::nullopt;
            if (!n) {
                bad();
                return read;
            }
            (key == "COMP" ? a.rejigCompression : a.passes) = n;
        } else if (key == "AVEB") {
            a.aveBitrate = value ? Whole<std::int32_t>(*value) : std::nullopt;
            if (!a.aveBitrate) {
                bad();
                return read;
            }
        } else if (key == "STAR") {
            a.start = true;
        } else if (key == "PATH") {
            // PATH ignores '='. The folder is the text after the first double quote up to the next
            // one, or to the end of the piece when none closes it, so a folder holding '/'
            // survives only when quoted.
            const std::size_t open = piece.find('"');
            if (open == std::string_view::npos) {
                bad();
                return read;
            }
            std::string_view folder = piece.substr(open + 1);
            a.workingFolder = std::string(folder.substr(0, folder.find('"')));
        } else if (key == "DRIV") {
            if (!value || Unquoted(*value).empty()) {
                bad();
                return read;
            }
            a.drive = std::string(Unquoted(*value));
        } else if (key == "MINI") {
            a.minimize = true;
        } else if (key == "DEIN") {
            a.deinterlace = true;
        } else if (key == "THRE") {
            a.threshold = value ? Threshold(*value) : std::nullopt;
            if (!a.threshold) {
                bad();
                return read;
            }
        }
    }
    return read;
}

bool AutomatedStart(std::string_view commandLine) {
    if (commandLine.empty() || commandLine.starts_with("Load=") ||
        commandLine.starts_with("Folder=")) {
        return false;
    }
    // The pass options change no start and no error.
    const AutomationRead read = ParseSwitches(commandLine, 0, 0);
    // An INIFILE request counts here even though its start flag is only set later, by
    // ParseAutomationFile.
    return !read.error.empty() || read.automation.start || read.automation.iniFile.has_value();
}

AutomationRead ParseAutomationFile(std::string_view text) {
    AutomationRead read;
    Automation& a = read.automation;
    // Every file-driven job starts, so start is set before any line is read.
    a.start = true;
    std::size_t number = 0;
    while (!text.empty()) {
        // Lines end at a line feed, and the last line needs none. number counts blank lines too,
        // so an error names the line as it stands in the file.
        const std::size_t end = text.find('\n');
        const std::string_view raw = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        ++number;
        const std::string_view line = Trim(raw);
        auto bad = [&] {
            read.error = "Automation file line " + std::to_string(number) +
                         " not understood: " + std::string(line);
        };
        if (line.empty()) {
            continue;
        }
        if (line == "*PAUSE") {
            a.pause = true;
            continue;
        }
        if (line == "*MINIMIZE") {
            a.minimize = true;
            continue;
        }
        // Words split on single spaces outside quotes. Only the second word is the value and later
        // words are ignored; two spaces in a row give an empty value that the numeric keywords
        // reject.
        const std::vector<std::string_view> words =
            SplitOutsideQuotes(line.front() == '-' ? line.substr(1) : line, ' ');
        const std::string_view keyword = words[0];
        const std::optional<std::string_view> value =
            words.size() > 1 ? std::optional(words[1]) : std::nullopt;
        // A title-set line. -VIDEOTS keeps that name; any other keyword loses its first three
        // characters ("-VTS01 ENGLISH" gives "01" and ENGLISH), and a keyword of three characters
        // or fewer gives an empty name.
        if (line.front() == '-') {
            if (!value) {
                bad();
                return read;
            }
            std::string name = keyword == "VIDEOTS" ? std::string(keyword)
                               : keyword.size() > 3 ? std::string(keyword.substr(3))
                                                    : std::string();
            a.ifoLanguages.emplace_back(std::move(name), std::string(*value));
            continue;
        }
        const bool known = keyword == "*CCE" || keyword == "*CCEPASSES" ||
                           keyword == "*REJIGCOMPRESSION" || keyword == "*AVERAGEBITRATE" ||
                           keyword == "*WORKINGFOLDER" || keyword == "*DRIVE";
        // Any other keyword, starred or not, is skipped without an error.
        if (!known) {
            continue;
        }
        if (!value) {
            bad();
            return read;
        }
        if (keyword == "*CCE") {
            // ONEPASS turns on the one-pass flag and any other value turns on multi-pass; unlike
            // the switches, no override option limits this.
            a.cce = true;
            (Trim(*value) == "ONEPASS" ? a.onePass : a.multiPass) = true;
        } else if (keyword == "*CCEPASSES") {
            if (!(a.passes = Whole<std::int16_t>(*value))) {
                bad();
                return read;
            }
        } else if (keyword == "*REJIGCOMPRESSION") {
            a.rejig = true;
            // Read up to a '%' if there is one, so 40% and 40 both give 40. The rejig flag is
            // already on even when the number then fails.
            if (!(a.rejigCompression = Whole<std::int16_t>(value->substr(0, value->find('%'))))) {
                bad();
                return read;
            }
        } else if (keyword == "*AVERAGEBITRATE") {
            // Read as a 16-bit whole number, so only values up to 32,767 pass, then stored in the
            // 32-bit field.
            std::optional<std::int16_t> n = Whole<std::int16_t>(*value);
            if (!n) {
                bad();
                return read;
            }
            a.aveBitrate = *n;
        } else if (keyword == "*WORKINGFOLDER") {
            a.workingFolder = std::string(Unquoted(*value));
        } else if (keyword == "*DRIVE") {
            a.drive = std::string(Unquoted(*value));
        }
    }
    return read;
}

void ApplyAutomation(const Automation& a, bool fromFile) {
    Temp_Settings_Properties& run = Run();
    // Flags are ORed in, so a request can turn a run flag on but never off. Numeric and drive
    // values replace the run's only when the request holds them.
    run.Pause = run.Pause || a.pause;
    run.CCE = run.CCE || a.cce;
    run.OnePass = run.OnePass || a.onePass;
    run.MultiPass = run.MultiPass || a.multiPass;
    run.RoBa = run.RoBa || a.roba;
    run.Rejig = run.Rejig || a.rejig;
    if (a.rejigCompression) {
        run.Rejig_Compression = *a.rejigCompression;
    }
    if (a.passes) {
        run.Passes = *a.passes;
    }
    if (a.aveBitrate) {
        run.Ave_Bitrate = *a.aveBitrate;
    }
    run.Minimize = run.Minimize || a.minimize;
    run.Deinterlace = run.Deinterlace || a.deinterlace;
    if (a.threshold) {
        run.Threshold = *a.threshold;
    }
    if (a.drive) {
        AutomationSourceDrive = *a.drive;
    }
    if (fromFile) {
        run.FrontEndFromINI = true;
        // A file start replaces both title-set lists. Each starts with one empty slot; each pair
        // fills the last slot and appends a fresh one, so two pairs give lists of three ending in
        // an empty entry.
        IfoLanguageNames = {{{""}, {""}}};
        for (const auto& [ifo, language] : a.ifoLanguages) {
            IfoLanguageNames[0].back() = ifo;
            IfoLanguageNames[1].back() = language;
            IfoLanguageNames[0].emplace_back();
            IfoLanguageNames[1].emplace_back();
        }
    }
}

void TakeSourceFromCommandLine() {
    // rfind from position 0 tests for the prefix. A quoted drive keeps what lies between the
    // quotes, or everything after the opening quote when unclosed: Load="E:" gives E:.
    if (CommandLineText.rfind("Load=", 0) == 0) {
        std::string drive = CommandLineText.substr(5);
        if (!drive.empty() && drive.front() == '"') {
            const std::size_t close = drive.find('"', 1);
            drive = drive.substr(1, close == std::string::npos ? std::string::npos : close - 1);
        }
        Run().TempDrive = drive;
        Run().LoadOnly = true;
        // Emptied so that the Folder= test below, and any later reader of the line, finds nothing
        // left.
        CommandLineText.clear();
    }
    if (CommandLineText.rfind("Folder=", 0) == 0) {
        // Unlike Load=, the folder is taken as written, quotes included.
        Run().FolderOnly = CommandLineText.substr(7);
        Run().FolderString = true;
        CommandLineText.clear();
    }
}

}  // namespace velundra::ui
