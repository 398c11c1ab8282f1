// Filter texts of the common file dialog: parsing and pattern matching.
#include "platform/forms/FileDialog.h"

#include "platform/runtime/Runtime.h"

namespace forms {

namespace {

// Turns a filter text into entries and tests file names against an entry's patterns.
// ParseFileFilter makes the pattern lists that MatchesFileFilter takes, which tries them in order
// through Matches until one fits. No state is kept between calls.
bool Matches(std::u16string_view name, std::u16string_view pattern) {
    // Iterative wildcard match with one backtrack point for the last '*'.
    std::size_t n = 0;
    std::size_t p = 0;
    std::size_t starP = std::u16string_view::npos;
    std::size_t starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == u'?' ||
                    runtime::UCase(name.substr(n, 1)) == runtime::UCase(pattern.substr(p, 1)))) {
            ++p;
            ++n;
        } else if (starP != std::u16string_view::npos) {
            // Gives the last '*' one more character and retries the pattern after it. With "a.b.c"
            // against "*.c" the first dot fits, 'b' fails against 'c', and the scan resumes at
            // index 2 until the second dot and 'c' fit.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // The name is used up, so only stars, which may stand for nothing, can be left over: "a" fits
    // "a*" but not "a?".
    while (p < pattern.size() && pattern[p] == u'*') {
        ++p;
    }
    return p == pattern.size();
}

} // namespace

std::vector<FileFilterEntry> ParseFileFilter(std::u16string_view filter) {
    std::vector<FileFilterEntry> entries;
    const std::vector<std::u16string> pieces = runtime::Split(filter, u"|");
    // Steps by description and pattern pair: "A|*.x;*.y|B|*.z" has four pieces and gives two
    // entries, the first with two patterns.
    for (std::size_t k = 0; k < pieces.size(); k += 2) {
        if (k + 1 == pieces.size() && pieces[k].empty()) {
            break; // the trailing "|"
        }
        FileFilterEntry entry;
        entry.m_Description = pieces[k];
        if (k + 1 < pieces.size()) {
            for (const std::u16string& pattern : runtime::Split(pieces[k + 1], u";")) {
                std::u16string trimmed = runtime::Trim(pattern);
                if (!trimmed.empty()) {
                    entry.m_Patterns.push_back(std::move(trimmed));
                }
            }
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

bool MatchesFileFilter(std::u16string_view fileName, const std::vector<std::u16string>& patterns) {
    if (patterns.empty()) {
        return true;
    }
    for (const std::u16string& pattern : patterns) {
        if (Matches(fileName, pattern)) {
            return true;
        }
    }
    return false;
}

} // namespace forms
