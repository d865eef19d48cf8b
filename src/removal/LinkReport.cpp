/*
 * Builds the translated status lines for a replacement by links and for its undo. Each picks the
 * one-file or many-files form by count through CountedText, then WithKeptPhrases appends what the
 * summary kept, failed or left untouched.
 */
#include "LinkReport.h"

#include "config/CountedText.h"
#include "config/LanguageTables.h"
#include "config/PublicFuns.h"
#include "RemovalReport.h"

namespace {

QString Message(const char* key, const char* def)
{
    return Translate(QStringLiteral("Message"), QString::fromLatin1(key), QString::fromUtf8(def));
}

} // namespace

QString LinkStatusText(TLinkKind kind, int linked, qint64 bytes, const TRemovalSummary& summary)
{
    // Each message holds the one-file form before the bar and the plural after it; the %d takes
    // the count and the %s the formatted size, in that order.
    QString forms;
    switch (kind) {
    case TLinkKind::Reflink:
        forms = Message("DoneReflink", "%d file replaced by a reflink, %s in shared blocks|%d "
                                       "files replaced by reflinks, %s in shared blocks");
        break;
    case TLinkKind::HardLink:
        forms = Message("DoneHardLink", "%d file replaced by a hard link, %s freed|%d files "
                                        "replaced by hard links, %s freed");
        break;
    case TLinkKind::SymLink:
        forms = Message("DoneSymLink", "%d file replaced by a symbolic link, %s freed|%d files "
                                       "replaced by symbolic links, %s freed");
        break;
    }
    return WithKeptPhrases(CountedText(forms, linked, {QString::number(linked), FormatSize(bytes)}),
                           summary);
}

QString UndoStatusText(int restored, const TRemovalSummary& summary)
{
    // Only records turned back into copies are counted here; refused ones reach the text through
    // the summary.
    return WithKeptPhrases(CountedText(Message("DoneUnlink", "%d link turned back into a copy|%d "
                                                             "links turned back into copies"),
                                       restored, {QString::number(restored)}),
                           summary);
}

QString LinkFailedHeading()
{
    return Message("ReportLinkFailed", "Could not be replaced:");
}
