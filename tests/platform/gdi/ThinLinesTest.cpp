// The thin-line writer against Qt itself: batches of random lines, drawn once by QPainter with
// the device context's one-pixel pen and once by the writer, must leave the same pixels, also
// for lines cut at the image's edges, lines from far outside, dots and lines running back.
#include "platform/gdi/qt/ThinLines.h"

#include <QImage>
#include <QLine>
#include <QPainter>
#include <QPen>
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <sstream>
#include <vector>

namespace {

using gdi::Point;

constexpr QRgb kInk = 0xFF1E7BC4;

QImage Blank(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

QImage ByQt(int width, int height, const std::vector<Point>& points) {
    QImage image = Blank(width, height);
    std::vector<QLine> lines;
    for (std::size_t i = 0; i + 1 < points.size(); i += 2) {
        lines.emplace_back(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y);
    }
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    QPen pen{QColor::fromRgb(kInk), 0};
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    p.drawLines(lines.data(), static_cast<int>(lines.size()));
    return image;
}

QImage ByWriter(int width, int height, const std::vector<Point>& points) {
    QImage image = Blank(width, height);
    const gdi::PixelRows rows{reinterpret_cast<std::uint32_t*>(image.bits()), width, height,
                              image.bytesPerLine() / 4};
    gdi::DrawThinLines(rows, points, kInk);
    return image;
}

std::string Describe(const std::vector<Point>& points) {
    std::ostringstream out;
    for (std::size_t i = 0; i + 1 < points.size(); i += 2) {
        out << "(" << points[i].x << "," << points[i].y << ")-(" << points[i + 1].x << ","
            << points[i + 1].y << ") ";
    }
    return out.str();
}

// Random batches of one kind of line; the first batch whose pixels differ from Qt's fails.
void ExpectSameAsQt(int width, int height, int batches,
                    const std::function<Point(std::mt19937&, const Point*)>& end) {
    std::mt19937 random(77u + static_cast<unsigned>(width));
    std::uniform_int_distribution<int> batchSize(1, 80);
    for (int b = 0; b < batches; ++b) {
        std::vector<Point> points;
        const int lines = batchSize(random);
        for (int i = 0; i < lines; ++i) {
            const Point a = end(random, nullptr);
            points.push_back(a);
            points.push_back(end(random, &a));
        }
        const QImage expected = ByQt(width, height, points);
        const QImage actual = ByWriter(width, height, points);
        if (expected != actual) {
            ADD_FAILURE() << "batch " << b << " on " << width << "x" << height << ": "
                          << Describe(points);
            return;
        }
    }
}

TEST(ThinLinesTest, RandomLinesGiveQtsPixels) {
    struct Case {
        const char* name;
        int width;
        int height;
        int spread; // how far beyond the image an end may lie
        int reach;  // the longest second end from the first, 0 for anywhere
    };
    const Case cases[] = {
        {"short dashes over the image", 97, 61, 4, 12},
        {"dashes at the edges", 40, 30, 8, 10},
        {"long lines across", 97, 61, 40, 0},
        {"lines from far outside", 64, 48, 100000, 0},
        {"one-pixel image", 1, 1, 3, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectSameAsQt(c.width, c.height, 3000, [&c](std::mt19937& r, const Point* from) {
            if (from && c.reach > 0) {
                std::uniform_int_distribution<int> d(-c.reach, c.reach);
                return Point{from->x + d(r), from->y + d(r)};
            }
            std::uniform_int_distribution<int> x(-c.spread, c.width + c.spread);
            std::uniform_int_distribution<int> y(-c.spread, c.height + c.spread);
            return Point{x(r), y(r)};
        });
    }
}

TEST(ThinLinesTest, SpecialLinesGiveQtsPixels) {
    // Axis-parallel and diagonal lines, dots, and a line followed by its reverse (the run back
    // along the same axis reaches half a pixel further), each batch compared as a whole.
    const std::vector<std::vector<Point>> batches = {
        {{2, 3}, {20, 3}, {20, 5}, {2, 5}, {4, 1}, {4, 25}, {6, 25}, {6, 1}},
        {{1, 1}, {21, 21}, {21, 23}, {1, 3}, {3, 20}, {20, 3}, {25, 4}, {25, 4}},
        {{5, 5}, {12, 7}, {12, 9}, {5, 7}, {5, 11}, {12, 13}, {7, 2}, {9, 14}, {10, 15}, {8, 3}},
        {{-2000000000, 10}, {2000000000, 11}, {10, 2000000000}, {12, -2000000000}},
        {{-1, -1}, {30, 30}, {30, 0}, {-1, 31}, {0, 0}, {29, 0}, {29, 1}, {0, 1}},
    };
    for (const auto& points : batches) {
        EXPECT_EQ(ByWriter(30, 30, points), ByQt(30, 30, points)) << Describe(points);
    }
}

} // namespace
