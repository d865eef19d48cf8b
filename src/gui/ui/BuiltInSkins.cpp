/*
 * Registers the caption-bar pictures with a skin manager from Qt resource files, each as a
 * multi-scale strip, and sets the scaling steps whose rows the strips hold.
 */
#include "BuiltInSkins.h"

#include "OrbSkinManager.h"

#include <QFile>

namespace {

QByteArray ResourceBytes(const QString& path)
{
    QFile file(path);
    // A missing resource gives empty data, which SkinBitmap never decodes, so the item's picture
    // stays null unless OnGetSkinBmp supplies one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TOrbSkinItem MultiScaleItem(const QString& name, quint32 width, quint32 height, quint8 states,
                            const QString& resource)
{
    TOrbSkinItem item;
    item.Name = name;
    item.DefWidth = width;
    item.DefHeight = height;
    item.StateCount = states;
    item.MultiDPI = true;
    item.BmpData = ResourceBytes(resource);
    return item;
}

} // namespace

void AddBuiltInSkins(TOrbSkinManager& manager)
{
    // Made by scripts/make-skins.py.
    manager.DPISet = TOrbUIDPISet{dpi100, dpi150, dpi200};
    // With steps 100, 150 and 200 and three states, the close button's rows start at x = 0, 138
    // and 345.
    manager.AddSkin(MultiScaleItem(QStringLiteral("CloseButton"), 46, 30, 3,
                                   QStringLiteral(":/skins/close-button.skin")));
    manager.AddSkin(
        MultiScaleItem(QStringLiteral("Logo"), 16, 16, 1, QStringLiteral(":/skins/logo.skin")));
}
