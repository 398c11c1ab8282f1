// Printing and print preview of the drawing control: one page of the drawing on a printer
// context the host prepared, and a preview of the same output on any context the host gives.
//
// Both draw every live element once, in draw order, through the same element drawing as the
// screen. What differs from the screen lives in the drawing state for the duration of the call
// (output mode, target context, client rectangle and view mapped to the page, pen-width factor,
// a palette prepared for paper, finer curves) and is put back before the call returns, however
// it ends. The host's context is looked up by its handle and never kept or deleted.
#include "automation/CVelmoraCtrl.h"
#include "automation/ControlInternals.h"
#include "automation/ControlMembers.h"
#include "automation/FiniteArguments.h"
#include "automation/MemberBinding.h"

#include "draw/DrawStateOverride.h"

#include "platform/gdi/DcHandles.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/PageSize.h"
#include "platform/gdi/PrintJob.h"

#include <array>

using automation::Bool;

namespace {

constexpr char16_t kDefaultDocName[] = u"VelmoraPrint";
constexpr std::int16_t kPrintCurveDivisions = 80;
// The resolution of a screen whose own is unknown (a control without a window).
constexpr std::int32_t kScreenLogPixels = 96;

constexpr gdi::ColorRef kWhite = gdi::Rgb(255, 255, 255);
constexpr gdi::ColorRef kBlack = gdi::Rgb(0, 0, 0);

using Palette = std::array<gdi::ColorRef, CDrawSettings::ColorCount>;

bool IsMonochrome(const CDrawSettings& s) {
    return s.m_PrintLineWidthMode != 0 && s.m_PrintLineWidthModeColor == 0;
}

// Paper is white: white prints black, and monochrome printing prints everything black.
void PreparePaperPalette(CDrawSettings& s) {
    const bool mono = IsMonochrome(s);
    for (gdi::ColorRef& c : s.m_Palette) {
        if (c == kWhite || mono) {
            c = kBlack;
        }
    }
}

// The preview of a printed page on a background of colour `back`: what would vanish into the
// background shows inverted.
void PreparePreviewPalette(CDrawSettings& s, gdi::ColorRef back) {
    if (IsMonochrome(s)) {
        s.m_Palette.fill(kBlack);
    }
    for (gdi::ColorRef& c : s.m_Palette) {
        if (c == back) {
            c = gdi::Rgb(255 - gdi::GetRValue(c), 255 - gdi::GetGValue(c), 255 - gdi::GetBValue(c));
        }
    }
}

// Pens n screen pixels wide come out as wide on paper as on the screen when the widths follow
// the screen; else a width is device pixels.
double OutputPenWidthFactor(const CDrawSettings& s, const gdi::DeviceContext& output,
                            const gdi::DeviceContext* window) {
    if (s.m_PrintWidthAutoScale == 0) {
        return 1.0;
    }
    const std::int32_t screen =
        window != nullptr ? window->GetDeviceCaps().logPixelsX : kScreenLogPixels;
    return static_cast<double>(output.GetDeviceCaps().logPixelsX) /
           static_cast<double>(screen > 0 ? screen : kScreenLogPixels);
}

// Every field of the drawing state that printing and preview change, given back at the end
// of the call in any case.
struct OutputStateKeeper {
    explicit OutputStateKeeper(CDrawSettings& s)
        : outputMode(s.m_OutputMode), palette(s.m_Palette), client(s.m_ClientRect),
          view(s.m_ViewArea), penWidth(s.m_PenWidthFactor), target(s.m_TargetDC), back(s.m_BackDC),
          curves(s.m_CurveDivisionCount) {}
    // Restored in the reverse order: the output mode goes back to the screen last of all.
    DrawStateOverride<std::int16_t> outputMode;
    DrawStateOverride<Palette> palette;
    DrawStateOverride<gdi::Rect> client;
    DrawStateOverride<std::array<double, 4>> view;
    DrawStateOverride<double> penWidth;
    DrawStateOverride<gdi::DeviceContext*> target;
    DrawStateOverride<gdi::DeviceContext*> back;
    DrawStateOverride<std::int16_t> curves;
};

} // namespace

bool CVelmoraCtrl::IsPrinting() const {
    return m_Settings.m_OutputMode != 0;
}

Bool CVelmoraCtrl::PrintOut(std::int32_t hDC, double dBaseX, double dBaseY, double dScale) {
    if (!AllFinite({dBaseX, dBaseY, dScale})) {
        return automation::False;
    }
    return PrintDrawing(hDC, dBaseX, dBaseY, dScale, QString::fromUtf16(kDefaultDocName));
}

Bool CVelmoraCtrl::PrintOutEx(std::int32_t hDC, double dBaseX, double dBaseY, double dScale,
                              QString cDocName) {
    if (!AllFinite({dBaseX, dBaseY, dScale})) {
        return automation::False;
    }
    return PrintDrawing(hDC, dBaseX, dBaseY, dScale, cDocName);
}

Bool CVelmoraCtrl::PrintDrawing(std::int32_t hDC, double dBaseX, double dBaseY, double dScale,
                                const QString& docName) {
    if (IsPrinting()) {
        return automation::False;
    }
    gdi::DeviceContext* printer = gdi::DeviceContextFromHandle(hDC);
    auto* job = dynamic_cast<gdi::PrintJob*>(printer);
    if (printer == nullptr || job == nullptr) {
        return automation::False; // nothing that can print: the job is refused
    }
    bool printed = false;
    {
        CallBracket bracket(*this, CallBracket::WindowDC);
        if (bracket.Refused()) {
            return automation::False;
        }
        const gdi::DeviceContext* window = m_Settings.m_TargetDC;
        OutputStateKeeper keep(m_Settings);
        PreparePaperPalette(m_Settings);
        m_Settings.m_OutputMode = 1;
        m_Settings.m_PenWidthFactor = OutputPenWidthFactor(m_Settings, *printer, window);

        const gdi::DeviceCaps caps = printer->GetDeviceCaps();
        m_Settings.m_ClientRect = gdi::Rect{0, 0, caps.horzRes, caps.vertRes};
        if (dScale > 0.0) {
            FitViewArea(dBaseX, dBaseY, dBaseX + gdi::WidthMillimetres(caps) / dScale,
                        dBaseY + gdi::HeightMillimetres(caps) / dScale);
        } else {
            const std::array<double, 4> current = m_Settings.m_ViewArea;
            FitViewArea(current[0], current[1], current[2], current[3]);
        }

        if (job->StartDoc(docName.toStdU16String())) {
            m_Settings.m_CurveDivisionCount = kPrintCurveDivisions;
            bool pageOpen = job->StartPage();
            m_Settings.m_TargetDC = printer;
            m_Settings.m_BackDC = nullptr;
            CurrentDrawSettings = &m_Settings;
            const bool ranToEnd = pageOpen && m_Db.DrawAll() != 0;
            if (ranToEnd) {
                // A page or document the printer could not take is a failed print.
                printed = job->EndPage();
                printed = job->EndDoc() && printed;
            } else {
                // Cancelled by the host: the document is abandoned, as asked.
                job->AbortDoc();
                printed = pageOpen;
            }
        }
    }
    Invalidate();
    return automation::ToBool(printed);
}

Bool CVelmoraCtrl::PrintPreview(std::int32_t hDC, Bool bFirst, Bool bPrint, std::int16_t nBColor,
                                double dBaseX, double dBaseY, double dWidth, double dHeight,
                                std::int32_t nBaseX, std::int32_t nBaseY, std::int32_t nWidth,
                                std::int32_t nHeight) {
    if (!AllFinite({dBaseX, dBaseY, dWidth, dHeight})) {
        return automation::False;
    }
    (void)bFirst;
    // A preview inside a print job (from a progress handler) would end the job's output mode
    // half way through the page: refused like every other member then.
    if (IsPrinting()) {
        return automation::False;
    }
    gdi::DeviceContext* dc = gdi::DeviceContextFromHandle(hDC);
    if (dc == nullptr) {
        return automation::False;
    }
    CallBracket bracket(*this, CallBracket::WindowDC);
    if (bracket.Refused()) {
        return automation::False;
    }
    const gdi::DeviceContext* window = m_Settings.m_TargetDC;
    OutputStateKeeper keep(m_Settings);

    const int backIndex = nBColor >= 0 && nBColor < CDrawSettings::ColorCount ? nBColor : 0;
    const gdi::ColorRef back = m_Settings.m_Palette[static_cast<std::size_t>(backIndex)];
    // The drawing goes into the same rectangle as its background, wherever the host put it.
    const gdi::Rect area{nBaseX, nBaseY, nBaseX + nWidth, nBaseY + nHeight};
    dc->FillRect(area, gdi::Brush::SolidBrush(back));
    if (bPrint != 0) {
        PreparePreviewPalette(m_Settings, back);
    }
    m_Settings.m_OutputMode = 2;
    m_Settings.m_PenWidthFactor = OutputPenWidthFactor(m_Settings, *dc, window);
    m_Settings.m_ClientRect = area;
    FitViewArea(dBaseX, dBaseY, dBaseX + dWidth, dBaseY + dHeight);
    m_Settings.m_TargetDC = dc;
    m_Settings.m_BackDC = nullptr;
    CurrentDrawSettings = &m_Settings;
    m_Db.DrawAll(); // a cancel from the host only ends the drawing early
    return automation::True;
}

void RegisterPrintMembers(MemberRegistrar<CVelmoraCtrl>& r) {
    using C = CVelmoraCtrl;
    r.Method<&C::PrintOut>("PrintOut", 86, "BOOL (I4 hDC, R8 dBaseX, R8 dBaseY, R8 dScale)");
    r.Method<&C::PrintOutEx>("PrintOutEx", 296,
                             "BOOL (I4 hDC, R8 dBaseX, R8 dBaseY, R8 dScale, BSTR cDocName)");
    r.Method<&C::PrintPreview>(
        "PrintPreview", 203,
        "BOOL (I4 hDC, BOOL bFirst, BOOL bPrint, I2 nBColor, R8 dBaseX, R8 dBaseY, R8 dWidth, "
        "R8 dHeight, I4 nBaseX, I4 nBaseY, I4 nWidth, I4 nHeight)");
}
