#pragma once

#include "OrbSkinGeometry.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QPainter;

// One skin picture: a strip of frames, one per state, possibly once per scaling step.
struct TOrbSkinItem
{
    QString Name;
    QString Comment;
    quint8 StateCount = 1;
    quint8 ImgCount = 1;
    TOrbUIRect Split;
    TOrbUIRect Shadow;
    quint8 Alpha = 255;
    bool MultiDPI = false;
    quint32 DefWidth = 0;
    quint32 DefHeight = 0;
    QByteArray BmpData; // the stored form; see DecodeSkinBitmap

    enum class TStatus : quint8
    {
        Empty,
        Fetching,
        Valid,
    };
    // Decoded on the first fetch.
    QImage Bitmap;
    TStatus Status = TStatus::Empty;
    // Returned once by the next SkinRect instead of the chosen row.
    std::optional<QRect> DrawRect;
};

// Holds the skin pictures of a window and draws them at the window's scaling. The first one
// made is the default for drawers that have none of their own, until it is destroyed.
class TOrbSkinManager
{
public:
    TOrbSkinManager();
    ~TOrbSkinManager();
    TOrbSkinManager(const TOrbSkinManager&) = delete;
    TOrbSkinManager& operator=(const TOrbSkinManager&) = delete;

    static TOrbSkinManager* DefaultManager();

    // Adds an item; an empty name becomes "SkinItem-N", N its position counted from 1.
    int AddSkin(TOrbSkinItem item);
    bool ValidSkinIndex(int index) const;
    const TOrbSkinItem& Skin(int index) const { return Skins[size_t(index)]; }

    // The item's picture, decoded on first use; null for an invalid index or damaged data.
    const QImage& SkinBitmap(int index);
    // The part of the picture drawn at the current scaling: the chosen step's row of a
    // multi-scale item, else the whole picture; a pending draw rectangle once instead.
    QRect SkinRect(int index);
    // One frame's size, and the split and shadow, at the current scaling.
    QSize FrameSize(int index) const;
    TOrbUIRect ScaledSplit(int index) const;
    TOrbUIRect ScaledShadow(int index) const;
    // Draws frame `state` of the item into `target`, in nine parts where it has a split.
    void DrawSkin(QPainter& painter, int index, int state, const QRect& target);

    std::vector<TOrbSkinItem> Skins;
    TOrbUIDPISet DPISet{dpi100};
    qreal Dfactor = 1.0;
    // May replace an item's picture when it is fetched.
    std::function<void(TOrbSkinManager&, int index, QImage& bitmap)> OnGetSkinBmp;

private:
    qreal ItemScale(const TOrbSkinItem& item) const;
};
