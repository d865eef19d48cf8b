/*
 * Turns a similarity distance into the name the ribbon shows. Each text is looked up in the
 * Message section of the language tables, with the English text as the fallback.
 */
#include "SimilarityChoice.h"

#include "config/LanguageTables.h"
#include "config/TextFormat.h"
#include "search/Similarity.h"

QString SimilarityText(int distance)
{
    const auto text = [](const char* key, const char* def) {
        return Translate(QStringLiteral("Message"), QString::fromLatin1(key),
                         QString::fromLatin1(def));
    };
    switch (distance) {
    case kSimilarityStrict:
        return text("SimilarityStrict", "Strict");
    case kSimilarityNormal:
        return text("SimilarityNormal", "Normal");
    case kSimilarityLoose:
        return text("SimilarityLoose", "Loose");
    default:
        // Any other distance fills the pattern's %d. For example, 7 gives "Custom (7)".
        return FormatText(text("SimilarityCustom", "Custom (%d)"), {QString::number(distance)});
    }
}
