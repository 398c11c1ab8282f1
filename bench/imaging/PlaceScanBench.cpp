// Placing an A0 sheet scanned at 300 dpi (14043 x 9933 pixels) as the base of a new drawing:
// the scan converted to a BMP in a private folder, the BMP added to an offscreen control with
// AddBitmap, deleted, the view fitted and painted once. Three scans: a colour JPEG, a 1-bit
// TIFF and the same TIFF stored on its side with an orientation tag, all a plan-like picture (white
// paper, dark walls, thin lines, hatching) made once per run in a temporary folder. Each iteration
// is one whole placing; the peak resident memory of the process is reported as a counter (run one
// benchmark per process to read it alone).
#include "BenchApplication.h"
#include "QuietSite.h"

#include "automation/CVelmoraCtrl.h"
#include "platform/imaging/ConversionFolder.h"
#include "platform/imaging/ImageConvert.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QImage>
#include <QImageIOHandler>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <random>
#include <string>

namespace {

constexpr int kScanWidth = 14043; // A0 landscape, 1189 mm at 300 dpi
constexpr int kScanHeight = 9933; // 841 mm at 300 dpi
constexpr int kWindowWidth = 1024;
constexpr int kWindowHeight = 768;

// A floor plan as a scanner sees it: a sheet border and title block, a grid of rooms with
// thick walls, door swings, thin dimension lines and hatched areas.
void DrawPlan(QImage& image) {
    image.fill(qRgb(250, 250, 247));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    std::mt19937 random(20261214);
    auto uniform = [&random](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(random);
    };
    const QColor ink(30, 30, 35);
    p.setPen(QPen(ink, 14));
    p.drawRect(150, 150, kScanWidth - 300, kScanHeight - 300);
    p.setPen(QPen(ink, 6));
    p.drawRect(kScanWidth - 3150, kScanHeight - 1350, 3000, 1200);
    for (int i = 1; i < 5; ++i) {
        p.drawLine(kScanWidth - 3150, kScanHeight - 1350 + i * 240, kScanWidth - 150,
                   kScanHeight - 1350 + i * 240);
    }
    // Rooms: walls of 12 to 24 pixels (10 to 20 cm at 1:100), doors in some of them.
    const int left = 900, top = 900, cols = 9, rows = 6;
    const int cellW = (kScanWidth - 4500) / cols, cellH = (kScanHeight - 2400) / rows;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const int x = left + c * cellW, y = top + r * cellH;
            p.setPen(QPen(ink, uniform(12, 24)));
            p.drawRect(x, y, cellW, cellH);
            p.setPen(QPen(ink, 3));
            const int d = 270;
            p.drawArc(x + 120, y + cellH - d, 2 * d, 2 * d, 90 * 16, 90 * 16);
            p.drawLine(x + 120 + d, y + cellH - d, x + 120 + d, y + cellH);
            if ((r + c) % 4 == 0) {
                p.setPen(QPen(ink, 2));
                for (int k = -cellH; k < cellW; k += 60) {
                    p.drawLine(x + std::max(0, k), y + std::max(0, -k),
                               x + std::min(cellW, k + cellH), y + std::min(cellH, cellW - k));
                }
            }
        }
    }
    // Dimension lines with ticks above and beside the rooms.
    p.setPen(QPen(ink, 2));
    for (int c = 0; c <= cols; ++c) {
        const int x = left + c * cellW;
        p.drawLine(x, 500, x, 860);
        p.drawLine(x - 30, 560, x + 30, 620);
    }
    p.drawLine(left, 590, left + cols * cellW, 590);
    for (int r = 0; r <= rows; ++r) {
        const int y = top + r * cellH;
        p.drawLine(500, y, 860, y);
    }
    p.drawLine(590, top, 590, top + rows * cellH);
    // Furniture and fittings: small rectangles and circles here and there.
    p.setPen(QPen(ink, 3));
    for (int i = 0; i < 400; ++i) {
        const int x = uniform(left + 100, left + cols * cellW - 400);
        const int y = uniform(top + 100, top + rows * cellH - 400);
        if (i % 2 == 0) {
            p.drawRect(x, y, uniform(80, 300), uniform(80, 300));
        } else {
            p.drawEllipse(x, y, uniform(60, 200), uniform(60, 200));
        }
    }
}

// The two scans, made once per run in a child process so that the picture drawn for them
// never counts towards the peak memory measured here.
class Scans {
public:
    static const Scans& Get() {
        static const Scans scans;
        return scans;
    }
    bool Ok() const { return m_ok; }
    std::u16string Jpeg() const { return m_folder.Path() + u"A0 scan.jpg"; }
    std::u16string Tiff() const { return m_folder.Path() + u"A0 scan.tif"; }
    // The 1-bit scan stored on its side with an orientation tag that turns it upright.
    std::u16string TurnedTiff() const { return m_folder.Path() + u"A0 scan turned.tif"; }

private:
    Scans() {
        if (!m_folder.IsValid()) {
            return;
        }
        const QString jpeg = QString::fromStdU16String(Jpeg());
        const QString tiff = QString::fromStdU16String(Tiff());
        const QString turned = QString::fromStdU16String(TurnedTiff());
        const pid_t child = ::fork();
        if (child == 0) {
            QImage plan(kScanWidth, kScanHeight, QImage::Format_RGB32);
            DrawPlan(plan);
            QImageWriter jpegWriter(jpeg, "jpeg");
            jpegWriter.setQuality(85);
            bool ok = jpegWriter.write(plan);
            const QImage bilevel = plan.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
            plan = QImage();
            QImageWriter tiffWriter(tiff, "tiff");
            tiffWriter.setCompression(1);
            ok = ok && tiffWriter.write(bilevel);
            QImageWriter turnedWriter(turned, "tiff");
            turnedWriter.setCompression(1);
            turnedWriter.setTransformation(QImageIOHandler::TransformationRotate90);
            ok = ok && turnedWriter.write(bilevel.transformed(QTransform().rotate(-90)));
            ::_exit(ok ? 0 : 1);
        }
        int status = 0;
        m_ok = child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
               WEXITSTATUS(status) == 0;
    }

    imaging::ConversionFolder m_folder;
    bool m_ok = false;
};

double PeakResidentMebibytes() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // kibibytes on Linux
}

enum class Scan { ColourJpeg, BilevelTiff, TurnedBilevelTiff };

void PlaceScan(benchmark::State& state, Scan scan) {
    // The scans first: their child process is forked before Qt starts any thread.
    const Scans& scans = Scans::Get();
    benchplan::EnsureBenchApplication();
    if (!scans.Ok()) {
        state.SkipWithError("the A0 scans could not be made");
        return;
    }
    const bool jpeg = scan == Scan::ColourJpeg;
    const std::u16string source = jpeg                        ? scans.Jpeg()
                                  : scan == Scan::BilevelTiff ? scans.Tiff()
                                                              : scans.TurnedTiff();
    state.counters["scan_MB"] =
        static_cast<double>(QFile(QString::fromStdU16String(source)).size()) / 1e6;
    for (auto _ : state) {
        const imaging::ConversionFolder folder;
        const std::u16string bmp = folder.Path() + (jpeg ? u"A0 scan_jpg.BMP" : u"A0 scan_tif.BMP");
        if (imaging::ImageConv(source, 0, bmp) == 0) {
            state.SkipWithError("the scan was not converted");
            return;
        }
        QuietSite site;
        CVelmoraCtrl control;
        control.AttachWindow(&site);
        control.OnSize(kWindowWidth, kWindowHeight);
        const QString bmpName = QString::fromStdU16String(bmp);
        if (control.AddBitmap(0, 0, 480, 300, bmpName) == 0) {
            state.SkipWithError("the BMP was not placed");
            control.DestroyWindow();
            return;
        }
        QFile::remove(bmpName);
        control.ZoomFit();
        const gdi::Rect all{0, 0, kWindowWidth, kWindowHeight};
        control.OnDraw(all, all);
        benchmark::DoNotOptimize(control.ScreenImage()->constBits());
        control.DestroyWindow();
    }
    state.counters["peak_rss_MiB"] = PeakResidentMebibytes();
}

void BM_PlaceA0ColourJpeg(benchmark::State& state) {
    PlaceScan(state, Scan::ColourJpeg);
}
void BM_PlaceA0BilevelTiff(benchmark::State& state) {
    PlaceScan(state, Scan::BilevelTiff);
}
void BM_PlaceA0TurnedBilevelTiff(benchmark::State& state) {
    PlaceScan(state, Scan::TurnedBilevelTiff);
}

} // namespace

BENCHMARK(BM_PlaceA0ColourJpeg)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_PlaceA0BilevelTiff)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_PlaceA0TurnedBilevelTiff)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
