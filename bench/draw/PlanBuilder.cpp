// The large plan of the drawing benchmarks, the same on every run (one fixed random sequence).
#include "PlanBuilder.h"

#include "draw/CDrawSettings.h"
#include "model/CDrawDatabase.h"
#include "model/CLineElement.h"
#include "model/CPolylineElement.h"
#include "model/CTextElement.h"

#include "platform/text/Cp932.h"

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace benchplan {

// Fills the database in three passes, lines, then polylines, then texts, all fed by one generator,
// so a draw added, dropped or moved anywhere shifts everything after it. Attributes reach the
// elements through `s`, which is set before each one is added. Only the start points are bound to
// the plan area: a line starting at x = 99,000 can end near 105,000.
void BuildPlan(CDrawDatabase& db, CDrawSettings& s) {
    std::mt19937 random(20240611u);
    std::uniform_real_distribution<double> px(0.0, kPlanWidth);
    std::uniform_real_distribution<double> py(0.0, kPlanHeight);
    std::uniform_real_distribution<double> length(300.0, 6000.0);
    std::uniform_real_distribution<double> turn(0.0, 6.283185307179586);
    std::uniform_int_distribution<int> lineType(0, 12);
    std::uniform_int_distribution<int> color(1, 15);
    auto attributes = [&] {
        const int type = lineType(random);
        // Draws 0, 5 and 10 all give type 0; the other ten values, such as 7, pass through
        // unchanged.
        s.m_LineType = static_cast<std::int16_t>(type % 5 == 0 ? 0 : type);
        s.m_LineColor = static_cast<std::int16_t>(color(random));
    };
    for (int k = 0; k < kLines; ++k) {
        attributes();
        const double x = px(random);
        const double y = py(random);
        const double a = turn(random);
        const double l = length(random);
        db.AddElement(
            std::make_unique<CLineElement>(x, y, x + l * std::cos(a), y + l * std::sin(a)));
    }
    std::vector<double> xs(12);
    std::vector<double> ys(12);
    for (int k = 0; k < kPolylines; ++k) {
        attributes();
        xs[0] = px(random);
        ys[0] = py(random);
        for (int i = 1; i < 12; ++i) {
            const double a = turn(random);
            // Half the range of the single lines, so a segment is 150 to 3,000 long.
            const double l = length(random) * 0.5;
            xs[i] = xs[i - 1] + l * std::cos(a);
            ys[i] = ys[i - 1] + l * std::sin(a);
        }
        db.AddElement(std::make_unique<CPolylineElement>(12, xs.data(), ys.data()));
    }
    const std::string names[] = {cp932::FromWide(u"居間 12.5㎡"), cp932::FromWide(u"洋室1"),
                                 cp932::FromWide(u"廊下 3.24㎡"), "WC"};
    // Set only now, so that the lines and polylines above keep the layer `s` came in with.
    s.m_CurrentLayer = kTextLayer;
    TextStyle style;
    style.m_Height = 800.0f; // 8 pixels at the fit view: every text is drawn
    style.m_Width = 800.0f;
    style.m_FontName = cp932::FromWide(u"ＭＳ ゴシック");
    for (int k = 0; k < kTexts; ++k) {
        style.m_Color = static_cast<std::uint8_t>(color(random));
        // 9 positions and 4 names share no factor, so each pairing turns up once in every 36
        // texts.
        style.m_Position = static_cast<std::uint8_t>(k % 9);
        db.AddElement(std::make_unique<CTextElement>(px(random), py(random), &style, names[k % 4]));
    }
    s.m_CurrentLayer = 0;
}

} // namespace benchplan
