// The print command: the printer dialog, the scale, the dragged frame and the print with the
// palette saved and written back around it.
#include "files/clscmdPrintOut.h"

#include "files/DrawingFileBinding.h"
#include "files/PrinterChoice.h"
#include "files/frmCmdPrintOut.h"

#include "framework/VelmoraAccess.h"
#include "framework/frmCADView.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGeneral.h"
#include "framework/mdlGlobal.h"

#include "automation/CVelmoraCtrl.h"

#include "platform/forms/qt/ModalSeam.h"
#include "platform/forms/qt/Screen.h"
#include "platform/gdi/DcHandles.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/PageSize.h"

#include <cmath>

namespace {

constexpr char16_t kDialogTitle[] = u"印刷";
constexpr char16_t kScalePrompt[] = u"縮尺を入力してください。  (1/n.n  n.nを入力)";
constexpr char16_t kBasePointPrompt[] =
    u"基準点を入力してください。印刷範囲はドラッグ表示されている枠内です。     "
    u"F8・・・縮尺入力に戻る";
constexpr char16_t kBadScale[] = u"縮尺が正しくありません。0より大きい数値を入力してください。";
constexpr char16_t kPrintFailed[] = u"印刷に失敗しました。";
constexpr char16_t kF8[] = u"w"; // character 119
constexpr int kPaletteSize = 32;
constexpr char16_t kWhite[] = u"16777215";

// F8 to F11 as the key parser hands them on.
bool IsFunctionKey(const std::u16string& text) {
    return text.size() == 1 && text[0] >= 119 && text[0] <= 122;
}

// The hourglass while an event runs, the default pointer at its end on every way out.
class HourglassPointer {
public:
    HourglassPointer() { forms::SetMousePointer(forms::vbHourglass); }
    ~HourglassPointer() { forms::SetMousePointer(forms::vbDefault); }
    HourglassPointer(const HourglassPointer&) = delete;
    HourglassPointer& operator=(const HourglassPointer&) = delete;
};

// The monochrome palette for as long as it lives; the palette as it was afterwards, whichever
// way the print ends.
class MonochromePalette {
public:
    explicit MonochromePalette(CVelmoraCtrl& control)
        : m_control(control), m_saved(clscmdPrintOut::SetMonochromePalette(control)) {}
    ~MonochromePalette() { clscmdPrintOut::RestorePalette(m_control, m_saved); }
    MonochromePalette(const MonochromePalette&) = delete;
    MonochromePalette& operator=(const MonochromePalette&) = delete;

private:
    CVelmoraCtrl& m_control;
    std::u16string m_saved;
};

// g_bPrinting for as long as it lives.
class PrintingFlag {
public:
    PrintingFlag() { mdlGlobal::g_bPrinting = true; }
    ~PrintingFlag() { mdlGlobal::g_bPrinting = false; }
    PrintingFlag(const PrintingFlag&) = delete;
    PrintingFlag& operator=(const PrintingFlag&) = delete;
};

} // namespace

clscmdPrintOut::clscmdPrintOut() = default;

clscmdPrintOut::~clscmdPrintOut() {
    if (m_dialog) {
        m_dialog->Unload();
    }
}

std::u16string clscmdPrintOut::SetMonochromePalette(CVelmoraCtrl& control) {
    std::u16string saved = control.GetColorPallets().toStdU16String();
    // Every entry white, index 31 too: the control prints white in black, so nothing keeps
    // a colour of its own.
    std::u16string white;
    for (int i = 0; i < kPaletteSize; ++i) {
        if (i > 0) {
            white += u',';
        }
        white += kWhite;
    }
    control.SetColorPallets(QString::fromStdU16String(white));
    return saved;
}

void clscmdPrintOut::RestorePalette(CVelmoraCtrl& control, const std::u16string& palette) {
    control.SetColorPallets(QString::fromStdU16String(palette));
}

bool clscmdPrintOut::Execute(frmCADView*& /*Form*/) {
    m_printer = PrinterChoice::Show(kDialogTitle);
    if (!m_printer) {
        return true;
    }
    m_printerHandle = std::make_unique<gdi::DeviceContextHandle>(*m_printer);
    m_printerDC = m_printerHandle->Value();
    AskScale();
    return false;
}

void clscmdPrintOut::AskScale() {
    m_state = 0;
    mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::Number;
    mdlGeneral::SetPromptText(kScalePrompt);
}

bool clscmdPrintOut::Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str,
                                 double& Value, std::int16_t& /*Button*/, double& X, double& Y) {
    if (Form == nullptr) {
        return false;
    }
    frmCADView& form = *Form;
    HourglassPointer hourglass;
    if (m_state == 0) {
        switch (EvtId) {
        case CommandEventId::Number:
            return TakeScale(form, Value);
        case CommandEventId::Text:
            // The key parser hands anything typed that is not a number ("1/0", a word) on as
            // a bare Enter: no scale, said so; the function keys stay without effect here.
            if (!IsFunctionKey(Str)) {
                forms::MsgBox(kBadScale, forms::vbExclamation);
                AskScale();
            }
            return false;
        case CommandEventId::Cancel:
            return true;
        default:
            return false;
        }
    }
    switch (EvtId) {
    case CommandEventId::Point:
        Print(form, X, Y);
        return true;
    case CommandEventId::Text:
        if (Str == kF8) {
            form.Velmora().ResetDrag();
            AskScale();
        }
        return false;
    case CommandEventId::Cancel:
        form.Velmora().ResetDrag();
        return true;
    default:
        return false;
    }
}

bool clscmdPrintOut::TakeScale(frmCADView& form, double n) {
    // No reciprocal of 0, and a negative or endless scale gives no sheet either.
    if (!(n > 0.0) || !std::isfinite(n)) {
        forms::MsgBox(kBadScale, forms::vbExclamation);
        AskScale();
        return false;
    }
    m_printScale = 1.0 / n;
    m_state = 1;
    mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::AbsolutePoint;
    mdlGeneral::SetPromptText(kBasePointPrompt);
    const gdi::DeviceCaps caps = m_printer->GetDeviceCaps();
    const double width = std::round(gdi::WidthMillimetres(caps) / m_printScale);
    const double height = std::round(gdi::HeightMillimetres(caps) / m_printScale);
    form.Velmora().Control().SetAreaDrag(0.0, 0.0, width, height, 0.0, 0.0, 0.0);
    // The drawing control takes the keys (F8, the scale typed again); the form around it
    // would swallow them.
    form.FocusControl();
    return false;
}

void clscmdPrintOut::Print(frmCADView& form, double x, double y) {
    CVelmoraCtrl& control = form.Velmora().Control();
    m_dialog = std::make_unique<frmCmdPrintOut>();
    m_dialog->Load();
    forms::SetMousePointer(forms::vbDefault);
    m_dialog->ShowModal();
    forms::SetMousePointer(forms::vbHourglass);
    std::unique_ptr<MonochromePalette> palette;
    if (m_dialog->g_nPrintCode == frmCmdPrintOut::Monochrome) {
        palette = std::make_unique<MonochromePalette>(control);
    }
    form.Velmora().ResetDrag();
    bool printed = false;
    {
        PrintingFlag printing;
        drawingfile::ProgressWindow status(&form);
        // The print carries the drawing's name (a PDF's title), not the control's own.
        printed = control.PrintOutEx(m_printerDC, x, y, m_printScale,
                                     QString::fromStdU16String(PrinterChoice::DocumentName())) !=
                  automation::False;
    }
    palette.reset();
    m_dialog->Unload();
    m_dialog.reset();
    // A printer that could not start the document (a PDF into a folder that is not there)
    // printed nothing: said so, as a failed save or export is, not ended as after a print.
    if (!printed) {
        forms::SetMousePointer(forms::vbDefault);
        forms::MsgBox(kPrintFailed, forms::vbOKOnly | forms::vbExclamation);
    }
}
