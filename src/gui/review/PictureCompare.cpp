/*
 * Compares two pictures side by side. Helpers choose which two result rows to compare and gather
 * each file's facts from the scan; the dialog shows those facts at once and decodes both files on
 * a pool thread. When the queued result arrives on the GUI thread, it fills the views, corrects
 * sizes and formats, and rewrites the fact and difference labels. ShowFacts builds both the rich
 * label text and the plain lines that SideText and DifferenceText return.
 */
#include "review/PictureCompare.h"

#include "config/LanguageTables.h"
#include "config/PublicFuns.h"
#include "config/TextFormat.h"
#include "config/UserDateText.h"
#include "preview/PictureDecode.h"
#include "preview/PictureView.h"
#include "search/DuplicateFile.h"

#include <algorithm>
#include <bit>
#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QThreadPool>

namespace {

// As the preview allows: a 100-megapixel picture in 32 bits takes 400 MB.
constexpr int kAllocationLimitMb = 512;

// The text under `key` in the Message section, with the English text as its default.
QString Text(const char* key, const char* def)
{
    return Translate(QStringLiteral("Message"), QString::fromLatin1(key), QString::fromLatin1(def));
}

quint64 Pixels(const TPictureFacts& facts)
{
    // Multiplied in 64 bits, since 70000 × 70000 is 4.9 billion, beyond 32 bits; the result is
    // zero when either side is unknown.
    return quint64(facts.Width) * facts.Height;
}

// A path breaks after its slashes rather than widening the dialog past the screen.
QString BreakablePath(const QString& path)
{
    QString text = path.toHtmlEscaped();
    // The path is escaped before the zero-width spaces go in, so they are not escaped themselves;
    // "a/b" becomes "a/", a zero-width space, then "b".
    text.replace(QLatin1Char('/'), QStringLiteral("/\u200b"));
    return text;
}

QString Bold(const QString& text, bool bold)
{
    // The value is escaped either way, so only the bold tags are markup.
    return bold ? QStringLiteral("<b>%1</b>").arg(text.toHtmlEscaped()) : text.toHtmlEscaped();
}

} // namespace

QString PixelSizeText(quint32 width, quint32 height)
{
    // Empty when either side is zero, which ShowFacts shows as loading or unknown.
    if (width == 0 || height == 0)
        return {};
    return QStringLiteral("%1 \u00d7 %2").arg(width).arg(height);
}

TPictureFacts PictureFactsOf(const TDuplicateFile& file)
{
    TPictureFacts facts;
    facts.Path = file.FileName();
    facts.FileSize = file.FileSize;
    facts.LastNs = file.LastNs;
    facts.Modified = UserDateTimeText(file.LastTime());
    // Without a digest the size stays 0 × 0 and HasHash stays false, leaving the size to the
    // decoder.
    if (file.HasDigest) {
        facts.Width = file.PictureWidth();
        facts.Height = file.PictureHeight();
        facts.Hash = file.PictureHash();
        facts.HasHash = true;
    }
    return facts;
}

QPair<int, int> PicturePair(const TResultRows& rows, const QList<int>& selected)
{
    const auto valid = [&rows](int row) {
        // A row counts only when it is in range and has FileData.
        return row >= 0 && size_t(row) < rows.RowCount() && rows.Row(size_t(row))->FileData;
    };
    // Duplicates are dropped and the rest sorted, so a pair comes back in row order.
    QList<int> chosen;
    for (const int row : selected) {
        if (valid(row) && !chosen.contains(row))
            chosen.append(row);
    }
    std::sort(chosen.begin(), chosen.end());
    // Two picked rows are compared only when they share a group; any count other than one or two
    // gives (-1, -1).
    if (chosen.size() == 2) {
        if (rows.Row(size_t(chosen[0]))->Group == rows.Row(size_t(chosen[1]))->Group)
            return {chosen[0], chosen[1]};
        return {-1, -1};
    }
    if (chosen.size() != 1)
        return {-1, -1};
    // With one row picked, its partner is the group's first unchecked other row, or else `next`.
    const int one = chosen.first();
    const int group = rows.Row(size_t(one))->Group;
    int kept = -1;
    int next = -1;
    for (size_t i = 0; i < rows.RowCount(); ++i) {
        const PFileData row = rows.Row(i);
        if (int(i) == one || row->Group != group || !row->FileData)
            continue;
        // `next` becomes the first row after `one`, or the group's first row when none follows:
        // with group rows 2, 5 and 7, one 5 gives 7 and one 7 gives 2.
        if (next < 0 || (next<one&& int(i)> one))
            next = int(i);
        if (!row->Checked && kept < 0)
            kept = int(i);
    }
    const int other = kept >= 0 ? kept : next;
    // A group with no other file row gives no pair.
    if (other < 0)
        return {-1, -1};
    return {std::min(one, other), std::max(one, other)};
}

TPictureCompare::TPictureCompare(const TPictureFacts& left, const TPictureFacts& right,
                                 QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("PictureCompare"));
    setWindowTitle(Text("PictureCompareTitle", "Compare pictures"));
    fFacts[0] = left;
    fFacts[1] = right;
    auto* grid = new QGridLayout(this);
    for (int side = 0; side < 2; ++side) {
        fViews[side] = new TPictureView(this);
        fViews[side]->setObjectName(QStringLiteral("picture%1").arg(side));
        fViews[side]->setMinimumSize(120, 90);
        fViews[side]->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        fFactLabels[side] = new QLabel(this);
        fFactLabels[side]->setObjectName(QStringLiteral("facts%1").arg(side));
        fFactLabels[side]->setWordWrap(true);
        fFactLabels[side]->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        fFactLabels[side]->setTextInteractionFlags(Qt::TextSelectableByMouse);
        fFactLabels[side]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        grid->addWidget(fViews[side], 0, side);
        grid->addWidget(fFactLabels[side], 1, side);
        grid->setColumnStretch(side, 1);
    }
    grid->setRowStretch(0, 1);
    fDifference = new QLabel(this);
    fDifference->setObjectName(QStringLiteral("difference"));
    fDifference->setWordWrap(true);
    fDifference->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    grid->addWidget(fDifference, 2, 0, 1, 2);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)
        ->setText(Translate(QStringLiteral("GUI"), QStringLiteral("ButtonClose"),
                            QStringLiteral("Close")));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    grid->addWidget(buttons, 3, 0, 1, 2);
    ShowFacts();

    // Most of the screen: the point is to see the pictures.
    const QScreen* display = parent ? parent->screen() : QApplication::primaryScreen();
    const QSize room = display ? display->availableGeometry().size() : QSize(1024, 768);
    // Capped by the room, so the minimum never exceeds a small screen.
    setMinimumSize(std::min(room.width(), 320), std::min(room.height(), 240));
    // A 1920 × 1080 room gives a 1536 × 864 window.
    resize(room.width() * 4 / 5, room.height() * 4 / 5);

    // Decoded for the whole screen in device pixels, so that a larger window stays sharp.
    const QSize box = (QSizeF(room) * devicePixelRatioF()).toSize();
    // The QPointer turns null once the dialog is destroyed, which the queued call checks.
    QPointer<TPictureCompare> self(this);
    const QString leftPath = left.Path;
    const QString rightPath = right.Path;
    // Only copies of the paths and the box go to the pool thread, never the dialog.
    QThreadPool::globalInstance()->start([self, leftPath, rightPath, box] {
        TDecoded decoded = Decode(leftPath, rightPath, box);
        // The dialog is looked at on its own thread only; it may have closed meanwhile.
        QMetaObject::invokeMethod(
            qApp,
            [self, decoded = std::move(decoded)] {
                if (self)
                    self->TakeDecoded(decoded);
            },
            Qt::QueuedConnection);
    });
}

TPictureCompare::TDecoded TPictureCompare::Decode(const QString& left, const QString& right,
                                                  const QSize& box)
{
    // A function-local static runs the setter once per process, and the comma turns the call into
    // a bool to store; the limit holds for every QImageReader in the process.
    static const bool limitSet = (QImageReader::setAllocationLimit(kAllocationLimitMb), true);
    Q_UNUSED(limitSet);
    TDecoded decoded;
    QImage full[2];
    const QString paths[2] = {left, right};
    for (int side = 0; side < 2; ++side) {
        QImageReader reader(paths[side]);
        // The format is judged from the bytes rather than the extension, and the file's stored
        // orientation is applied on read.
        reader.setDecideFormatFromContent(true);
        reader.setAutoTransform(true);
        decoded.Format[side] = QString::fromLatin1(reader.format()).toUpper();
        // A file that cannot be read gives a null image of size 0 × 0.
        full[side] = reader.read();
        decoded.Full[side] = full[side].size();
    }
    // Whole pictures are needed to tell equal pixels from nearly equal ones.
    if (!full[0].isNull() && full[0].size() == full[1].size())
        decoded.SamePixels = full[0].convertToFormat(QImage::Format_ARGB32) ==
                             full[1].convertToFormat(QImage::Format_ARGB32);
    for (int side = 0; side < 2; ++side) {
        QImage& image = full[side];
        const QSize fitted = FitInside(image.size(), box);
        // Scaled only when the fitted size differs; otherwise the full image is kept as it is.
        decoded.Shown[side] = fitted == image.size() ? image
                                                     : image.scaled(fitted, Qt::IgnoreAspectRatio,
                                                                    Qt::SmoothTransformation);
        // Drops this side's full-size image as soon as its shown copy exists.
        image = {};
    }
    return decoded;
}

void TPictureCompare::TakeDecoded(const TDecoded& decoded)
{
    for (int side = 0; side < 2; ++side) {
        // Runs on the GUI thread through the queued call on qApp.
        fViews[side]->SetPicture(decoded.Shown[side], devicePixelRatioF());
        // The decoder knows the size after orientation even where the scan did not record it.
        if (decoded.Full[side].isValid()) {
            // A failed read has size 0 × 0, which still counts as valid, so the size becomes 0 × 0
            // and ShowFacts shows it as unknown.
            fFacts[side].Width = quint32(decoded.Full[side].width());
            fFacts[side].Height = quint32(decoded.Full[side].height());
        }
        fFacts[side].Format = decoded.Format[side];
    }
    fSamePixels = decoded.SamePixels;
    // From here on, ShowFacts reports missing sizes as unknown and adds a note for undecoded
    // pictures.
    fDecoded = true;
    ShowFacts();
    // Emitted after the labels are updated.
    Q_EMIT PicturesDecoded();
}

const QImage& TPictureCompare::Shown(int side) const
{
    // Any side other than 0 means the right picture.
    return fViews[side == 0 ? 0 : 1]->Picture();
}

void TPictureCompare::ShowFacts()
{
    // Computed once, so each side can be compared with the other.
    const quint64 pixels[2] = {Pixels(fFacts[0]), Pixels(fFacts[1])};
    for (int side = 0; side < 2; ++side) {
        const TPictureFacts& facts = fFacts[side];
        const TPictureFacts& other = fFacts[1 - side];
        QString size = PixelSizeText(facts.Width, facts.Height);
        if (size.isEmpty())
            size = fDecoded ? Text("PictureUnknownSize", "unknown")
                            : Text("PictureLoading", "Loading...");
        // Bold only when the other side's size is known, so 12 MP against 0 is not bold.
        const bool largerPicture = pixels[side] > pixels[1 - side] && pixels[1 - side] > 0;
        // Equal file sizes make neither side bold.
        const bool largerFile = facts.FileSize > other.FileSize;
        // An en dash until the decoder reports a format.
        const QString format = facts.Format.isEmpty() ? QStringLiteral("\u2013") : facts.Format;
        const struct
        {
            QString Title;
            QString Value;
            bool Bold;
        } lines[] = {
            {Text("PicturePixelSize", "Pixel size"), size, largerPicture},
            {Text("PictureFileSize", "File size"), FormatSize(facts.FileSize), largerFile},
            {Text("PictureFormat", "Format"), format, false},
            {Text("PictureModified", "Modified"), facts.Modified, false},
        };
        // The plain lines start with the path, followed by one "Title: Value" line each; SideText
        // returns these lines.
        fPlain[side] = {facts.Path};
        QString rich = QStringLiteral("<p style='margin:0'>%1</p>").arg(BreakablePath(facts.Path));
        for (const auto& line : lines) {
            fPlain[side].append(QString(line.Title + QStringLiteral(": ") + line.Value));
            rich += QStringLiteral("<div>%1: %2</div>")
                        .arg(line.Title.toHtmlEscaped(), Bold(line.Value, line.Bold));
        }
        // Checked only after decoding, so a picture still loading is not called undecodable.
        if (fDecoded && fViews[side]->Picture().isNull()) {
            fPlain[side].append(Text("PictureNotDecoded", "This picture could not be decoded."));
            rich += QStringLiteral("<div style='color:#b00000'>%1</div>")
                        .arg(fPlain[side].constLast().toHtmlEscaped());
        }
        fFactLabels[side]->setText(rich);
    }

    QStringList differences;
    // Counts the differing bits of the two hashes, so 0b1010 against 0b0110 gives 2.
    if (fFacts[0].HasHash && fFacts[1].HasHash)
        differences.append(
            FormatText(Text("PictureDistance", "Fingerprint distance: %d of 64 bits"),
                       {QString::number(std::popcount(fFacts[0].Hash ^ fFacts[1].Hash))}));
    // Equal pixel counts with equal widths mean equal sizes; 4000 × 3000 against 3000 × 4000 has
    // equal counts but not the same size.
    if (pixels[0] > 0 && pixels[0] == pixels[1] && fFacts[0].Width == fFacts[1].Width)
        differences.append(Text("PictureSameSize", "Same pixel size"));
    // Only when both pictures were decoded.
    if (fDecoded && !fViews[0]->Picture().isNull() && !fViews[1]->Picture().isNull())
        differences.append(fSamePixels ? Text("PictureSamePixels", "Same pixels")
                                       : Text("PicturePixelsDiffer", "The pixels differ"));
    // The plain sentences are joined by a middle dot; the label shows them escaped and bold.
    fPlainDifference = differences.join(QStringLiteral(" \u00b7 "));
    fDifference->setText(QStringLiteral("<b>%1</b>").arg(fPlainDifference.toHtmlEscaped()));
}

QString TPictureCompare::SideText(int side) const
{
    // Lines are joined with newlines, with sides mapped as in Shown.
    return fPlain[side == 0 ? 0 : 1].join(QLatin1Char('\n'));
}

QString TPictureCompare::DifferenceText() const
{
    return fPlainDifference;
}
