// Legend placement: the two corners, the frame, the labels and the colour swatches.
#include "drafting/clsCmdExpNotes.h"

#include "figures/mdlCommonAttributes.h"

#include "document/DrawingSettingsArea.h"
#include "document/VelmoraDocumentControl.h"

#include "framework/frmCADView.h"
#include "framework/mdlGeneral.h"

#include "automation/CVelmoraCtrl.h"

#include "platform/forms/qt/Screen.h"
#include "platform/runtime/Runtime.h"

#include <algorithm>
#include <array>

namespace {

constexpr char16_t kFirstCorner[] = u"凡例を記入する領域の第1点を指定して下さい。";
constexpr char16_t kSecondCorner[] = u"凡例を記入する領域の第2点を指定して下さい。";

struct LegendRow {
    const char16_t* Label;
    std::int32_t ColorPosition; // the category's colour in the drawing settings
};
constexpr std::array<LegendRow, 5> kRows{{
    {u"床・屋根", 254},
    {u"巾木・屋根", 268},
    {u"壁", 278},
    {u"天井", 292},
    {u"廻り縁", 306},
}};

std::int32_t RoundHalfEven(double value) {
    return runtime::CLng(value).ValueOr(0);
}

// Shows the hourglass while an event is handled, the default pointer after it.
class BusyPointer {
public:
    BusyPointer() { forms::SetMousePointer(forms::vbHourglass); }
    ~BusyPointer() { forms::SetMousePointer(forms::vbDefault); }
};

} // namespace

clsCmdExpNotes::clsCmdExpNotes() {
    mdlGeneral::SetPromptText(kFirstCorner);
}

bool clsCmdExpNotes::Execute(frmCADView*& Form) {
    if (Form == nullptr) {
        return true;
    }
    automation::Bool snap = automation::False;
    Form->VelmoraControl().GetAngleMode(snap);
    m_angleMode = snap != automation::False;
    Form->VelmoraControl().SetAngleMode(automation::False);
    return false;
}

bool clsCmdExpNotes::Finish(frmCADView& form) {
    form.VelmoraControl().SetAngleMode(automation::ToBool(m_angleMode));
    return true;
}

bool clsCmdExpNotes::Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& /*Str*/,
                                 double& /*Value*/, std::int16_t& /*Button*/, double& X,
                                 double& Y) {
    if (Form == nullptr) {
        return EvtId == CommandEventId::Cancel;
    }
    BusyPointer busy;
    CVelmoraCtrl& control = Form->VelmoraControl();
    if (EvtId == CommandEventId::Cancel) {
        if (m_rubber) {
            control.ResetRubber();
            m_rubber = false;
        }
        return Finish(*Form);
    }
    if (EvtId != CommandEventId::Point) {
        return false;
    }
    if (m_state == 0) {
        m_x = X;
        m_y = Y;
        control.SetFixedPoint(1, X, Y);
        control.SetRubber(7);
        m_rubber = true;
        m_state = 1;
        mdlGeneral::SetPromptText(kSecondCorner);
        return false;
    }
    control.ResetRubber();
    m_rubber = false;
    BuildLegend(*Form, m_x, m_y, X, Y);
    return Finish(*Form);
}

void clsCmdExpNotes::BuildLegend(frmCADView& form, double x1, double y1, double x2, double y2) {
    CVelmoraCtrl& control = form.VelmoraControl();
    mdlCommon::AttrScope attributes(form.Document());
    // The legend goes with the comments, whatever layer is current (after a room definition
    // that is the base drawing's): the comment and element delete reach it there, and it does
    // not show and hide with the base drawing.
    control.SetLayerNameInfo(QStringLiteral("String"), automation::True, automation::True,
                             automation::True);
    const double xmin = std::min(x1, x2);
    const double xmax = std::max(x1, x2);
    const double ymin = std::min(y1, y2);
    const double ymax = std::max(y1, y2);
    const double w = xmax - xmin;
    const double h = ymax - ymin;

    control.SetLineColor(0);
    control.SetLineType(0);
    const double frameX[5] = {xmin, xmax, xmax, xmin, xmin};
    const double frameY[5] = {ymin, ymin, ymax, ymax, ymin};
    control.AddPoly(5, frameX, frameY);

    // Seven equal bands: an empty one at the top, the five rows, an empty one at the bottom.
    const double pitch = h / 7.0;
    const double tx = xmin + w / 10.0;
    const double y0 = ymax - 2.0 * pitch;

    double d1 = 0, d2 = 0, d3 = 0, d4 = 0, scale = 1.0;
    control.GetDrawArea(d1, d2, d3, d4, scale);
    const std::int32_t textHeight = RoundHalfEven(10.0 * pitch);
    std::int32_t textWidth = textHeight;
    // A label of six characters must fit the label column.
    const double column = 0.8 * w / 2.0;
    if (column < 6.0 * textHeight) {
        textWidth = RoundHalfEven(column / 6.0 * 10.0);
    }
    control.SetTextHeight(RoundHalfEven(textHeight * scale));
    control.SetTextWidth(RoundHalfEven(textWidth * scale));
    control.SetTextPosition(0);
    control.SetTextAngle(0.0);
    control.SetTextPitch(0);
    control.SetTextItalic(automation::False);
    control.SetTextDir(0);
    control.SetTextFrameType(0);
    control.SetTextFont(control.GetUserAreaStr(DrawingSettingsArea::FormulaTextFont.Position));
    control.SetTextColor(0);

    const double cx = (xmin + xmax) / 2.0;
    const double swatch = 0.4 * w;
    for (std::size_t r = 0; r < kRows.size(); ++r) {
        const double yr = y0 - static_cast<double>(r) * pitch;
        control.AddString(1, &tx, &yr, QString::fromStdU16String(kRows[r].Label));
        const std::int16_t color = control.GetUserAreaInt(kRows[r].ColorPosition);
        const double xs[5] = {cx, cx + swatch, cx + swatch, cx, cx};
        const double ys[5] = {yr, yr, yr + pitch, yr + pitch, yr};
        control.AddPaintPoly(5, xs, ys, control.GetColorPallet(color));
    }
}
