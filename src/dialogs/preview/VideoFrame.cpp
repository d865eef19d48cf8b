/*
 * Grabs one still frame of a video through libffmpegthumbnailer's C interface. TThumbnailer owns
 * the thumbnailer and its image buffer for the length of one call. ReadVideoFrame silences both
 * log paths, sets the options, generates the frame and copies the pixels out only when their size
 * equals width × height × 3.
 */
#include "dialogs/preview/VideoFrame.h"

#include "dialogs/preview/MediaLog.h"

#include <libffmpegthumbnailer/videothumbnailerc.h>
#include <QFile>

namespace {

// Installed as the log callback, so the library's own messages are dropped.
void IgnoreThumbnailerLog(ThumbnailerLogLevel, const char*) {}

// Owns the thumbnailer and its image so that every return frees both.
class TThumbnailer
{
public:
    // Either handle may be null when creation fails; the destructor and ReadVideoFrame check each
    // one.
    TThumbnailer()
        : fThumbnailer(video_thumbnailer_create()), fImage(video_thumbnailer_create_image_data())
    {
    }
    ~TThumbnailer()
    {
        if (fImage)
            video_thumbnailer_destroy_image_data(fImage);
        if (fThumbnailer)
            video_thumbnailer_destroy(fThumbnailer);
    }
    // A copy would free both handles twice.
    TThumbnailer(const TThumbnailer&) = delete;
    TThumbnailer& operator=(const TThumbnailer&) = delete;

    video_thumbnailer* Thumbnailer() const { return fThumbnailer; }
    image_data* Image() const { return fImage; }

private:
    video_thumbnailer* fThumbnailer;
    image_data* fImage;
};

} // namespace

TVideoFrame ReadVideoFrame(const QString& path, int width, int height)
{
    if (width <= 0 || height <= 0)
        return {};
    // Runs before generating, so messages printed while opening the file are quiet as well.
    SilenceMediaLog();
    const TThumbnailer thumbnailer;
    video_thumbnailer* settings = thumbnailer.Thumbnailer();
    image_data* image = thumbnailer.Image();
    if (!settings || !image)
        return {};
    video_thumbnailer_set_log_callback(settings, IgnoreThumbnailerLog);
    settings->thumbnail_image_type = Rgb;
    settings->maintain_aspect_ratio = 1;
    // The frame is taken 10 percent into the video rather than at its first frame.
    settings->seek_percentage = 10;
    video_thumbnailer_set_size(settings, width, height);
    // encodeName gives the path in the file system's encoding.
    if (video_thumbnailer_generate_thumbnail_to_buffer(
            settings, QFile::encodeName(path).constData(), image) != 0)
        return {};

    // The product is computed in 64 bits so large frames cannot overflow int. For example, 320 ×
    // 180 × 3 = 172,800.
    const qint64 size = qint64(image->image_data_width) * image->image_data_height * 3;
    // A size that differs from the product, for example rows with padding, is refused, so `rgb`
    // holds tight rows.
    if (!image->image_data_ptr || image->image_data_width <= 0 || image->image_data_height <= 0 ||
        image->image_data_size != size)
        return {};
    TVideoFrame frame;
    // Copied out before the destructor frees the library's image data.
    frame.rgb = QByteArray(reinterpret_cast<const char*>(image->image_data_ptr),
                           static_cast<qsizetype>(size));
    frame.width = image->image_data_width;
    frame.height = image->image_data_height;
    return frame;
}
