// What the print and property-page tests share: the application object, a printer stand-in
// that records the drawing and the print job, and lines added to a control's database.
#pragma once

#include "ControlTestSupport.h"

#include "automation/ControlInternals.h"

#include "model/CLineElement.h"

#include "platform/gdi/PrintJob.h"
#include "platform/gdi/RecordingDeviceContext.h"

#include <QApplication>

#include <cstdlib>
#include <string>
#include <vector>

namespace printtest {

inline void EnsureApplication() {
    static int argc = 1;
    static char name[] = "test_control_automation_print";
    static char* argv[] = {name, nullptr};
    if (QApplication::instance() == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        new QApplication(argc, argv); // lives as long as the process
    }
}

// A printer of a given printable area (pixels and millimetres) and resolution that records
// what is drawn and the steps of its job; it can refuse the job or fail at its end.
class FakePrinter : public gdi::RecordingDeviceContext, public gdi::PrintJob {
public:
    FakePrinter(std::int32_t width, std::int32_t height, std::int32_t widthMM,
                std::int32_t heightMM, std::int32_t dpi)
        : RecordingDeviceContext(width, height), m_WidthMM(widthMM), m_HeightMM(heightMM),
          m_Dpi(dpi) {}

    gdi::DeviceCaps GetDeviceCaps() const override {
        gdi::DeviceCaps caps = RecordingDeviceContext::GetDeviceCaps();
        caps.horzSize = m_WidthMM;
        caps.vertSize = m_HeightMM;
        caps.logPixelsX = m_Dpi;
        caps.logPixelsY = m_Dpi;
        return caps;
    }
    bool StartDoc(std::u16string_view docName) override {
        m_Job.push_back("StartDoc " +
                        QString::fromStdU16String(std::u16string(docName)).toStdString());
        return !m_RefuseDoc;
    }
    bool StartPage() override {
        m_Job.push_back("StartPage");
        return true;
    }
    bool EndPage() override {
        m_Job.push_back("EndPage");
        return true;
    }
    bool EndDoc() override {
        m_Job.push_back("EndDoc");
        return !m_FailEndDoc;
    }
    bool AbortDoc() override {
        m_Job.push_back("AbortDoc");
        return true;
    }

    // The pens of the lines drawn, in order.
    std::vector<gdi::Pen> LinePens() const {
        std::vector<gdi::Pen> pens;
        for (const gdi::DcCall& call : Calls()) {
            if (const auto* l = std::get_if<gdi::rec::LineTo>(&call)) {
                pens.push_back(l->state.pen);
            } else if (const auto* p = std::get_if<gdi::rec::Polyline>(&call)) {
                pens.push_back(p->state.pen);
            }
        }
        return pens;
    }
    // The end points of the lines drawn, in order.
    std::vector<std::pair<gdi::Point, gdi::Point>> LineEnds() const {
        std::vector<std::pair<gdi::Point, gdi::Point>> ends;
        for (const gdi::DcCall& call : Calls()) {
            if (const auto* l = std::get_if<gdi::rec::LineTo>(&call)) {
                ends.emplace_back(l->from, l->to);
            } else if (const auto* p = std::get_if<gdi::rec::Polyline>(&call)) {
                ends.emplace_back(p->points.front(), p->points.back());
            }
        }
        return ends;
    }

    std::vector<std::string> m_Job;
    bool m_RefuseDoc = false;
    bool m_FailEndDoc = false;

private:
    std::int32_t m_WidthMM;
    std::int32_t m_HeightMM;
    std::int32_t m_Dpi;
};

// Adds a line in the colour and width number given, drawing it nowhere.
inline void AddLine(CVelmoraCtrl& control, double x1, double y1, double x2, double y2,
                    std::int16_t color = 15, std::int16_t width = 1) {
    CDrawSettings& s = Internals(control).Settings();
    CurrentDrawSettings = &s;
    const DrawStateOverride<gdi::DeviceContext*> nowhere(s.m_TargetDC, nullptr);
    const DrawStateOverride<std::int16_t> c(s.m_LineColor, color);
    const DrawStateOverride<std::int16_t> w(s.m_LineWidth, width);
    Internals(control).Database().AddElement(std::make_unique<CLineElement>(x1, y1, x2, y2));
}

// The drawing-state values printing and preview change, for comparing before and after.
struct OutputState {
    std::array<gdi::ColorRef, CDrawSettings::ColorCount> palette;
    gdi::Rect client;
    std::array<double, 4> view;
    double penWidthFactor;
    gdi::DeviceContext* target;
    gdi::DeviceContext* back;
    std::int16_t curves;
    std::int16_t outputMode;
    bool operator==(const OutputState&) const = default;

    static OutputState Of(const CDrawSettings& s) {
        return OutputState{s.m_Palette,  s.m_ClientRect, s.m_ViewArea,           s.m_PenWidthFactor,
                           s.m_TargetDC, s.m_BackDC,     s.m_CurveDivisionCount, s.m_OutputMode};
    }
};

} // namespace printtest
