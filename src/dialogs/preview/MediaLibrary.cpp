// The program's side of the media readers: ffmpeg and what it brings along (codecs, speech
// synthesis, TLS) would cost every start some 15 MB and dozens of libraries for a preview that
// many sessions never show. Without the library a file reads as no media.
#include "dialogs/preview/MediaLibrary.h"

#include "app/PrivateLibrary.h"
#include "dialogs/preview/MediaInfo.h"
#include "dialogs/preview/VideoFrame.h"

namespace {

struct TMediaEntries
{
    decltype(&TwinscoutReadMediaInfo) ReadInfo = nullptr;
    decltype(&TwinscoutReadVideoFrame) ReadFrame = nullptr;
};

// Loaded once, by whichever preview thread comes first.
const TMediaEntries& MediaEntries()
{
    static const TMediaEntries entries = [] {
        const QStringList candidates =
            PrivateLibraryCandidates(QStringLiteral("libtwinscout-media.so"));
        TMediaEntries found;
        found.ReadInfo = reinterpret_cast<decltype(&TwinscoutReadMediaInfo)>(
            ResolvePrivateLibrary(candidates, "TwinscoutReadMediaInfo"));
        found.ReadFrame = reinterpret_cast<decltype(&TwinscoutReadVideoFrame)>(
            ResolvePrivateLibrary(candidates, "TwinscoutReadVideoFrame"));
        return found;
    }();
    return entries;
}

} // namespace

TMediaInfo ReadMediaInfo(const QString& path)
{
    TMediaInfo info;
    if (const auto read = MediaEntries().ReadInfo)
        read(path, info);
    return info;
}

TVideoFrame ReadVideoFrame(const QString& path, int width, int height)
{
    TVideoFrame frame;
    if (const auto read = MediaEntries().ReadFrame)
        read(path, width, height, frame);
    return frame;
}
