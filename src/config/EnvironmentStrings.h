#pragma once

#include <functional>
#include <memory>
#include <QList>
#include <QString>

struct TEnvironmentStringRec
{
    QString Name;
    QString Value;
};

// The %NAME% folder tokens of this machine, built once and read-only afterwards.
class TEnvironmentStrings
{
public:
    // Where the table's folders come from; tests give their own.
    struct TSources
    {
        std::function<QString(int csidl)> ShellFolder;
        std::function<QString(const QString& name)> Environment;
    };

    TEnvironmentStrings();
    explicit TEnvironmentStrings(const TSources& sources);
    virtual ~TEnvironmentStrings();

    QString ExpandPath(const QString& text) const;
    int PathCount() const { return static_cast<int>(PathList.size()); }

    QList<TEnvironmentStringRec*> PathList;

    static TSources LinuxSources();

private:
    void Register(const QString& name, const QString& value);
    std::vector<std::unique_ptr<TEnvironmentStringRec>> fRecords;
};

// Expands with the process-wide table.
QString ExpandPathTokens(const QString& text);
