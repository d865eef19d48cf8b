#include "FixtureTree.h"

void TMessageLog::WindowMessage(const TWindowMessage& message)
{
    // The text is copied at once, as a window would.
    Entries.append({message.Msg, message.WParam, message.LParam,
                    message.HasText
                        ? QString::fromUtf16(reinterpret_cast<const char16_t*>(message.LParam))
                        : QString()});
}
