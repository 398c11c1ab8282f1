// Large drawings: adding 100k elements to the database, and writing and reading back 100k
// elements that each carry a 500-byte user-data record (the takeoff program's room and slot
// data), with the peak resident memory of the process as a counter.
#include "model/CDrawDatabase.h"
#include "model/CDrawElement.h"
#include "model/CUserAreaRecord.h"
#include "draw/CDrawSettings.h"

#include "platform/bytes/ByteReader.h"
#include "platform/bytes/ByteWriter.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

// Times two paths through CDrawDatabase with a small element class whose record is four doubles.
// Each benchmark installs its own CDrawSettings through a DrawSettingsScope before it builds any
// element. One fills a fresh database per iteration; the other fills one database ahead of the
// timing, then writes its elements into a memory buffer and parses that buffer until it is used
// up. Write and Read must mirror each other, because a record is found only where the one before
// it ended.
constexpr int kCount = 100000;

// A two-point element with the record layout of a line, standing in for the element classes.
class BenchSegment : public CDrawElement {
public:
    BenchSegment() : CDrawElement(ElementType::Line) {}
    BenchSegment(double x1, double y1, double x2, double y2)
        : CDrawElement(ElementType::Line), m_p{x1, y1, x2, y2} {
        TakeCurrentAttributes();
    }

    int Draw(int mode, int, const ElementTransform*, std::int32_t colorOverride, int,
             int widthOverride) override {
        if (!PassesDrawTests(mode, colorOverride)) {
            return 0;
        }
        SelectDrawPen(mode, m_color, colorOverride, m_lineWidth, widthOverride);
        return DrawLine(m_lineType, GetLineFactor(), m_p[0], m_p[1], m_p[2], m_p[3]);
    }

    int Write(ByteWriter& out) const override {
        ByteWriter fields;
        // The coordinates are gathered in a buffer of their own, so that WriteRecord gets them as
        // one finished block of 4 x 8 = 32 bytes.
        for (double v : m_p) {
            fields.WriteF64(v);
        }
        return WriteRecord(out, fields.View());
    }

    int Read(ByteReader& in) override {
        return ReadRecord(in, [this](ByteReader& f) {
            for (double& v : m_p) {
                v = f.ReadF64();
            }
            // The four reads are not checked one by one; the reader's state after them decides
            // whether the whole record counts as read.
            return f.Ok();
        });
    }

private:
    double m_p[4] = {0, 0, 0, 0};
};

double PeakRssMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // On Linux ru_maxrss is in kilobytes, so 204800 gives 200 MB. It is the high-water mark of the
    // process and never falls, so a benchmark that runs later also reports the peak of the earlier
    // ones.
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_AddLines(benchmark::State& state) {
    CDrawSettings settings;
    DrawSettingsScope scope(&settings);
    for (auto _ : state) {
        // Declared inside the loop so that each iteration starts empty; destroying the 100,000
        // elements is therefore timed too.
        CDrawDatabase db;
        for (int i = 0; i < kCount; ++i) {
            db.AddElement(std::make_unique<BenchSegment>(i, 0, i + 1.0, 1.0));
        }
        benchmark::DoNotOptimize(db.GetCount());
    }
    state.SetItemsProcessed(state.iterations() * kCount);
    state.counters["peak_rss_MB"] = PeakRssMegabytes();
}
BENCHMARK(BM_AddLines)->Unit(benchmark::kMillisecond);

void BM_WriteReadUserData(benchmark::State& state) {
    CDrawSettings settings;
    DrawSettingsScope scope(&settings);
    CDrawDatabase db;
    for (int i = 0; i < kCount; ++i) {
        auto e = std::make_unique<BenchSegment>(i, 0, i + 1.0, 1.0);
        CUserAreaRecord& user = e->EnsureUserArea();
        for (int pos = 0; pos < 500; pos += 10) {
            user.SetDouble(pos, pos * 0.5);
            // The 8-byte double and this 2-byte integer fill each step of 10 without a gap; the
            // last pair takes bytes 490 to 497 and 498 to 499. The cast wraps for large i: 40000
            // is stored as -25536.
            user.SetInt(pos + 8, static_cast<std::int16_t>(i));
        }
        db.AddElement(std::move(e));
    }
    std::size_t bytes = 0;
    for (auto _ : state) {
        ByteWriter out;
        // Element numbers start at 1, hence the inclusive upper bound.
        for (int i = 1; i <= kCount; ++i) {
            db.GetElement(ElementNumber{i})->Write(out);
        }
        bytes = out.Size();
        FileVersionScope version(PasteFileVersion);
        ByteReader in(out.View());
        std::vector<std::unique_ptr<CDrawElement>> back;
        back.reserve(kCount);
        while (!in.AtEnd()) {
            auto e = std::make_unique<BenchSegment>();
            if (!e->Read(in)) {
                state.SkipWithError("read failed");
                break;
            }
            back.push_back(std::move(e));
        }
        benchmark::DoNotOptimize(back.size());
    }
    // Each iteration writes the same elements, so the size of the last buffer stands for all of
    // them.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["peak_rss_MB"] = PeakRssMegabytes();
}
BENCHMARK(BM_WriteReadUserData)->Unit(benchmark::kMillisecond);

} // namespace
