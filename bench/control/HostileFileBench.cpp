// What a host pays after opening a hostile file that loaded: the fit (ZoomFit, the extent) and a
// full redraw painted once, through the control, for the largest drawings of nested blocks the
// readers still accept, and for lines at the ends of the doubles. Each iteration is one fit and
// one painted redraw; the target is under a second in a release build.
#include "BenchApplication.h"
#include "QuietSite.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/ControlInternals.h"

#include "model/CLineElement.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QString>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string Line(double x1, double y1, double x2, double y2) {
    return "0\nLINE\n8\n0\n10\n" + std::to_string(x1) + "\n20\n" + std::to_string(y1) + "\n11\n" +
           std::to_string(x2) + "\n21\n" + std::to_string(y2) + "\n";
}

std::string Insert(const std::string& block, double x, double y) {
    return "0\nINSERT\n8\n0\n2\n" + block + "\n10\n" + std::to_string(x) + "\n20\n" +
           std::to_string(y) + "\n";
}

std::string Block(const std::string& name, const std::string& body) {
    return "0\nBLOCK\n8\n0\n2\n" + name + "\n70\n0\n10\n0\n20\n0\n" + body + "0\nENDBLK\n8\n0\n";
}

// Levels L0..L(levels-1): L0 holds `lines` lines, each further level places the one below
// `fanOut` times; the drawing places the top level `top` times.
std::string Nested(int levels, int fanOut, int lines, int top) {
    std::string body;
    for (int i = 0; i < lines; ++i) {
        body += Line(0, i, 10, i);
    }
    std::string blocks = Block("L0", body);
    for (int level = 1; level < levels; ++level) {
        std::string places;
        for (int k = 0; k < fanOut; ++k) {
            places += Insert("L" + std::to_string(level - 1), 20.0 * k, 5.0 * level);
        }
        blocks += Block("L" + std::to_string(level), places);
    }
    std::string entities;
    for (int k = 0; k < top; ++k) {
        entities += Insert("L" + std::to_string(levels - 1), 0, 30.0 * k);
    }
    return "0\nSECTION\n2\nBLOCKS\n" + blocks + "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" +
           entities + "0\nENDSEC\n0\nEOF\n";
}

class FitControl {
public:
    FitControl() {
        benchplan::EnsureBenchApplication();
        m_Control.AttachWindow(&m_Site);
        m_Control.OnSize(1024, 768);
    }
    ~FitControl() { m_Control.DestroyWindow(); }

    bool LoadDxf(const std::string& text) {
        const fs::path file =
            fs::temp_directory_path() / ("velmora-hostile-bench-" + std::to_string(::getpid()) +
                                         ".dxf");
        std::ofstream(file, std::ios::binary) << text;
        const bool loaded =
            m_Control.LoadDXFFile(QString::fromStdString(file.string())) != automation::False;
        fs::remove(file);
        return loaded;
    }
    void FitAndPaint() {
        m_Control.ZoomFit();
        const gdi::Rect all{0, 0, 1024, 768};
        m_Control.OnDraw(all, all);
        benchmark::DoNotOptimize(m_Control.ScreenImage()->constBits());
    }

    QuietSite m_Site;
    CVelmoraCtrl m_Control;
};

void RunFit(benchmark::State& state, const std::string& dxf) {
    FitControl control;
    if (!control.LoadDxf(dxf)) {
        state.SkipWithError("the file was refused");
        return;
    }
    for (auto _ : state) {
        control.FitAndPaint();
    }
}

// 16 levels of two over one line: the deepest doubling a reader accepts.
void BM_FitNestedDoublingAccepted(benchmark::State& state) {
    RunFit(state, Nested(16, 2, 1, 1));
}
BENCHMARK(BM_FitNestedDoublingAccepted)->Unit(benchmark::kMillisecond);

// One block of 1,000 lines placed 2,000 times by the drawing: about the most placements of a
// wide block accepted.
void BM_FitWideBlockAccepted(benchmark::State& state) {
    RunFit(state, Nested(1, 0, 1000, 2000));
}
BENCHMARK(BM_FitWideBlockAccepted)->Unit(benchmark::kMillisecond);

// Lines at the ends of the doubles, and one in the middle.
void BM_FitWidestExtent(benchmark::State& state) {
    FitControl control;
    CDrawDatabase& db = Internals(control.m_Control).Database();
    db.AddElement(std::make_unique<CLineElement>(-1.7e308, -1.7e308, 1.7e308, 1.7e308));
    db.AddElement(std::make_unique<CLineElement>(0, 0, 10, 10));
    for (auto _ : state) {
        control.FitAndPaint();
    }
}
BENCHMARK(BM_FitWidestExtent)->Unit(benchmark::kMillisecond);

} // namespace
