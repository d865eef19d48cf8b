#pragma once

#include <QString>

struct TMediaInfo;
struct TVideoFrame;

// The media readers (ReadMediaInfo, ReadVideoFrame) live in libtwinscout-media.so with the
// media libraries they need, loaded on the first file the preview reads; the program reaches
// them through these two entries.
extern "C" void TwinscoutReadMediaInfo(const QString& path, TMediaInfo& info);
extern "C" void TwinscoutReadVideoFrame(const QString& path, int width, int height,
                                        TVideoFrame& frame);
