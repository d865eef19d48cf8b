#pragma once

#include "platform/WindowMessage.h"

#include <cstdio>
#include <QElapsedTimer>
#include <QString>
#include <QTimer>

// Receives the search's progress messages, keeps the figures the summary needs, and draws a
// one-line progress display on a terminal.
class TScanMonitor : public TMessageTarget
{
public:
    explicit TScanMonitor(bool showProgress, QObject* parent = nullptr);

    qint64 FilesSeen = 0;
    qint64 Candidates = 0;
    qint64 FilesDigested = 0;
    qint64 BytesDigested = 0;
    bool Done = false;

protected:
    void WindowMessage(const TWindowMessage& message) override;

private:
    void DrawLine();
    QString PhaseText() const;
    void NotePhase(const char* name);
    void ClearLine();

    bool fShowProgress;
    quintptr fPhase = 0;
    qint64 fToDigest = 0;
    QString fCurrentFile;
    QTimer fTicker;
    QElapsedTimer fClock;
    bool fTracePhases = false;
    qint64 fTracedTenths = 0; // of the files to digest, for the trace
};
