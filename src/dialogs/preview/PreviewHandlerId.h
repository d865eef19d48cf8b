#pragma once

#include <QString>

// What a preview shows a file with, answered from the desktop's MIME database by the file's
// name alone (the file is not opened): one of the program's own handlers by class id, "image"
// or "video" for a thumbnail, or empty when nothing is registered.
QString FindPreviewHandlerId(const QString& path);

// The program's own preview handlers.
inline constexpr char kPlainTextHandlerId[] = "{1531d583-8375-4d3f-b5fb-d23bbd169f22}";
inline constexpr char kPdfHandlerId[] = "{5d3c0b71-93a6-4e0b-9f24-6a1f0c7be2d4}";
inline constexpr char kPackageThumbnailHandlerId[] = "{a8e44f0e-2c1b-4d7a-8f63-0b59d21c7e90}";
inline constexpr char kAudioInfoHandlerId[] = "{c27f9a3e-61d4-4b85-a0e2-3f18b6d95c47}";

// How the MIME database classes a file name: the program id (its MIME type), the media class
// ("image", "video", "audio", "text" or empty) and the content type.
struct TFileClass
{
    QString programId;
    QString perceivedType;
    QString contentType;
};
TFileClass FileClassOf(const QString& path);
