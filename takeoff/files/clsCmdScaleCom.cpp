// The scale-correction command: picking the reference line, the dialog, and the correction of
// the bitmap, the drawing's scale, its draw area and the view.
#include "files/clsCmdScaleCom.h"

#include "files/clsCmdScaleComUndo.h"
#include "files/frmScaleCom.h"

#include "document/DrawingSettingsArea.h"
#include "document/VelmoraDocumentControl.h"
#include "document/mdlCommonSettings.h"
#include "document/mdlDevelopTools.h"
#include "document/mdlDevelopToolsPick.h"

#include "framework/StateScopes.h"
#include "framework/VelmoraAccess.h"
#include "framework/frmCADView.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGeneral.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/DrawElement.h"
#include "automation/DrawElements.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/ModalSeam.h"
#include "platform/forms/qt/Screen.h"
#include "platform/runtime/Runtime.h"

#include <QLineEdit>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr std::int16_t kBitmapType = 14;
constexpr char16_t kReadLayer[] = u"Read";

constexpr char16_t kFirstPointTwoAxes[] =
    u"基準線となる長さの第一点を指定してください。   初回は縦横両方向を補正します。";
constexpr char16_t kFirstPointOneAxis[] =
    u"基準線となる長さの第一点を指定してください。   指定座標により縦/横片方向を補正します。   "
    u"ESC：補正終了";
constexpr char16_t kFirstPointAgain[] = u"基準線となる長さの第一点を指定してください。";
constexpr char16_t kSecondPoint[] = u"基準線となる長さの第二点を指定してください。";
constexpr char16_t kTypeLength[] = u"補正後の線の長さを入力し、EnterまたはOKボタンを押してください";
constexpr char16_t kNoImage[] =
    u"下図レイヤーにイメージがないため、縮尺補正できません。\r\n"
    u"縮尺補正は読み込んだイメージの大きさを補正します。CAD図面は読み込んだ時の寸法のままです。";

// The drawing's scale after a correction stays within these: beyond them the draw area and
// the drawing scale the control derives from it are no longer numbers a drawing can hold.
constexpr double kMinScale = 0.001;
constexpr double kMaxScale = 1.0e6;
// The corrected bitmap and the view stay within this distance of the origin (1000 km in
// millimetres), and the bitmap keeps at least this size on each side.
constexpr double kMaxCoordinate = 1.0e9;
constexpr double kMinImageSide = 1.0;

// The value rounded to three significant digits towards the inside of a range: up for its
// lower end, down for its upper end. It is the number its text reads back as, so that the
// range shown is exactly the range accepted: the shown end itself, typed, is taken.
double RoundInward(double value, bool up) {
    if (!(value > 0.0) || !std::isfinite(value)) {
        return value;
    }
    const double unit = std::pow(10.0, std::floor(std::log10(value)) - 2.0);
    const double rounded = (up ? std::ceil(value / unit) : std::floor(value / unit)) * unit;
    if (!std::isfinite(rounded)) {
        return value;
    }
    return runtime::CDbl(runtime::CStr(rounded)).ValueOr(rounded);
}

// The largest factor by which the span [lo, hi] may grow about `centre` before one of its ends
// leaves the coordinates a drawing holds.
double LargestGrowth(double lo, double hi, double centre) {
    double largest = std::numeric_limits<double>::infinity();
    for (const double end : {lo, hi}) {
        const double d = end - centre;
        if (d > 0.0) {
            largest = std::min(largest, (kMaxCoordinate - centre) / d);
        } else if (d < 0.0) {
            largest = std::min(largest, (kMaxCoordinate + centre) / -d);
        }
    }
    return largest;
}

double NumberOf(const QLineEdit& box) {
    const runtime::Result<double> value = runtime::CDbl(box.text().toStdU16String());
    return value.Ok() ? value.Value() : 0.0;
}

} // namespace

clsCmdScaleCom::clsCmdScaleCom() : m_dialog(std::make_unique<frmScaleCom>()) {
    m_dialog->Load();
}

clsCmdScaleCom::~clsCmdScaleCom() {
    m_dialog->Unload();
}

std::int32_t clsCmdScaleCom::CountBaseImages(frmCADView& form) {
    CVelmoraCtrl& control = form.VelmoraControl();
    ElementMaskScope mask(control);
    const std::int16_t bitmapType = kBitmapType;
    mask.Set(ElementMaskScope::Types, {&bitmapType, 1});
    std::int16_t layer = -1;
    bool active = false;
    bool visible = false;
    bool selectable = false;
    std::int32_t count = 0;
    if (form.Velmora().GetLayerNameInfo(kReadLayer, layer, active, visible, selectable)) {
        mask.Set(ElementMaskScope::Layers, {&layer, 1});
        if (const auto masked = control.GetMaskedElements()) {
            count = masked->GetCount();
        }
    }
    return count;
}

bool clsCmdScaleCom::Execute(frmCADView*& Form) {
    // The correction scales the images of the base drawing. A CAD plan keeps the units it was
    // imported with: correcting its scale alone would change nothing the estimator measures.
    if (m_firstCorrection && Form != nullptr && CountBaseImages(*Form) == 0) {
        forms::MsgBox(kNoImage, forms::vbOKOnly | forms::vbExclamation);
        return Finish();
    }
    mdlGeneral::SetPromptText(m_firstCorrection ? kFirstPointTwoAxes : kFirstPointOneAxis);
    m_state = 0;
    return false;
}

bool clsCmdScaleCom::Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str,
                                 double& /*Value*/, std::int16_t& /*Button*/, double& X,
                                 double& Y) {
    if (Form == nullptr) {
        return false;
    }
    frmCADView& form = *Form;
    if (EvtId == CommandEventId::Cancel) {
        // Every attribute push of this command is popped where it was made, so ending pops
        // nothing here.
        if (m_state == 2) {
            DeleteReferenceLine(form);
        }
        form.Velmora().ResetRubber();
        return Finish();
    }
    switch (m_state) {
    case 0:
        if (EvtId == CommandEventId::Point) {
            PickFirstPoint(form, X, Y);
        }
        return false;
    case 1:
        if (EvtId == CommandEventId::Point) {
            TakeSecondPoint(form, X, Y);
        }
        return false;
    case 2:
        if (EvtId != CommandEventId::Text || Str != EnterText) {
            return false;
        }
        // A dialog closed with its close box answers Cancel and has been unloaded: it is
        // loaded again for the next showing.
        if (!m_dialog->IsLoaded()) {
            m_dialog->Load();
        }
        switch (m_dialog->g_nPram()) {
        case frmScaleCom::Accepted:
            Correct(form);
            return false;
        case frmScaleCom::Retry:
            form.Velmora().ResetRubber();
            DeleteReferenceLine(form);
            mdlGeneral::SetPromptText(kFirstPointAgain);
            m_state = 0;
            return false;
        default:
            form.Velmora().ResetRubber();
            DeleteReferenceLine(form);
            return Finish();
        }
    default:
        return false;
    }
}

bool clsCmdScaleCom::PickFirstPoint(frmCADView& form, double x, double y) {
    VelmoraAccess& velmora = form.Velmora();
    CVelmoraCtrl& control = form.VelmoraControl();

    // The bitmaps of the base-drawing layer.
    const std::int32_t count = CountBaseImages(form);

    if (count > 0) {
        velmora.PushAttr();
        mdlDevelopTools::ResetLayerStates();
        velmora.SetLayerNameInfo(kReadLayer, true, true, true);
        const std::int32_t picked = mdlDevelopTools::PickElementOfType(
            u"イメージ上の線分を選択してください", kBitmapType, x, y, false);
        velmora.PopAttr();
        if (picked == -1) {
            return false;
        }
        m_imageElement = picked;
        const std::vector<std::int32_t> selection = velmora.SelectElements();
        if (!selection.empty()) {
            control.ZOrder(selection.front(), 2);
        }
        velmora.ClearSelect();
        velmora.ReDraw();
    }

    m_x1 = x;
    m_y1 = y;
    m_state = 1;
    velmora.SetFixedPoint(1, x, y);
    velmora.SetRubber(8);
    mdlGeneral::SetPromptText(kSecondPoint);
    mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::RelativePoint;
    return true;
}

void clsCmdScaleCom::TakeSecondPoint(frmCADView& form, double x, double y) {
    VelmoraAccess& velmora = form.Velmora();
    CVelmoraCtrl& control = form.VelmoraControl();
    // Both points on one spot give no length to correct from: the point is not taken and the
    // second point is asked for again.
    const double length = velmora.Get2PDist(m_x1, m_y1, x, y);
    if (!(length > 0.0)) {
        return;
    }
    m_x2 = x;
    m_y2 = y;
    velmora.ResetRubber();
    m_vertical = !(std::fabs(m_x1 - m_x2) > std::fabs(m_y1 - m_y2));

    velmora.PushAttr();
    control.SetLineType(0);
    control.SetLineWidth(1);
    control.SetLineColor(12);
    m_referenceLine = velmora.AddLine(m_x1, m_y1, m_x2, m_y2);
    velmora.PopAttr();

    // Shown as every length of the drawing is shown; the correction itself uses the exact
    // length, so the rounding of the display never reaches the drawing's scale.
    std::u16string shown = mdlCommon::FormatDecimal(
        length, control.GetUserAreaInt(DrawingSettingsArea::LengthDecimals.Position));
    if (shown.empty()) {
        shown = runtime::CStr(length);
    }
    m_dialog->txtSelect->setText(QString::fromStdU16String(shown));
    m_pickedLength = length;
    AllowedLengths(form, m_minLength, m_maxLength);
    m_dialog->SetLengthRange(m_minLength, m_maxLength);

    mdlGeneral::SetPromptText(kTypeLength);
    velmora.ResetRubber();
    mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::None;
    m_state = 2;
    forms::SetMousePointer(forms::vbArrow);
    m_dialog->txtInput->clear();
    // The dialog's buttons hand their answer to this command as an event while it is shown.
    m_dialog->ShowModal();
}

void clsCmdScaleCom::Correct(frmCADView& form) {
    VelmoraAccess& velmora = form.Velmora();
    CVelmoraCtrl& control = form.VelmoraControl();

    const double typed = NumberOf(*m_dialog->txtInput);
    const double f = typed / m_pickedLength;
    if (!std::isfinite(f) || !(f > 0.0) || typed < m_minLength || typed > m_maxLength) {
        // No usable factor (the dialog lets none through; kept as a last guard): as "やり直し".
        velmora.ResetRubber();
        DeleteReferenceLine(form);
        mdlGeneral::SetPromptText(kFirstPointAgain);
        m_state = 0;
        return;
    }

    // What undo brings back with the bitmap this correction replaces.
    const clsCmdScaleComUndo::Before before =
        clsCmdScaleComUndo::CaptureBefore(form, m_imageElement);

    double vx1 = 0.0;
    double vy1 = 0.0;
    double vx2 = 0.0;
    double vy2 = 0.0;
    velmora.GetViewArea(vx1, vy1, vx2, vy2);
    const double cx = (vx1 + vx2) / 2.0;
    const double cy = (vy1 + vy2) / 2.0;
    const double hw = (vx2 - vx1) / 2.0;
    const double hh = (vy2 - vy1) / 2.0;

    double s = control.GetUserAreaDouble(DrawingSettingsArea::Scale.Position);
    if (s == 0.0) {
        s = 1.0;
    }
    s = f * s;
    control.SetDrawArea(0.0, 0.0, 400.0 * s, 280.0 * s, 1.0 / s);
    control.SetUserAreaDouble(DrawingSettingsArea::Scale.Position, s);
    mdlCommon::ApplyDrawingSettings(form.Document());

    const std::int32_t image = m_imageElement;
    if (m_firstCorrection) {
        m_firstCorrection = false;
        control.EditMove(1, &image, cx, cy, 0.0, f, automation::False, cx, cy);
    } else if (m_vertical) {
        control.EditMoveEx(1, &image, cx, cy, 0.0, 1.0, f, automation::False, cx, cy);
    } else {
        control.EditMoveEx(1, &image, cx, cy, 0.0, f, 1.0, automation::False, cx, cy);
    }
    // The move gave the bitmap a new number at the end of the drawing: back under the rest.
    std::int32_t newest = 0;
    if (const auto all = control.GetDrawElements()) {
        const std::int32_t count = all->GetCount();
        if (count > 0) {
            if (const auto element = all->GetItem(count - 1)) {
                newest = element->GetElmNo();
                control.ZOrder(newest, 2);
            }
        }
    }

    velmora.ResetRubber();
    DeleteReferenceLine(form);
    velmora.SetViewArea(cx - hw * f, cy - hh * f, cx + hw * f, cy + hh * f);
    velmora.ZoomFit();
    velmora.ReDraw();
    clsCmdScaleComUndo::Record(form, before, newest);

    frmCADView* formPtr = &form;
    Execute(formPtr);
}

void clsCmdScaleCom::AllowedLengths(frmCADView& form, double& min, double& max) const {
    CVelmoraCtrl& control = form.VelmoraControl();
    double s = control.GetUserAreaDouble(DrawingSettingsArea::Scale.Position);
    if (s == 0.0 || !std::isfinite(s)) {
        s = 1.0;
    }
    s = std::fabs(s);
    double smallest = kMinScale / s;
    double largest = kMaxScale / s;

    // The view, scaled about its centre like the bitmap.
    double vx1 = 0.0;
    double vy1 = 0.0;
    double vx2 = 0.0;
    double vy2 = 0.0;
    form.Velmora().GetViewArea(vx1, vy1, vx2, vy2);
    const double cx = (vx1 + vx2) / 2.0;
    const double cy = (vy1 + vy2) / 2.0;
    largest = std::min({largest, LargestGrowth(vx1, vx2, cx), LargestGrowth(vy1, vy2, cy)});

    // The bitmap, along the axes this correction scales.
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
    const std::shared_ptr<DrawElement> image =
        m_imageElement > 0 ? control.GetDrawElement(m_imageElement) : nullptr;
    if (image && image->GetBitmapData(x1, y1, x2, y2) != automation::False) {
        const bool scalesX = m_firstCorrection || !m_vertical;
        const bool scalesY = m_firstCorrection || m_vertical;
        const auto axis = [&](double lo, double hi, double centre) {
            if (hi < lo) {
                std::swap(lo, hi);
            }
            if (hi - lo > 0.0) {
                smallest = std::max(smallest, kMinImageSide / (hi - lo));
            }
            largest = std::min(largest, LargestGrowth(lo, hi, centre));
        };
        if (scalesX) {
            axis(x1, x2, cx);
        }
        if (scalesY) {
            axis(y1, y2, cy);
        }
    }
    min = RoundInward(smallest * m_pickedLength, true);
    max = RoundInward(largest * m_pickedLength, false);
}

void clsCmdScaleCom::DeleteReferenceLine(frmCADView& form) {
    if (m_referenceLine > 0) {
        std::int32_t number = m_referenceLine;
        form.Velmora().Delete(1, &number);
    }
    m_referenceLine = 0;
}

bool clsCmdScaleCom::Finish() {
    mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::None;
    return true;
}
