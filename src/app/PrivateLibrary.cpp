/*
 * Builds the two paths where a private library is looked for, then tries them in order with
 * QLibrary and returns the first symbol that resolves.
 */
#include "app/PrivateLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

QStringList PrivateLibraryCandidates(const QString& fileName)
{
    const QString programFolder = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    // cleanPath folds any "." or ".." steps of the configured folder into one plain path.
    return {programFolder + fileName,
            QDir::cleanPath(programFolder + QStringLiteral(TWINSCOUT_PRIVATE_LIBRARY_DIR "/") +
                            fileName)};
}

QFunctionPointer ResolvePrivateLibrary(const QStringList& candidates, const char* symbol)
{
    for (const QString& path : candidates) {
        QLibrary library(path);
        // Every symbol now: a library that does not fit the program fails here, not mid-use.
        library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
        if (!library.load()) {
            // Only a file that exists is reported, so a candidate that is simply absent stays
            // silent.
            if (QFileInfo::exists(path))
                qWarning("%s", qPrintable(library.errorString()));
            continue;
        }
        // A library that loads but lacks the symbol falls through to the next candidate.
        if (const QFunctionPointer entry = library.resolve(symbol))
            return entry;
    }
    return nullptr;
}
