#include "windows_reading.h"
#include "wording.h"

#include "catalogue/folder_outcomes.h"
#include "catalogue/lang_ini_keys.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <set>

namespace voxa_check {

namespace {

constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";

// What the profile reader trims from lines, keys and values: blanks, tabs, the other white
// space of C (a second CR, form and line feeds, vertical tabs) and ^Z, the old end-of-file mark.
constexpr char kProfileSpace[] = " \t\r\n\v\f\x1A";

std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(kProfileSpace);
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(kProfileSpace) - first + 1);
}

std::string Line(int number) {
    return "line " + std::to_string(number);
}

// The file split into lines as the profile functions split it (a line ends at CR LF, at LF and
// at a lone CR), trimmed, and numbered as an editor numbers them.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(Trimmed(text.substr(start, end - start)));
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return lines;
}

bool IsComment(const std::string& line) {
    return !line.empty() && line[0] == ';';
}

// A line that begins with '[' is a section line when a ']' closes it; the name runs to the
// ']' and is read without its blanks and in any case. Without the ']' (the profile reader
// looks for one from the line's end) the line is no section line: Wine takes it for a key
// without '=' in the section above, and so do the checker's readings. `closed` says which.
bool SectionName(const std::string& line, std::string& name, bool& closed) {
    if (line.empty() || line[0] != '[')
        return false;
    const std::size_t close = line.rfind(']');
    closed = close != std::string::npos;
    name = Upper(Trimmed(line.substr(1, closed ? close - 1 : std::string::npos)));
    return true;
}

bool IsKnownKey(const std::string& key) {
    const std::string upper = Upper(key);
    for (const char* known : voxa::kLangIniTextKeys)
        if (Upper(known) == upper)
            return true;
    for (const char* known : voxa::kLangIniIntegerKeys)
        if (Upper(known) == upper)
            return true;
    return false;
}

// A key of voxa's that Windows never reads as a [LANG] key: where it stands.
struct LostKey {
    int line;
    std::string key;
    std::string section; // empty: above every section line
};

// The [LANG] sections of the text, in order: their key lines, and their lines without '='.
struct Sections {
    std::vector<std::vector<Entry>> lang;
    std::vector<std::pair<int, std::string>> withoutEquals;
    std::vector<LostKey> elsewhere; // voxa's keys outside every [LANG] section
    int unclosedLang = 0;           // the first "[LANG" line without its ']'
    std::string unclosedText;
};

Sections LangSections(const std::string& text) {
    Sections sections;
    bool inLang = false;
    std::string section;
    int number = 0;
    for (const std::string& line : Lines(text)) {
        ++number;
        std::string name;
        bool closed = false;
        if (line.empty() || IsComment(line))
            continue;
        if (SectionName(line, name, closed) && closed) {
            inLang = name == "LANG";
            section = "[" + Trimmed(line.substr(1, line.rfind(']') - 1)) + "]";
            if (inLang)
                sections.lang.emplace_back();
            continue;
        }
        if (SectionName(line, name, closed) && name == "LANG" && sections.unclosedLang == 0) {
            sections.unclosedLang = number;
            sections.unclosedText = line;
        }
        const std::size_t equals = line.find('=');
        if (!inLang) {
            if (equals != std::string::npos && IsKnownKey(Trimmed(line.substr(0, equals))))
                sections.elsewhere.push_back({number, Trimmed(line.substr(0, equals)), section});
            continue;
        }
        if (equals == std::string::npos)
            sections.withoutEquals.emplace_back(number, line);
        else
            sections.lang.back().push_back(
                {number, Trimmed(line.substr(0, equals)), Trimmed(line.substr(equals + 1))});
    }
    return sections;
}

// A run of bytes from 0x80 that is a whole UTF-8 letter: what an editor saving UTF-8 writes.
bool IsUtf8Letter(const std::string& text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    const std::size_t length = lead >= 0xF0 && lead <= 0xF4   ? 4
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xC2 && lead <= 0xDF ? 2
                                                              : 0;
    if (length == 0 || at + length > text.size())
        return false;
    for (std::size_t i = 1; i < length; ++i)
        if ((byte(at + i) & 0xC0) != 0x80)
            return false;
    return true;
}

// The first line, other than a comment, that holds UTF-8 letters; 0 when none does. Letters in
// comments change nothing that is read.
int FirstLineWithUtf8Letters(const std::string& text) {
    int number = 0;
    for (const std::string& line : Lines(text)) {
        ++number;
        if (IsComment(line))
            continue;
        for (std::size_t i = 0; i < line.size(); ++i)
            if (static_cast<unsigned char>(line[i]) >= 0x80 && IsUtf8Letter(line, i))
                return number;
    }
    return 0;
}

bool IsPlainDecimal(const std::string& text) {
    const std::size_t digits = !text.empty() && text[0] == '-' ? 1 : 0;
    return text.size() > digits &&
           std::all_of(text.begin() + digits, text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// What Windows makes of an integer key's value, and what that means to the plug-in.
std::string IntegerMeaning(const std::string& key, long long value) {
    const std::string upper = Upper(key);
    if (upper == "WINDOWSLANGID" && value == 0)
        return "0, which stands for every Windows language: players of every language without a language of its own would start in this one";
    if (upper == "USEWHOLEASCIITABLE")
        return std::to_string(value) +
               (value == 0 ? ", which is off: letters from 128 up are shown as #" : ", which is on");
    return std::to_string(value);
}

// The fix for a number that is none: the same number in decimal where the text is a whole
// number in another base, else what each key's numbers mean.
std::string NumberAsMeant(const std::string& key, const std::string& value) {
    // Windows takes the prefixes in lower case only, and stops at the first digit its base lacks.
    const std::string digits = value.size() > 2 && value[0] == '0' ? value.substr(2) : std::string();
    const char* valid = value.size() > 2 && value[0] == '0' ? value[1] == 'x'   ? "0123456789abcdefABCDEF"
                                                              : value[1] == 'o' ? "01234567"
                                                              : value[1] == 'b' ? "01"
                                                                                : nullptr
                                                            : nullptr;
    if (valid != nullptr && digits.find_first_not_of(valid) == std::string::npos)
        return "Write " + key + "=" + std::to_string(WindowsInteger(value));
    if (Upper(key) == "USEWHOLEASCIITABLE")
        return "Write " + key + "=1 to keep the letters from 128 to 255, or " + key + "=0";
    return "Write " + key + "= the Windows primary language's number (21 for Polish), or " + key +
           "=-1 for none";
}

void Add(WindowsReading& reading, Rule rule, std::string message, std::string fix = {}) {
    reading.findings.push_back({rule, std::move(message), std::move(fix)});
}

// The fix for a line without '=': the line as it was meant, where its first word is a key.
std::string LineAsMeant(const std::string& line) {
    const std::size_t end = line.find_first_of(" \t:");
    const std::string key = line.substr(0, end);
    if (end == std::string::npos || !IsKnownKey(key))
        return {};
    const std::size_t value = line.find_first_not_of(" \t:", end);
    return "Write the key, '=' and the value on one line: " + key + "=" +
           (value == std::string::npos ? std::string() : line.substr(value));
}

// A line that begins with '#' is a key of that name to Windows, whatever was meant by it.
void WarnAboutHashLine(WindowsReading& reading, int line, const std::string& text) {
    const std::size_t equals = text.find('=');
    const std::string key = Trimmed(text.substr(0, equals));
    Add(reading, Rule::HashLine,
        Line(line) + " begins with '#': Windows takes \"" + key +
            "\" for a key, not for a comment; voxa never asks for it, so the line changes nothing",
        "To keep it a comment, begin it with ';': ;" + text.substr(1));
}

// `given` holds the keys of the [LANG] section, in upper case: a misspelt key whose meant key
// is not given besides it has lost that key's value.
void WarnAboutEntry(WindowsReading& reading, const Entry& entry, const std::set<std::string>& given) {
    const std::string where = entry.key + " (" + Line(entry.line) + ")";
    if (!entry.key.empty() && entry.key[0] == '#') {
        WarnAboutHashLine(reading, entry.line, entry.key + "=" + entry.value);
        return;
    }
    if (!IsKnownKey(entry.key)) {
        const std::string nearest = NearestKey(entry.key);
        if (nearest.empty()) {
            Add(reading, Rule::UnknownKey,
                entry.key + ": no such key (" + Line(entry.line) +
                    "); the keys are NameKey, TextureFile, DataFile, TextDirectory, GameGXTName, LevelGXTPostfix, UseWholeAsciiTable and WindowsLangID. Windows reads the line, but voxa never asks for it, so its value is lost");
            return;
        }
        const bool lost = given.count(Upper(nearest)) == 0;
        if (lost)
            reading.lostKeys.push_back(Upper(nearest));
        Add(reading, lost ? Rule::MisspeltKey : Rule::UnknownKey,
            entry.key + ": no such key (" + Line(entry.line) + "); did you mean " + nearest +
                "? Windows reads the line, but voxa never asks for it, so its value is lost" +
                (lost ? ", and the language has no " + nearest : std::string()),
            lost ? "Write " + nearest + "=" + entry.value
                 : "Remove the line: " + nearest + " is given already");
        return;
    }
    const std::size_t comment = entry.value.find_first_of(";#");
    if (comment != std::string::npos &&
        (comment == 0 || entry.value[comment - 1] == ' ' || entry.value[comment - 1] == '\t'))
        Add(reading, Rule::CommentAfterValue,
            where + " holds \"" + entry.value.substr(comment) +
                "\": only a ';' at the start of a line begins a comment, so Windows keeps it as part of the value",
            "Write " + entry.key + "=" + Trimmed(entry.value.substr(0, comment)) +
                " and put the comment on a line of its own, starting with ';'");
    const std::string value = Unquoted(entry.value);
    const std::string upper = Upper(entry.key);
    const bool integer = upper == "USEWHOLEASCIITABLE" || upper == "WINDOWSLANGID";
    if (integer && !value.empty() && !IsPlainDecimal(value) && comment == std::string::npos)
        Add(reading, Rule::NotANumber,
            where + " is \"" + value + "\", not a number: Windows reads " +
                IntegerMeaning(entry.key, WindowsInteger(value)),
            NumberAsMeant(entry.key, value));
    if ((upper == "TEXTDIRECTORY" || upper == "DATAFILE" || upper == "TEXTUREFILE") && HasDrive(value))
        Add(reading, Rule::AbsolutePath,
            where + " begins with a drive, \"" + value +
                "\": voxa always puts the language folder in front of it, so no file is found there");
}

void WarnAboutLostKeys(WindowsReading& reading, const Sections& sections,
                       const std::map<std::string, const Entry*>& inLang) {
    for (const LostKey& lost : sections.elsewhere) {
        const std::string upper = Upper(lost.key);
        if (inLang.count(upper) != 0 ||
            std::find(reading.lostKeys.begin(), reading.lostKeys.end(), upper) != reading.lostKeys.end())
            continue;
        reading.lostKeys.push_back(upper);
        Add(reading, Rule::KeyOutsideLang,
            lost.key + " (" + Line(lost.line) + ") stands " +
                (lost.section.empty() ? std::string("above the [LANG] line")
                                      : "under " + lost.section + ", not under [LANG]") +
                ": Windows reads a key only in its own section, so voxa never reads it",
            lost.section.empty() ? "Move the line under the [LANG] line"
                                 : "Move the line under [LANG], or remove the line " + lost.section);
    }
}

// Where the layout of the file makes Windows read something other than what was written.
void WarnAboutLayout(WindowsReading& reading, const std::string& text) {
    const Sections sections = LangSections(text);
    if (sections.lang.empty()) {
        reading.readsNoKey = true;
        if (sections.unclosedLang != 0) {
            Add(reading, Rule::SectionNotClosed,
                "\"" + sections.unclosedText + "\" (" + Line(sections.unclosedLang) +
                    ") has no closing ']': it is no section line, so the keys below it are in no [LANG] section, and the language gets every default (NameKey UNKNOWNLANG, no text of its own)");
            return;
        }
        Add(reading, Rule::NoLangSection,
            "lang.ini has no [LANG] line: Windows reads keys only inside a section, so it finds none of them, and the language gets every default (NameKey UNKNOWNLANG, no text of its own)");
        return;
    }
    reading.entries = sections.lang[0];
    for (const auto& [line, text] : sections.withoutEquals) {
        if (text[0] == '#') {
            WarnAboutHashLine(reading, line, text);
            continue;
        }
        Add(reading, Rule::NoEquals,
            "\"" + text + "\" (" + Line(line) + ") has no '=': Windows takes it for no key and skips it",
            LineAsMeant(text));
    }
    std::set<std::string> given;
    for (const Entry& entry : sections.lang[0])
        given.insert(Upper(entry.key));
    std::map<std::string, const Entry*> first;
    for (const Entry& entry : sections.lang[0]) {
        const auto [it, isFirst] = first.emplace(Upper(entry.key), &entry);
        if (!isFirst) {
            if (entry.value != it->second->value)
                Add(reading, Rule::KeyTwice,
                    entry.key + " is given twice in [LANG] (" + Line(it->second->line) + " and " +
                        Line(entry.line) + "): Windows reads the first, \"" + it->second->value + "\"");
            continue;
        }
        WarnAboutEntry(reading, entry, given);
    }
    WarnAboutLostKeys(reading, sections, first);
    for (std::size_t i = 1; i < sections.lang.size(); ++i)
        for (const Entry& entry : sections.lang[i])
            if (first.find(Upper(entry.key)) == first.end()) {
                reading.lostKeys.push_back(Upper(entry.key));
                Add(reading, Rule::SecondSection,
                    entry.key + " (" + Line(entry.line) +
                        ") stands in a second [LANG] section: Windows reads only the first, so it is never read");
            }
}

void WarnAboutLetters(WindowsReading& reading, const std::string& text) {
    if (const int line = FirstLineWithUtf8Letters(text))
        Add(reading, Rule::Utf8Letters,
            "lang.ini is UTF-8 with letters beyond ASCII (first on " + Line(line) +
                "): Windows reads their bytes one by one in the ANSI code page (\xC3\xB1 for one letter), Wine as the letters themselves; paths and names differ between the two");
}

bool IsBlank(const std::string& bytes) {
    return bytes.find_first_not_of(kProfileSpace) == std::string::npos;
}

} // namespace

bool WindowsReading::Lost(const char* key) const {
    return std::find(lostKeys.begin(), lostKeys.end(), Upper(key)) != lostKeys.end();
}

int WindowsReading::LineOf(const char* key) const {
    for (const Entry& entry : entries)
        if (Upper(entry.key) == Upper(key))
            return entry.line;
    return 0;
}

std::string WindowsReading::KeyAt(const char* key) const {
    const int line = LineOf(key);
    return line == 0 ? std::string(key) : std::string(key) + " (line " + std::to_string(line) + ")";
}

bool HasDrive(const std::string& path) {
    return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

std::string Unquoted(const std::string& value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

long long WindowsInteger(const std::string& value) {
    std::size_t at = 0;
    while (at < value.size() && static_cast<unsigned char>(value[at]) <= ' ')
        ++at;
    bool negative = false;
    if (at < value.size() && (value[at] == '-' || value[at] == '+'))
        negative = value[at++] == '-';
    unsigned base = 10;
    if (value.compare(at, 2, "0x") == 0)
        base = 16;
    else if (value.compare(at, 2, "0o") == 0)
        base = 8;
    else if (value.compare(at, 2, "0b") == 0)
        base = 2;
    if (base != 10)
        at += 2;
    // Windows keeps 32 bits and lets longer numbers wrap.
    std::uint32_t result = 0;
    for (; at < value.size(); ++at) {
        const int c = std::tolower(static_cast<unsigned char>(value[at]));
        const unsigned digit = std::isdigit(c) ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : 99;
        if (digit >= base)
            break;
        result = result * base + digit;
    }
    return static_cast<std::int32_t>(negative ? 0u - result : result);
}

std::string NearestKey(const std::string& key) {
    std::string best;
    std::size_t bestDistance = 4; // further than three edits is no misspelling
    const auto consider = [&](const char* known) {
        const std::size_t distance = voxa::EditDistance(Upper(key), Upper(known));
        if (distance < bestDistance) {
            bestDistance = distance;
            best = known;
        }
    };
    for (const char* known : voxa::kLangIniTextKeys)
        consider(known);
    for (const char* known : voxa::kLangIniIntegerKeys)
        consider(known);
    return best;
}

WindowsReading HowWindowsReads(const std::string& bytes) {
    WindowsReading reading;
    const auto startsWith = [&](const char* mark, std::size_t length) {
        return bytes.size() >= length && bytes.compare(0, length, mark, length) == 0;
    };
    if (IsBlank(bytes)) {
        reading.readsNoKey = true;
        Add(reading, Rule::EmptyFile,
            "lang.ini is empty: the language gets every default (NameKey UNKNOWNLANG, no text of its own)");
        return reading;
    }
    if (startsWith(kUtf8Mark, 3)) {
        // Windows keeps the mark as three characters at the start of the first line, so a
        // section header there is none. Wine skips the mark.
        const std::string rest = bytes.substr(3);
        const std::string firstLine = Lines(rest)[0];
        if (LangSections(bytes).lang.empty() && !LangSections(rest).lang.empty()) {
            reading.readsNoKey = true;
            Add(reading, Rule::Utf8Mark,
                "lang.ini starts with a UTF-8 byte-order mark: Windows does not recognise it and reads the first line as \"" +
                    std::string(kUtf8Mark) + firstLine +
                    "\", which is no section header, so it finds no key of [LANG] at all (Wine skips the mark and reads the file)");
            WarnAboutLetters(reading, rest);
            return reading;
        }
        Add(reading, Rule::Utf8MarkOnOtherLine,
            "lang.ini starts with a UTF-8 byte-order mark: Windows does not recognise it and reads it as part of the first line, \"" +
                firstLine + "\" (Wine skips it)");
        WarnAboutLetters(reading, rest);
        WarnAboutLayout(reading, bytes);
        return reading;
    }
    if (startsWith("\xFE\xFF", 2)) {
        reading.readsNoKey = true;
        Add(reading, Rule::Utf16BigEndian,
            "lang.ini is UTF-16 big-endian (\"Unicode big endian\"): Windows reads only the little-endian form as Unicode, takes this one for 8-bit text full of NUL bytes, and finds no key (Wine reads it)");
        return reading;
    }
    if (startsWith("\xFF\xFE", 2)) {
        // Unicode as Windows knows it: letters are read as meant; the layout rules still hold.
        std::string narrow;
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
            narrow += bytes[i + 1] == 0 && static_cast<unsigned char>(bytes[i]) < 0x80 ? bytes[i] : 'x';
        WarnAboutLayout(reading, narrow);
        return reading;
    }
    // NUL bytes at the end (some editors pad a file with them) are after every key; many NUL
    // bytes are UTF-16 without its mark; a few inside are stray.
    std::string text = bytes.substr(0, bytes.find_last_not_of('\0') + 1);
    const auto nuls = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\0'));
    if (nuls * 4 >= text.size() && nuls > 0) {
        reading.readsNoKey = true;
        Add(reading, Rule::Utf16WithoutMark,
            "lang.ini holds NUL bytes but no byte-order mark (UTF-16 saved without one?): Windows and Wine read it as 8-bit text and find no key");
        return reading;
    }
    if (nuls > 0) {
        const std::string before = text.substr(0, text.find('\0'));
        const auto line = Lines(before).size();
        Add(reading, Rule::NulByte,
            "lang.ini holds a NUL byte on " + Line(static_cast<int>(line)) +
                ": Windows may end the file's text there, and every key after it would be lost");
        std::replace(text.begin(), text.end(), '\0', ' ');
    }
    WarnAboutLetters(reading, text);
    WarnAboutLayout(reading, text);
    return reading;
}

} // namespace voxa_check
