// How long the preview pane takes to show a 12-megapixel photo and a video's still frame, from
// the click until the picture is in place. Run by hand: twinscout-previewbench [runs].
#include "MediaFixture.h"
#include "preview/FramePreview.h"
#include "preview/PictureDecode.h"

#include <algorithm>
#include <cstdio>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace {

// Gradients and grain, so that the JPEG is as large as a camera's.
QImage Photo(int width, int height, bool grainy = true)
{
    // A diagonal gradient is painted first; unless grainy is false, each channel then gets the
    // same grain, clamped to 0..255.
    QImage image(width, height, QImage::Format_RGB32);
    QLinearGradient sky(0, 0, width, height);
    sky.setColorAt(0, QColor(90, 150, 220));
    sky.setColorAt(1, QColor(30, 110, 40));
    QPainter(&image).fillRect(image.rect(), sky);
    if (!grainy)
        return image;
    // A fixed seed makes the same grain, and so the same JPEG size, on every run.
    QRandomGenerator random(42);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // bounded(48u) gives 0..47, so the grain ranges from -24 to +23.
            const int grain = int(random.bounded(48u)) - 24;
            const QRgb pixel = line[x];
            line[x] = qRgb(std::clamp(qRed(pixel) + grain, 0, 255),
                           std::clamp(qGreen(pixel) + grain, 0, 255),
                           std::clamp(qBlue(pixel) + grain, 0, 255));
        }
    }
    return image;
}

// Takes the vector by value and sorts the copy. For an even count it returns the upper middle; for
// example, with 4 values it returns the third smallest.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

template <typename F>
double MedianMs(int runs, F&& step)
{
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        step();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return Median(times);
}

// From setting the file until the pane has shown it.
double PaneMs(TFramePreview& pane, const QString& path, int runs)
{
    // Waits in event-processing rounds of up to 5 ms until the pane is no longer busy. A final
    // state other than Picture is reported on stderr, but its time still counts toward the median.
    return MedianMs(runs, [&] {
        pane.SetFilename(path);
        while (pane.Busy())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        if (pane.State() != TFramePreview::TPreviewState::Picture)
            std::fprintf(stderr, "not shown: %s\n", qPrintable(path));
    });
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // runs is at least 1; text that atoi cannot read gives 0, which becomes 1.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
    QTemporaryDir folder;
    const QString photo = folder.filePath(QStringLiteral("photo.jpg"));
    const QString video = folder.filePath(QStringLiteral("clip.mp4"));
    const QString huge = folder.filePath(QStringLiteral("huge.jpg"));
    Photo(4000, 3000).save(photo, "jpg", 92);
    // 12000 × 8400 is 100.8 megapixels. The grain is left out for this image.
    Photo(12000, 8400, false).save(huge, "jpg", 92);
    if (!WriteTestVideo(video, 1920, 1080, 100)) {
        std::fprintf(stderr, "the video could not be written\n");
        return 1;
    }
    std::printf("photo: 4000 x 3000 JPEG, %.1f MB; video: 1920 x 1080 MPEG-4, 10 s, %.1f MB\n",
                double(QFileInfo(photo).size()) / 1e6, double(QFileInfo(video).size()) / 1e6);

    QWidget host;
    host.resize(300, 700);
    auto* panel = new QWidget(&host);
    panel->setGeometry(host.rect());
    TFramePreview* pane = TFramePreview::Dock(panel);
    host.show();
    QCoreApplication::processEvents();
    std::printf("median of %d runs, ms:\n", runs);
    auto row = [](const char* what, double ms) { std::printf("  %-48s %8.1f\n", what, ms); };
    // The same box is used for the decodes here and, doubled, for the 2x case.
    const QSize box(279, 500);
    row("photo decoded to fit 279 x 500", MedianMs(runs, [&] { DecodePicture(photo, box); }));
    row("photo decoded to fit 558 x 1000 (2x screen)",
        MedianMs(runs, [&] { DecodePicture(photo, box * 2); }));
    row("photo, from the click to the pane", PaneMs(*pane, photo, runs));
    // The 100-megapixel case runs at most 5 times, whatever the requested count.
    row("100-megapixel JPEG, from the click to the pane", PaneMs(*pane, huge, std::min(runs, 5)));
    row("video frame to fit 279 x 500", MedianMs(runs, [&] { DecodeVideoFrame(video, box); }));
    row("video, from the click to the pane", PaneMs(*pane, video, runs));
    delete pane;
    return 0;
}
