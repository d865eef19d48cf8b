#include "FixtureTree.h"

#include "platform/WindowMessage.h"

void TMessageLog::customEvent(QEvent* event)
{
    const auto* message = static_cast<TWindowMessage*>(event);
    // The text is copied at once, as a window would.
    Entries.append({message->Msg(), message->WParam, message->LParam,
                    message->Text.isNull() ? QString()
                                           : QString::fromUtf16(reinterpret_cast<const char16_t*>(
                                                 message->LParam))});
}
