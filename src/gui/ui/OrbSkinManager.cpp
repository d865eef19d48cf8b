/*
 * Keeps a list of skin items and decodes each picture lazily on its first fetch. It draws one
 * state frame from the row chosen for the current scaling, either whole or as nine stretched
 * parts. The first manager constructed becomes the process default until it is destroyed. DrawSkin
 * reads SkinBitmap, SkinRect, FrameSize and ScaledSplit in turn, all driven by DPISet and Dfactor.
 */
#include "OrbSkinManager.h"

#include "OrbSkinData.h"

#include <QPainter>

#include <cmath>

namespace {

TOrbSkinManager* gDefaultManager = nullptr;

int Scaled(qint64 value, qreal scale)
{
    return static_cast<int>(std::lround(qreal(value) * scale));
}

TOrbUIRect ScaledRect(const TOrbUIRect& rect, qreal scale)
{
    return {Scaled(rect.Left, scale), Scaled(rect.Top, scale), Scaled(rect.Right, scale),
            Scaled(rect.Bottom, scale)};
}

} // namespace

TOrbSkinManager::TOrbSkinManager()
{
    // A later manager does not replace a living default; once the first is destroyed, the next one
    // constructed takes its place.
    if (!gDefaultManager)
        gDefaultManager = this;
}

TOrbSkinManager::~TOrbSkinManager()
{
    if (gDefaultManager == this)
        gDefaultManager = nullptr;
}

TOrbSkinManager* TOrbSkinManager::DefaultManager()
{
    return gDefaultManager;
}

int TOrbSkinManager::AddSkin(TOrbSkinItem item)
{
    if (item.Name.isEmpty())
        item.Name = QStringLiteral("SkinItem-%1").arg(Skins.size() + 1);
    Skins.push_back(std::move(item));
    return int(Skins.size()) - 1;
}

bool TOrbSkinManager::ValidSkinIndex(int index) const
{
    return index >= 0 && size_t(index) < Skins.size();
}

const QImage& TOrbSkinManager::SkinBitmap(int index)
{
    // Static, so an invalid index can still return a reference that outlives the call.
    static const QImage kNone;
    if (!ValidSkinIndex(index))
        return kNone;
    TOrbSkinItem& item = Skins[size_t(index)];
    // A fetch from within OnGetSkinBmp gets the picture as it stands.
    if (item.Status != TOrbSkinItem::TStatus::Empty)
        return item.Bitmap;
    // Marking Fetching before the callback makes a nested SkinBitmap on this index return the
    // current picture instead of recursing.
    item.Status = TOrbSkinItem::TStatus::Fetching;
    // A Bitmap set on the item before its first fetch is kept rather than decoded over.
    if (item.Bitmap.isNull() && !item.BmpData.isEmpty())
        item.Bitmap = DecodeSkinBitmap(item.BmpData);
    if (OnGetSkinBmp)
        OnGetSkinBmp(*this, index, item.Bitmap);
    item.Status = TOrbSkinItem::TStatus::Valid;
    return item.Bitmap;
}

qreal TOrbSkinManager::ItemScale(const TOrbSkinItem& item) const
{
    return item.MultiDPI ? OrbUIDPIScale(GetUseDPI(DPISet, Dfactor)) : 1.0;
}

QRect TOrbSkinManager::SkinRect(int index)
{
    if (!ValidSkinIndex(index))
        return {};
    TOrbSkinItem& item = Skins[size_t(index)];
    // The pending rectangle is used up here, so the following call returns the computed row again.
    if (item.DrawRect) {
        const QRect once = *item.DrawRect;
        item.DrawRect.reset();
        return once;
    }
    if (item.MultiDPI)
        return SkinRowRect(DPISet, GetUseDPI(DPISet, Dfactor), int(item.DefWidth),
                           int(item.DefHeight), item.StateCount);
    // A single-scale item uses its whole picture as the row, which triggers decoding if not done
    // yet.
    return SkinBitmap(index).rect();
}

QSize TOrbSkinManager::FrameSize(int index) const
{
    if (!ValidSkinIndex(index))
        return {};
    const TOrbSkinItem& item = Skins[size_t(index)];
    const qreal scale = ItemScale(item);
    return {Scaled(item.DefWidth, scale), Scaled(item.DefHeight, scale)};
}

TOrbUIRect TOrbSkinManager::ScaledSplit(int index) const
{
    if (!ValidSkinIndex(index))
        return {};
    const TOrbSkinItem& item = Skins[size_t(index)];
    return ScaledRect(item.Split, ItemScale(item));
}

TOrbUIRect TOrbSkinManager::ScaledShadow(int index) const
{
    if (!ValidSkinIndex(index))
        return {};
    const TOrbSkinItem& item = Skins[size_t(index)];
    return ScaledRect(item.Shadow, ItemScale(item));
}

void TOrbSkinManager::DrawSkin(QPainter& painter, int index, int state, const QRect& target)
{
    const QImage& bitmap = SkinBitmap(index);
    if (bitmap.isNull() || target.isEmpty())
        return;
    const TOrbSkinItem& item = Skins[size_t(index)];
    const QRect row = SkinRect(index);
    const QSize frame = FrameSize(index);
    // Frame `state` starts that many frame widths right of the row's start; `state` must be below
    // StateCount to stay inside the row.
    const QRect source(row.left() + state * frame.width(), row.top(), frame.width(),
                       frame.height());
    painter.save();
    // Multiplies any opacity already set: Alpha 128 on an opaque painter draws at about half
    // strength.
    painter.setOpacity(painter.opacity() * item.Alpha / 255.0);
    // Pictures made for a step are drawn pixel for pixel; others are smoothed when stretched.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, !item.MultiDPI && Dfactor != 1.0);
    const TOrbUIRect split = ScaledSplit(index);
    if (IsNinePartSplit(split)) {
        for (const auto& [from, to] : NinePartRects(frame, split, target)) {
            if (!from.isEmpty() && !to.isEmpty())
                painter.drawImage(to, bitmap, from.translated(source.topLeft()));
        }
    } else {
        painter.drawImage(target, bitmap, source);
    }
    painter.restore();
}
