// Applying a drawing settings area and the attribute setters that read it.
#include "document/mdlCommonSettings.h"

#include "document/DocumentControl.h"
#include "document/DrawingSettingsArea.h"
#include "document/ProgramFolder.h"

namespace mdlCommon {

namespace {

namespace A = DrawingSettingsArea;

// The sink sits in a function-local static, so it is constructed on first use, even if a setter
// were called while another unit's statics are still being initialised.
std::function<void(const DrawingSettingsPlan&)>& MainWindowSink() {
    static std::function<void(const DrawingSettingsPlan&)> sink;
    return sink;
}

} // namespace

// Translates the stored bytes into a plan without touching the control or the window, so
// ApplyDrawingSettings can drop the whole plan when the scale is refused and nothing is left half
// applied.
std::optional<DrawingSettingsPlan> PlanDrawingSettings(const UserAreaBytes& area,
                                                       std::int16_t viewDrawingMode) {
    const double angle = ReadDouble(area, A::HatchAngle);
    const double scale = ReadDouble(area, A::Scale);
    // The negated comparison also refuses NaN, which a plain "less than" test would let through to
    // the division below.
    if (!(scale >= 0.0000001)) {
        return std::nullopt;
    }
    DrawingSettingsPlan plan;
    // A scale of 100 gives a draw area of 40000 by 28000 and a control scale of 0.01; elements 0
    // and 1 keep their default 0.
    plan.DrawArea[2] = 400.0 * scale;
    plan.DrawArea[3] = 280.0 * scale;
    plan.ControlScale = 1.0 / scale;
    plan.HatchFile = WidePath(ProgramFile(u"HATCH.INI"));
    plan.HatchPattern = ReadStr(area, A::HatchPattern);
    plan.HatchAngle = angle;
    plan.HatchScale = scale * GetHatchDensityFactor(ReadStr(area, A::HatchDensity));
    plan.BackColor = ReadInt(area, A::BackColor);
    plan.RubberColor = ReadInt(area, A::RubberColor);
    plan.CursorColor = ReadInt(area, A::CursorColor);
    plan.SelectColor = ReadInt(area, A::SelectColor);
    const std::int16_t aperture = ReadInt(area, A::SelectAperture);
    // A stored 0 stands for "not set" and becomes 12, the value the plan also starts with.
    plan.SelectAreaSize = aperture == 0 ? std::int16_t{12} : aperture;
    plan.DrawingMode = viewDrawingMode == 1 ? 1 : 0;
    plan.LegendEnabled = ReadInt(area, A::AttributeScheme) == 1;
    return plan;
}

void SetMainWindowSettingsSink(std::function<void(const DrawingSettingsPlan& plan)> sink) {
    MainWindowSink() = std::move(sink);
}

void ApplyDrawingSettings(DocumentControl& control) {
    const UserAreaBytes area = control.ReadDrawingArea();
    // The tool buttons follow the drawing on view; the legend item the given control.
    const std::int16_t viewMode = CurrentDocument() != nullptr
                                      ? GetDrawingMode()
                                      : (ReadInt(area, A::DrawingMode) == 1 ? 1 : 0);
    const std::optional<DrawingSettingsPlan> plan = PlanDrawingSettings(area, viewMode);
    if (!plan) {
        return;
    }
    control.ApplyViewSettings(*plan);
    // Calling an empty std::function throws, so the test is needed for runs where no main window
    // has installed a sink.
    if (MainWindowSink()) {
        MainWindowSink()(*plan);
    }
}

// The area is read again on each call, so a changed setting reaches the next element without any
// refresh; with no current document nothing happens.
void SetRoomLineAttributes() {
    if (DocumentControl* doc = CurrentDocument()) {
        const UserAreaBytes area = doc->ReadDrawingArea();
        doc->SetLineAttributes(ReadInt(area, A::RoomLineType), ReadInt(area, A::RoomLineWidth),
                               ReadInt(area, A::RoomLineColor));
    }
}

void SetLengthLineAttributes() {
    if (DocumentControl* doc = CurrentDocument()) {
        const UserAreaBytes area = doc->ReadDrawingArea();
        doc->SetLineAttributes(ReadInt(area, A::LengthLineType), ReadInt(area, A::LengthLineWidth),
                               ReadInt(area, A::LengthLineColor));
    }
}

// Depth lines have no settings of their own here: changing the length line settings changes both.
void SetDepthLineAttributes() {
    SetLengthLineAttributes();
}

void SetAreaLineColor() {
    if (DocumentControl* doc = CurrentDocument()) {
        doc->SetLineColor(ReadInt(doc->ReadDrawingArea(), A::AreaColor));
    }
}

void SetRoomNameTextAttributes() {
    if (DocumentControl* doc = CurrentDocument()) {
        const UserAreaBytes area = doc->ReadDrawingArea();
        const std::int16_t height = ReadInt(area, A::RoomNameTextHeight);
        // The name text takes the room line's colour, so that one setting governs both.
        const std::int16_t color = ReadInt(area, A::RoomLineColor);
        doc->SetTextAttributes(color, height, height, ReadStr(area, A::RoomNameFont), color, 4);
    }
}

} // namespace mdlCommon
