/*
 * Converts between the in-memory key tree and the store's line-based text, and provides the tree
 * lookups the store relies on. Writing walks the tree depth first and emits a section only for a
 * key that holds values or has no sub-keys, escaping every quoted text. Parsing reads line by
 * line: a header creates its key path and becomes the current key, and each value line adds or
 * replaces a value in it. The first problem throws a RegistryFormatError that names its line. All
 * name matching, for keys and values, goes through SameRegName, so lookup, creation and removal
 * agree on case-insensitive equality.
 */
#include "platform/registry_text.h"

#include <algorithm>
#include <cstdio>

#include "platform/text.h"

namespace velundra::platform {
namespace {

bool IsControl(unsigned char c) {
    // Only 0x00 to 0x1F and DEL count as controls; bytes from 0x80 up do not, so UTF-8 passes
    // through unescaped.
    return c < 0x20 || c == 0x7F;
}

std::string Quoted(std::string_view s) {
    std::string out = "\"";
    for (char ch : s) {
        unsigned char c = static_cast<unsigned char>(ch);
        switch (ch) {
            case '\\':
                out += "\\\\";
                break;
            case '"':
                out += "\\\"";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                // The test uses the unsigned byte, so a byte above 0x7F, which would be negative
                // as a char, is not taken for a control.
                if (IsControl(c)) {
                    char hex[5];
                    // Other controls become \x and two lowercase hex digits, e.g. byte 1 as \x01;
                    // hex[5] holds those four characters and the terminator.
                    std::snprintf(hex, sizeof hex, "\\x%02x", c);
                    out += hex;
                } else {
                    out.push_back(ch);
                }
        }
    }
    out.push_back('"');
    return out;
}

std::string JoinPath(const std::vector<std::string>& path) {
    std::string out;
    for (const auto& part : path) {
        if (!out.empty()) {
            out.push_back('\\');
        }
        out += part;
    }
    return out;
}

void WriteKey(const RegKey& key, std::vector<std::string>& path, std::string& out) {
    // A leaf key other than the root gets an empty section, so empty keys survive a round trip. A
    // root that holds values is written under "[]", which parsing maps back to the root.
    if (!key.values.empty() || (key.subKeys.empty() && !path.empty())) {
        out += "\n[";
        out += JoinPath(path);
        out += "]\n";
        for (const auto& v : key.values) {
            out += v.name.empty() ? "@" : Quoted(v.name);
            if (v.value.type == RegType::Dword) {
                char hex[16];
                // Dword data as eight lowercase hex digits, e.g. 2 as 00000002.
                std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(v.value.number));
                out += "=dword:";
                out += hex;
            } else {
                out += '=';
                out += Quoted(v.value.text);
            }
            out.push_back('\n');
        }
    }
    for (const auto& sub : key.subKeys) {
        // path is a shared stack: pushed before the recursion and popped after it, so each header
        // holds the full path from the root.
        path.push_back(sub.name);
        WriteKey(sub, path, out);
        path.pop_back();
    }
}

// Reads the quoted text that starts at pos; pos ends just after the closing quote.
std::string ReadQuoted(std::string_view line, std::size_t& pos, std::size_t lineNo) {
    std::string out;
    ++pos;  // the opening quote
    while (pos < line.size()) {
        char c = line[pos++];
        if (c == '"') {
            return out;
        }
        if (c != '\\') {
            out.push_back(c);
            continue;
        }
        // A backslash at the end of the line leaves the text unterminated.
        if (pos >= line.size()) {
            break;
        }
        char e = line[pos++];
        switch (e) {
            case '\\':
                out.push_back('\\');
                break;
            case '"':
                out.push_back('"');
                break;
            case 'n':
                out.push_back('\n');
                break;
            case 'r':
                out.push_back('\r');
                break;
            case 't':
                out.push_back('\t');
                break;
            case 'x': {
                // \x takes exactly two hex digits, e.g. \x41 gives byte 0x41; fewer than two
                // throws.
                int hi = pos < line.size() ? HexDigitValue(line[pos]) : -1;
                int lo = pos + 1 < line.size() ? HexDigitValue(line[pos + 1]) : -1;
                if (hi < 0 || lo < 0) {
                    throw RegistryFormatError(lineNo, "\\x needs two hexadecimal digits");
                }
                out.push_back(static_cast<char>(hi * 16 + lo));
                pos += 2;
                break;
            }
            default:
                throw RegistryFormatError(lineNo, std::string("unknown escape \\") + e);
        }
    }
    // Reached when the line ends without a closing quote.
    throw RegistryFormatError(lineNo, "unterminated quoted text");
}

void SkipBlanks(std::string_view line, std::size_t& pos) {
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) {
        ++pos;
    }
}

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    // A trailing CR is trimmed too, so a file with CR LF line ends parses the same.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
        s.remove_suffix(1);
    }
    return s;
}

RegValue ParseData(std::string_view line, std::size_t pos, std::size_t lineNo) {
    // pos points just past the = and the blanks after it.
    if (pos < line.size() && line[pos] == '"') {
        std::string text = ReadQuoted(line, pos, lineNo);
        SkipBlanks(line, pos);
        // Only blanks may follow the closing quote.
        if (pos != line.size()) {
            throw RegistryFormatError(lineNo, "text after the value");
        }
        return RegValue::String(text);
    }
    constexpr std::string_view kDword = "dword:";
    // substr stops at the line end, so a short remainder simply fails the comparison.
    if (line.substr(pos, kDword.size()) != kDword) {
        throw RegistryFormatError(lineNo, "a value is a quoted text or dword:hhhhhhhh");
    }
    std::string_view digits = line.substr(pos + kDword.size());
    // At most eight digits keep the number within 32 bits, so n * 16 never overflows; e.g.
    // dword:ff gives 255.
    if (digits.empty() || digits.size() > 8) {
        throw RegistryFormatError(lineNo, "a dword has 1 to 8 hexadecimal digits");
    }
    std::uint32_t n = 0;
    for (char c : digits) {
        int d = HexDigitValue(c);
        if (d < 0) {
            throw RegistryFormatError(lineNo, "a dword has 1 to 8 hexadecimal digits");
        }
        n = n * 16 + static_cast<std::uint32_t>(d);
    }
    return RegValue::Dword(n);
}

}  // namespace

bool SameRegName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;  // upper-casing keeps the length of the Latin-1 letters it folds
    }
    return UpperCase(a) == UpperCase(b);
}

std::vector<std::string> SplitKeyPath(std::string_view path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // With <=, the text after a trailing backslash is still visited and then skipped as empty;
    // e.g. "\A\\B\" gives {"A", "B"}.
    while (start <= path.size()) {
        std::size_t end = path.find('\\', start);
        if (end == std::string_view::npos) {
            end = path.size();
        }
        if (end > start) {
            parts.emplace_back(path.substr(start, end - start));
        }
        start = end + 1;
    }
    return parts;
}

bool ValidKeyPath(const std::vector<std::string>& path) {
    return std::all_of(path.begin(), path.end(), [](const std::string& part) {
        return std::none_of(part.begin(), part.end(),
                            [](char c) { return IsControl(static_cast<unsigned char>(c)); });
    });
}

RegKey* FindKey(RegKey& root, const std::vector<std::string>& path) {
    RegKey* key = &root;
    for (const auto& part : path) {
        // Each component is matched against the sub-keys without regard to case, and the first
        // match wins.
        auto it = std::find_if(key->subKeys.begin(), key->subKeys.end(),
                               [&](const RegKey& k) { return SameRegName(k.name, part); });
        if (it == key->subKeys.end()) {
            return nullptr;
        }
        key = &*it;
    }
    return key;
}

RegKey& CreateKey(RegKey& root, const std::vector<std::string>& path) {
    RegKey* key = &root;
    for (const auto& part : path) {
        auto it = std::find_if(key->subKeys.begin(), key->subKeys.end(),
                               [&](const RegKey& k) { return SameRegName(k.name, part); });
        if (it == key->subKeys.end()) {
            // Appending can move this key's other sub-keys, so a reference CreateKey returned
            // earlier into that vector is valid only until a sibling is added. The parser takes a
            // fresh reference after every CreateKey.
            key->subKeys.push_back(RegKey{part, {}, {}});
            key = &key->subKeys.back();
        } else {
            key = &*it;
        }
    }
    return *key;
}

RegNamedValue* FindValue(RegKey& key, std::string_view name) {
    auto it = std::find_if(key.values.begin(), key.values.end(),
                           [&](const RegNamedValue& v) { return SameRegName(v.name, name); });
    return it == key.values.end() ? nullptr : &*it;
}

bool RemoveKey(RegKey& root, const std::vector<std::string>& path) {
    if (path.empty()) {
        return false;
    }
    // The parent path is every component but the last; an absent parent means there is nothing to
    // remove.
    std::vector<std::string> parentPath(path.begin(), path.end() - 1);
    RegKey* parent = FindKey(root, parentPath);
    if (parent == nullptr) {
        return false;
    }
    auto it = std::find_if(parent->subKeys.begin(), parent->subKeys.end(),
                           [&](const RegKey& k) { return SameRegName(k.name, path.back()); });
    if (it == parent->subKeys.end()) {
        return false;
    }
    // The erased key takes its whole sub-tree with it.
    parent->subKeys.erase(it);
    return true;
}

std::string RegistryText(const RegKey& root, std::string_view title) {
    // The title becomes a leading comment line, which parsing skips.
    std::string out = "; " + std::string(title) + "\n";
    std::vector<std::string> path;
    WriteKey(root, path, out);
    return out;
}

RegKey ParseRegistryText(std::string_view text) {
    RegKey root;
    RegKey* current = nullptr;
    std::size_t lineNo = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // The last line may end without a newline.
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = Trimmed(text.substr(start, end - start));
        // start moves past the newline before any continue, so every path through the loop
        // advances.
        start = end + 1;
        ++lineNo;
        // Blank lines and lines starting with ; or # are comments, the title line among them.
        if (line.empty() || line.front() == ';' || line.front() == '#') {
            continue;
        }
        if (line.front() == '[') {
            // A header must end in ] after trimming. Its inside is split like any key path, so
            // "[A\B]" creates A and its sub-key B.
            if (line.back() != ']') {
                throw RegistryFormatError(lineNo, "a section header ends with ]");
            }
            current = &CreateKey(root, SplitKeyPath(line.substr(1, line.size() - 2)));
            continue;
        }
        // Every value needs a section first; values of the root itself need an explicit "[]"
        // header.
        if (current == nullptr) {
            throw RegistryFormatError(lineNo, "a value before the first [key] header");
        }
        std::size_t pos = 0;
        std::string name;
        // @ names the default value, whose name stays empty.
        if (line.front() == '@') {
            pos = 1;
        } else if (line.front() == '"') {
            name = ReadQuoted(line, pos, lineNo);
        } else {
            throw RegistryFormatError(lineNo,
                                      "not a [key] header, a \"name\"=value line or a comment");
        }
        SkipBlanks(line, pos);
        if (pos >= line.size() || line[pos] != '=') {
            throw RegistryFormatError(lineNo, "= expected after the value name");
        }
        ++pos;
        SkipBlanks(line, pos);
        RegValue value = ParseData(line, pos, lineNo);
        // A name repeated for the same key keeps its first spelling and takes the later data, also
        // when the key's section appears twice.
        if (RegNamedValue* existing = FindValue(*current, name)) {
            existing->value = std::move(value);
        } else {
            current->values.push_back(RegNamedValue{std::move(name), std::move(value)});
        }
    }
    return root;
}

}  // namespace velundra::platform
