/*
 * Maps each link kind to its fixed word and back; ParseLinkKind compares against LinkKindName's
 * output, so the two always agree.
 */
#include "LinkKind.h"

QString LinkKindName(TLinkKind kind)
{
    switch (kind) {
    case TLinkKind::Reflink:
        return QStringLiteral("reflink");
    case TLinkKind::HardLink:
        return QStringLiteral("hardlink");
    case TLinkKind::SymLink:
        return QStringLiteral("symlink");
    }
    return {};
}

bool ParseLinkKind(const QString& name, TLinkKind* kind)
{
    for (const TLinkKind candidate :
         {TLinkKind::Reflink, TLinkKind::HardLink, TLinkKind::SymLink}) {
        if (name == LinkKindName(candidate)) {
            *kind = candidate;
            return true;
        }
    }
    // An unknown word, or one in other case, leaves *kind as it was.
    return false;
}
