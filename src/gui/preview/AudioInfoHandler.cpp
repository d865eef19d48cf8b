/*
 * Shows an audio file's duration and tags as rows of a form. CreateView makes an empty form
 * layout. DoPreview reads the media info in a job from the preview job runner. When the answer
 * comes back, it adds one selectable, wrapping label per row. Info that did not read adds no rows.
 */
#include "preview/PreviewHandlers.h"

#include "config/LanguageTables.h"
#include "dialogs/preview/MediaInfo.h"
#include "preview/PreviewJobs.h"

#include <QFormLayout>
#include <QLabel>

// Lets TMediaInfo travel inside the QVariant the job returns.
Q_DECLARE_METATYPE(TMediaInfo)

namespace {

QString DurationText(qint64 ms)
{
    // Rounded to the nearest second: 1499 ms gives 1 and 1500 ms gives 2.
    const qint64 seconds = (ms + 500) / 1000;
    // Minutes are padded to two digits only when hours come first. For example, 3725000 ms is 3725
    // s and reads 1:02:05, while 125000 ms reads 2:05.
    const QString minutesAndSeconds = QStringLiteral("%1:%2")
                                          .arg((seconds / 60) % 60, seconds >= 3600 ? 2 : 1, 10,
                                               QLatin1Char('0'))
                                          .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return seconds >= 3600 ? QStringLiteral("%1:%2").arg(seconds / 3600).arg(minutesAndSeconds)
                           : minutesAndSeconds;
}

// Known tags get a translated caption; any other tag name is shown as it is.
QString TagCaption(const QString& tag)
{
    // Tag, key in section "Preview", English text.
    static const char* const kCaptions[][3] = {
        {"title", "tagTitle", "Title"}, {"artist", "tagArtist", "Artist"},
        {"album", "tagAlbum", "Album"}, {"date", "tagDate", "Date"},
        {"genre", "tagGenre", "Genre"}, {"track", "tagTrack", "Track"}};
    for (const auto& caption : kCaptions) {
        if (tag == QLatin1String(caption[0]))
            return Translate(QStringLiteral("Preview"), QString::fromLatin1(caption[1]),
                             QString::fromLatin1(caption[2]));
    }
    return tag;
}

} // namespace

QWidget* TAudioInfoHandler::CreateView(QWidget* parent)
{
    auto* view = new QWidget(parent);
    view->setObjectName(QStringLiteral("previewAudio"));
    auto* form = new QFormLayout(view);
    form->setContentsMargins(12, 8, 12, 8);
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    return view;
}

bool TAudioInfoHandler::DoPreview()
{
    // Without a view there is nowhere to put rows. The false return makes the frame release the
    // handler and show its error message.
    if (!fView)
        return false;
    // The job captures its own copy of the path rather than the handler.
    const QString path = fPath;
    fJobs.Start([path](const TPreviewJobs::TCancelled&) {
                    return QVariant::fromValue(ReadMediaInfo(path));
                },
                [this](const QVariant& answer) {
                    const auto info = answer.value<TMediaInfo>();
                    // The view can be gone by the time the answer arrives, so both the view and
                    // its form layout are checked again.
                    auto* form = fView ? qobject_cast<QFormLayout*>(fView->layout()) : nullptr;
                    if (!info.ok || !form)
                        return;
                    auto addRow = [this, form](const QString& caption, const QString& value) {
                        auto* label = new QLabel(value, fView);
                        label->setWordWrap(true);
                        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
                        form->addRow(caption, label);
                    };
                    // Only a non-negative duration gets a row.
                    if (info.durationMs >= 0)
                        addRow(Translate(QStringLiteral("Preview"), QStringLiteral("duration"),
                                         QStringLiteral("Duration")),
                               DurationText(info.durationMs));
                    // Tags come in the order info.tags holds them, one row each.
                    for (const auto& [tag, value] : info.tags)
                        addRow(TagCaption(tag), value);
                },
                this);
    return true;
}
