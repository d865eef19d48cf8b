#pragma once

#include "review/ResultRows.h"

#include <QDialog>
#include <QImage>
#include <QPair>
#include <QStringList>

class QLabel;
class TDuplicateFile;
class TPictureView;

// "4000 × 3000"; empty when the size is not known.
QString PixelSizeText(quint32 width, quint32 height);

// What the compare view shows of one picture.
struct TPictureFacts
{
    QString Path;
    qint64 FileSize = 0;
    qint64 LastNs = 0;
    QString Modified;
    quint32 Width = 0; // 0: not known until the picture is decoded
    quint32 Height = 0;
    quint64 Hash = 0;
    bool HasHash = false;
    QString Format; // from the decoder
};

TPictureFacts PictureFactsOf(const TDuplicateFile& file);

// The two rows a compare shows, from the selected rows: two of one group; or one, with the row
// its group keeps (its first unticked other row, else its next other row). {-1, -1}: none.
QPair<int, int> PicturePair(const TResultRows& rows, const QList<int>& selected);

// Two similar pictures side by side, scaled to fit, with their facts and what sets them apart;
// the larger resolution and the larger file are in bold. The pictures are decoded on a worker.
class TPictureCompare : public QDialog
{
    Q_OBJECT

public:
    TPictureCompare(const TPictureFacts& left, const TPictureFacts& right,
                    QWidget* parent = nullptr);

    // The facts of side 0 or 1, one per line, and the line of differences, as plain text.
    QString SideText(int side) const;
    QString DifferenceText() const;
    bool Decoded() const { return fDecoded; }
    const QImage& Shown(int side) const;

Q_SIGNALS:
    void PicturesDecoded();

private:
    struct TDecoded
    {
        QImage Shown[2];
        QSize Full[2];
        QString Format[2];
        bool SamePixels = false;
    };
    static TDecoded Decode(const QString& left, const QString& right, const QSize& box);
    void TakeDecoded(const TDecoded& decoded);
    void ShowFacts();

    TPictureFacts fFacts[2];
    TPictureView* fViews[2] = {};
    QLabel* fFactLabels[2] = {};
    QLabel* fDifference = nullptr;
    QStringList fPlain[2];
    QString fPlainDifference;
    bool fDecoded = false;
    bool fSamePixels = false;
};
