#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// Name patterns as the Windows shell matches them: "*" any run, "?" one character, letter
// case ignored, several patterns in one text separated by ";", and "*.*" matching every name.
bool PathMatchSpec(QStringView name, QStringView spec);
// One pattern against a text as it stands, letter case included: "*" any run (also across
// folder separators), "?" one character. The callers above fold both sides first.
bool WildcardMatch(QStringView text, QStringView pattern);

// A list of patterns prepared once for many names.
class TNamePatterns
{
public:
    TNamePatterns() = default;
    explicit TNamePatterns(const QStringList& specs);
    bool IsEmpty() const { return fPatterns.isEmpty() && !fMatchAll; }
    bool Matches(QStringView name) const;

private:
    QStringList fPatterns; // case-folded single patterns
    bool fMatchAll = false;
};
