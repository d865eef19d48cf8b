/*
 * Builds media files for tests. WriteTestVideo uses libavformat and libavcodec to encode YUV 4:2:0
 * frames of a moving gradient as MPEG-4, in a container chosen from the file name. TVideoWriter
 * owns every FFmpeg object, so each early return frees them. Encode drains packets after each
 * frame and once more at the end. SilentWave assembles a RIFF WAVE file by hand from little-endian
 * fields and chunks.
 */
#include "MediaFixture.h"

#include <QFile>
#include <QtEndian>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
}

namespace {

QByteArray LittleEndian32(quint32 value)
{
    QByteArray bytes(4, Qt::Uninitialized);
    qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray LittleEndian16(quint16 value)
{
    QByteArray bytes(2, Qt::Uninitialized);
    qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray RiffChunk(const QByteArray& id, const QByteArray& data)
{
    // A RIFF chunk is a four-byte id, a 32-bit little-endian length of the unpadded data, the
    // data, and one pad byte when the length is odd. So "Title\0" (6 bytes) gets no pad, while
    // "Artist\0" (7) gets one.
    QByteArray chunk = id + LittleEndian32(static_cast<quint32>(data.size())) + data;
    if (data.size() % 2 != 0)
        chunk.append('\0');
    return chunk;
}

constexpr int kFramesPerSecond = 10;

// Everything the writer allocates, freed however it returns.
struct TVideoWriter
{
    AVFormatContext* Format = nullptr;
    AVCodecContext* Codec = nullptr;
    AVFrame* Frame = nullptr;
    AVPacket* Packet = nullptr;

    TVideoWriter() = default;
    TVideoWriter(const TVideoWriter&) = delete;
    TVideoWriter& operator=(const TVideoWriter&) = delete;
    ~TVideoWriter()
    {
        // These free functions take the pointer's address and set it to null, and accept members
        // still null after an early return.
        av_packet_free(&Packet);
        av_frame_free(&Frame);
        avcodec_free_context(&Codec);
        if (Format) {
            // The output file is closed before the format context holding its pb pointer is freed;
            // pb is set only once avio_open succeeds.
            if (Format->pb)
                avio_closep(&Format->pb);
            avformat_free_context(Format);
        }
    }
};

void FillGradient(AVFrame* frame, int index)
{
    for (int y = 0; y < frame->height; ++y) {
        for (int x = 0; x < frame->width; ++x)
            frame->data[0][y * frame->linesize[0] + x] =
                static_cast<uint8_t>((x * 255 / frame->width + index * 8) & 0xFF);
    }
    // In YUV420P the chroma planes are half size in each direction; U rises by row and V falls by
    // column, the same in every frame.
    for (int y = 0; y < frame->height / 2; ++y) {
        for (int x = 0; x < frame->width / 2; ++x) {
            frame->data[1][y * frame->linesize[1] + x] = static_cast<uint8_t>(64 + y);
            frame->data[2][y * frame->linesize[2] + x] = static_cast<uint8_t>(192 - x);
        }
    }
}

// Sends one frame (or, with none, the end of the stream) and writes what the encoder returns.
bool Encode(TVideoWriter& writer, AVStream* stream, const AVFrame* frame)
{
    // A null frame puts the encoder in draining mode; the loop then collects every buffered packet
    // until AVERROR_EOF.
    if (avcodec_send_frame(writer.Codec, frame) < 0)
        return false;
    for (;;) {
        const int result = avcodec_receive_packet(writer.Codec, writer.Packet);
        // EAGAIN means the encoder wants more input and EOF means draining is complete; both are
        // normal ends for this call.
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
            return true;
        if (result < 0)
            return false;
        // Packet times are in codec units of 1/10 s. They must be converted to the stream's time
        // base, which avformat_write_header may have changed.
        av_packet_rescale_ts(writer.Packet, writer.Codec->time_base, stream->time_base);
        writer.Packet->stream_index = stream->index;
        if (av_interleaved_write_frame(writer.Format, writer.Packet) < 0)
            return false;
    }
}

} // namespace

bool WriteTestVideo(const QString& path, int width, int height, int frames)
{
    av_log_set_level(AV_LOG_QUIET);
    const QByteArray fileName = QFile::encodeName(path);
    TVideoWriter writer;
    // With no format and no format name given, libavformat picks the container from the file
    // name's extension; an unrecognised extension fails here.
    if (avformat_alloc_output_context2(&writer.Format, nullptr, nullptr, fileName.constData()) < 0)
        return false;
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (!codec)
        return false;
    AVStream* stream = avformat_new_stream(writer.Format, nullptr);
    writer.Codec = avcodec_alloc_context3(codec);
    writer.Frame = av_frame_alloc();
    writer.Packet = av_packet_alloc();
    // Any allocation failure returns at once; the writer's destructor frees whatever was
    // allocated.
    if (!stream || !writer.Codec || !writer.Frame || !writer.Packet)
        return false;

    writer.Codec->width = width;
    writer.Codec->height = height;
    writer.Codec->pix_fmt = AV_PIX_FMT_YUV420P;
    // With a time base of one frame, pts simply counts frames. gop_size 5 asks for a key frame at
    // least every five frames.
    writer.Codec->time_base = AVRational{1, kFramesPerSecond};
    writer.Codec->framerate = AVRational{kFramesPerSecond, 1};
    writer.Codec->gop_size = 5;
    writer.Codec->bit_rate = 400000;
    // Some containers want codec headers in extradata rather than in the stream, and this flag
    // requests that. It must be set before avcodec_open2.
    if (writer.Format->oformat->flags & AVFMT_GLOBALHEADER)
        writer.Codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(writer.Codec, codec, nullptr) < 0 ||
        avcodec_parameters_from_context(stream->codecpar, writer.Codec) < 0)
        return false;
    // This is only a hint set before the header is written; the muxer may replace it, which is why
    // Encode rescales each packet.
    stream->time_base = writer.Codec->time_base;
    if (avio_open(&writer.Format->pb, fileName.constData(), AVIO_FLAG_WRITE) < 0 ||
        avformat_write_header(writer.Format, nullptr) < 0)
        return false;

    writer.Frame->format = AV_PIX_FMT_YUV420P;
    writer.Frame->width = width;
    writer.Frame->height = height;
    // Alignment 0 lets FFmpeg choose, so linesize may exceed the width; FillGradient allows for
    // that.
    if (av_frame_get_buffer(writer.Frame, 0) < 0)
        return false;
    for (int index = 0; index < frames; ++index) {
        // The encoder may still hold a reference to the previous buffer; this gives the frame a
        // buffer of its own before it is overwritten.
        if (av_frame_make_writable(writer.Frame) < 0)
            return false;
        FillGradient(writer.Frame, index);
        writer.Frame->pts = index;
        if (!Encode(writer, stream, writer.Frame))
            return false;
    }
    // The null frame flushes the last delayed packets before the trailer finalises the file; the
    // writer's destructor then closes it.
    return Encode(writer, stream, nullptr) && av_write_trailer(writer.Format) == 0;
}

QByteArray SilentWave()
{
    constexpr quint32 kRate = 8000;
    // The fmt fields in order: PCM format 1, one channel, 8000 samples/s, 16000 bytes/s (rate × 2
    // bytes), block align 2, 16 bits per sample.
    const QByteArray format = LittleEndian16(1) + LittleEndian16(1) + LittleEndian32(kRate) +
                              LittleEndian32(kRate * 2) + LittleEndian16(2) + LittleEndian16(16);
    // Each INFO string keeps its terminating NUL, so the lengths 6 and 7 include it.
    const QByteArray info = "INFO" + RiffChunk("INAM", QByteArray("Title", 6)) +
                            RiffChunk("IART", QByteArray("Artist", 7));
    // The data chunk is 16,000 zero bytes, one second of 16-bit silence; the outer RIFF chunk
    // wraps everything with "WAVE" as its form type.
    const QByteArray body = "WAVE" + RiffChunk("fmt ", format) +
                            RiffChunk("data", QByteArray(kRate * 2, '\0')) +
                            RiffChunk("LIST", info);
    return RiffChunk("RIFF", body);
}
