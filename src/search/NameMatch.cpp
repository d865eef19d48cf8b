/*
 * Matches file names against shell-style patterns and ignores letter case by folding both the name
 * and the patterns before comparing. SplitSpec turns one ';'-separated text into folded single
 * patterns. PathMatchSpec splits its text on every call, while TNamePatterns splits once and keeps
 * a flag for match-all patterns.
 */
#include "NameMatch.h"

namespace {

bool IsMatchAll(QStringView pattern)
{
    // Checked apart from WildcardMatch because "*.*" there needs a dot, so "readme" would fail it.
    return pattern == u"*.*" || pattern == u"*";
}

QStringList SplitSpec(QStringView spec)
{
    QStringList parts;
    for (QStringView part : spec.split(u';')) {
        // Only leading spaces are cut and trailing ones stay in the pattern; empty parts, as from
        // ";;", are dropped.
        while (!part.isEmpty() && part.front() == u' ')
            part = part.mid(1);
        if (!part.isEmpty())
            parts.append(part.toString().toCaseFolded());
    }
    return parts;
}

} // namespace

// Greedy with one backtrack point, which is enough for "*" and "?".
bool WildcardMatch(QStringView name, QStringView pattern)
{
    qsizetype n = 0;
    qsizetype p = 0;
    qsizetype starP = -1;
    qsizetype starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == u'?' || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == u'*') {
            starP = p++;
            starN = n;
        } else if (starP >= 0) {
            // After a mismatch, the star takes one more character. For "abc" against "a*c", 'b'
            // fails against 'c', so the star swallows 'b' and then 'c' matches.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

bool PathMatchSpec(QStringView name, QStringView spec)
{
    const QString folded = name.toString().toCaseFolded();
    for (const QString& pattern : SplitSpec(spec)) {
        if (IsMatchAll(pattern) || WildcardMatch(folded, pattern))
            return true;
    }
    return false;
}

TNamePatterns::TNamePatterns(const QStringList& specs)
{
    for (const QString& spec : specs) {
        for (const QString& pattern : SplitSpec(spec)) {
            if (IsMatchAll(pattern))
                fMatchAll = true;
            else
                fPatterns.append(pattern);
        }
    }
}

bool TNamePatterns::Matches(QStringView name) const
{
    if (fMatchAll)
        return true;
    const QString folded = name.toString().toCaseFolded();
    for (const QString& pattern : fPatterns) {
        if (WildcardMatch(folded, pattern))
            return true;
    }
    return false;
}
