/*
 * Shows a text file's start in a read-only fixed-width view, reading it on the window thread.
 */
#include "preview/PreviewHandlers.h"

#include "dialogs/preview/TextFileTest.h"

#include <QFontDatabase>
#include <QPlainTextEdit>

QWidget* TTextPreviewHandler::CreateView(QWidget* parent)
{
    auto* view = new QPlainTextEdit(parent);
    view->setObjectName(QStringLiteral("previewText"));
    view->setReadOnly(true);
    view->setFrameShape(QFrame::NoFrame);
    view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return view;
}

bool TTextPreviewHandler::DoPreview()
{
    // Null when SetWindow has not run or the view is gone.
    auto* view = qobject_cast<QPlainTextEdit*>(fView.data());
    if (!view)
        return false;
    // A quarter megabyte reads in a few milliseconds; the window need not wait on a worker.
    const TPreviewText text = ReadPreviewText(fPath);
    if (!text.ok)
        return false;
    view->setPlainText(text.text);
    // A cut-off file ends in an extra ellipsis line so its end does not look complete.
    if (text.truncated)
        view->appendPlainText(QStringLiteral("\n…"));
    // Scrolls back to the file's start.
    view->moveCursor(QTextCursor::Start);
    return true;
}
