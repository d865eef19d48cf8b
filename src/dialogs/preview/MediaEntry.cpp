// The entries of libtwinscout-media.so; everything else in it stays hidden, so that its
// readers never meet the program's functions of the same name.
#include "dialogs/preview/MediaInfo.h"
#include "dialogs/preview/MediaLibrary.h"
#include "dialogs/preview/VideoFrame.h"

extern "C" Q_DECL_EXPORT void TwinscoutReadMediaInfo(const QString& path, TMediaInfo& info)
{
    info = ReadMediaInfo(path);
}

extern "C" Q_DECL_EXPORT void TwinscoutReadVideoFrame(const QString& path, int width, int height,
                                                      TVideoFrame& frame)
{
    frame = ReadVideoFrame(path, width, height);
}
