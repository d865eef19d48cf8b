/*
 * Opens a media file with libavformat, probes its streams and fills a TMediaInfo with the duration
 * and a fixed set of tags. The tags come from the container's metadata, or from the first audio
 * stream's when the container has none. After a successful open, the context is closed whether or
 * not probing worked.
 */
#include "dialogs/preview/MediaInfo.h"

#include "dialogs/preview/MediaLog.h"

#include <QFile>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

namespace {

constexpr const char* kTagKeys[] = {"title", "artist", "album", "date", "genre", "track"};

// The known tags present in `metadata`, in the fixed order; av_dict_get ignores case.
QList<QPair<QString, QString>> KnownTags(const AVDictionary* metadata)
{
    QList<QPair<QString, QString>> tags;
    // Keys are tried in kTagKeys order, so the result keeps that order whatever the file's order;
    // blank values are dropped.
    for (const char* key : kTagKeys) {
        const AVDictionaryEntry* entry = av_dict_get(metadata, key, nullptr, 0);
        if (!entry || !entry->value)
            continue;
        const QString value = QString::fromUtf8(entry->value);
        if (!value.trimmed().isEmpty())
            tags.append({QLatin1String(key), value});
    }
    return tags;
}

// Some containers (Ogg, for one) keep the tags on the audio stream instead.
const AVDictionary* FirstAudioStreamMetadata(const AVFormatContext* context)
{
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVStream* stream = context->streams[i];
        if (stream->codecpar && stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
            return stream->metadata;
    }
    return nullptr;
}

} // namespace

TMediaInfo ReadMediaInfo(const QString& path)
{
    SilenceMediaLog();
    TMediaInfo info;
    AVFormatContext* context = nullptr;
    // On failure the library frees the context itself.
    if (avformat_open_input(&context, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return info;
    // ok is set only when the streams can be probed; a file that opens but fails probing still
    // reports false.
    if (avformat_find_stream_info(context, nullptr) >= 0) {
        info.ok = true;
        // The duration is in AV_TIME_BASE units (microseconds), e.g. 2500000 gives 2500 ms; an
        // unknown or negative duration leaves -1.
        if (context->duration != AV_NOPTS_VALUE && context->duration >= 0)
            info.durationMs = context->duration * 1000 / AV_TIME_BASE;
        info.tags = KnownTags(context->metadata);
        if (info.tags.isEmpty())
            info.tags = KnownTags(FirstAudioStreamMetadata(context));
    }
    avformat_close_input(&context);
    return info;
}
