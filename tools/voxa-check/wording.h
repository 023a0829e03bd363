#pragma once
// Small pieces of the checker's wording, shared by the files that build its findings.

#include "rules.h"

#include "core/ansi_path.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>
#include <vector>

namespace voxa_check {

inline std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

// Windows compares file names and keys without case.
inline bool EndsWithNoCase(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && Upper(text.substr(text.size() - end.size())) == Upper(end);
}

// The checker reads and opens narrow text, as voxa does; what it writes for people is UTF-8.
// Narrow text (a value, a name, a path) goes in through this, a path with its long names.
inline std::string Shown(const std::string& narrow) {
    return voxa::ShownPath(narrow.c_str());
}

inline std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

inline void Warn(std::vector<Finding>& warnings, Rule rule, std::string message, std::string fix = {}) {
    warnings.push_back({rule, std::move(message), std::move(fix)});
}

} // namespace voxa_check
