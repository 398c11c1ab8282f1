// CAD export: hides the bitmaps while the dialog is open, writes the chosen format through the
// control with the paper as draw area, and tells whether the write worked.
#include "files/clsCmdDxfout.h"
#include "files/frmCmdDxfout.h"

#include "files/DrawingFileBinding.h"

#include "document/ProgramFolder.h"

#include "framework/StateScopes.h"
#include "framework/frmCADView.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGeneral.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/DrawElement.h"
#include "automation/DrawElements.h"

#include "platform/automation/Variant.h"
#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/ModalSeam.h"
#include "platform/forms/qt/Screen.h"
#include "platform/runtime/Runtime.h"

#include <QComboBox>
#include <QLineEdit>

#include <filesystem>
#include <system_error>
#include <vector>

namespace {

constexpr std::int16_t kBitmapType = 14;
constexpr std::int16_t kLayers = 256;

// Hides the bitmaps that are visible now while the dialog is open. Bitmaps the user had hidden
// are left alone, so they stay hidden afterwards; showing an element again keeps its place in
// the draw order, so none is moved. The marks change outside the undo history: an export
// changes nothing of the drawing, and an undo step of its own would make the next Undo seem to
// do nothing (or hide the bitmap again).
std::vector<std::int32_t> HideVisibleBitmaps(CVelmoraCtrl& control) {
    std::vector<std::int32_t> hidden;
    ElementMaskScope mask(control);
    mask.Set(ElementMaskScope::Types, {&kBitmapType, 1});
    std::shared_ptr<DrawElements> bitmaps = control.GetMaskedElements();
    const std::int32_t count = bitmaps != nullptr ? bitmaps->GetCount() : 0;
    for (std::int32_t i = 0; i < count; ++i) {
        std::shared_ptr<DrawElement> bitmap = bitmaps->GetItem(i);
        if (bitmap != nullptr && bitmap->GetVisible() != automation::False) {
            hidden.push_back(bitmap->GetElmNo());
            control.SetVisibleForPick(bitmap->GetElmNo(), automation::False);
        }
    }
    control.ReDraw();
    return hidden;
}

void ShowBitmaps(CVelmoraCtrl& control, const std::vector<std::int32_t>& numbers) {
    for (std::int32_t number : numbers) {
        control.SetVisibleForPick(number, automation::True);
    }
    control.ReDraw();
}

automation::Variant Names(const std::vector<std::u16string>& names) {
    automation::SafeArray list(automation::VarType::BStr, 0,
                               static_cast<std::int32_t>(names.size()));
    for (std::size_t i = 0; i < names.size(); ++i) {
        list.Set(static_cast<std::int32_t>(i), automation::Variant::BStr(names[i]));
    }
    return automation::Variant::Array(std::move(list));
}

// The visible layers keep their names in the written file.
void SetExportLayers(CVelmoraCtrl& control) {
    std::vector<std::u16string> names;
    for (std::int16_t layer = 0; layer < kLayers; ++layer) {
        QString name;
        automation::Bool active = automation::False;
        automation::Bool visible = automation::False;
        automation::Bool select = automation::False;
        if (control.GetLayerNoInfo(layer, name, active, visible, select) != automation::False &&
            visible != automation::False) {
            names.push_back(name.toStdU16String());
        }
    }
    automation::Variant from = Names(names);
    automation::Variant to = Names(names);
    control.SetDXFExportLayer(from, to);
}

bool Write(CVelmoraCtrl& control, std::int16_t format, const QString& path) {
    switch (format) {
    case frmCmdDxfout::FormatJWC:
        return control.SaveJWCFile(path) != automation::False;
    case frmCmdDxfout::FormatSXF:
        return control.SaveSXFFile(path) != automation::False;
    default:
        return control.SaveDXFFile(path) != automation::False;
    }
}

// The paper as draw area while it lives; the previous draw area and scale on every way out.
struct DrawArea {
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0, scale = 1.0;
};

class PaperArea {
public:
    PaperArea(CVelmoraCtrl& control, const DrawArea& kept, double width, double height,
              double scale)
        : m_control(control), m_kept(kept) {
        control.SetDrawArea(0.0, 0.0, width / scale, height / scale, scale);
    }
    ~PaperArea() {
        m_control.SetDrawArea(m_kept.x1, m_kept.y1, m_kept.x2, m_kept.y2, m_kept.scale);
    }
    PaperArea(const PaperArea&) = delete;
    PaperArea& operator=(const PaperArea&) = delete;

private:
    CVelmoraCtrl& m_control;
    DrawArea m_kept;
};

} // namespace

clsCmdDxfout::clsCmdDxfout() {
    mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::AbsolutePoint;
    mdlGeneral::SetPromptText(u"出力するフォーマットを選んでOKボタンを押してください。");
}

std::u16string clsCmdDxfout::OutputPath(const std::u16string& typed, std::int16_t format) {
    return frmCmdDxfout::ExportPath(typed, format);
}

double clsCmdDxfout::ScaleOf(const std::u16string& text, double s0) {
    const std::vector<std::u16string> parts = runtime::Split(text, u"/");
    if (parts.size() < 2 || !runtime::IsNumeric(parts[0]) || !runtime::IsNumeric(parts[1])) {
        return s0;
    }
    const runtime::Result<double> a = runtime::CDbl(parts[0]);
    const runtime::Result<double> b = runtime::CDbl(parts[1]);
    if (!a.Ok() || !b.Ok() || !(b.Value() > 0.00001)) {
        return s0;
    }
    return a.Value() / b.Value();
}

void clsCmdDxfout::PaperOf(const std::u16string& size, double& width, double& height) {
    struct Paper {
        const char16_t* name;
        double width;
        double height;
    };
    static constexpr Paper kPapers[] = {{u"A0", 1189, 841},
                                        {u"A1", 841, 594},
                                        {u"A2", 594, 420},
                                        {u"A3", 420, 297},
                                        {u"A4", 297, 210}};
    width = 0.0;
    height = 0.0;
    for (const Paper& paper : kPapers) {
        if (size == paper.name) {
            width = paper.width;
            height = paper.height;
        }
    }
}

bool clsCmdDxfout::Execute(frmCADView*& Form) {
    if (Form == nullptr) {
        return true;
    }
    CVelmoraCtrl& control = Form->VelmoraControl();

    const std::vector<std::int32_t> bitmaps = HideVisibleBitmaps(control);
    frmCmdDxfout& dialog = frmCmdDxfout::Instance();
    dialog.Load();
    forms::SetMousePointer(forms::vbArrow);
    dialog.ShowModal();
    forms::SetMousePointer(forms::vbDefault);
    ShowBitmaps(control, bitmaps);
    if (!dialog.g_bResult()) {
        return true;
    }

    const std::u16string path =
        OutputPath(dialog.txtFileName->text().toStdU16String(), dialog.g_nFormat);
    // Our own export folder is made when missing; a folder the user named is not.
    if (dialog.txtFileName->text().indexOf(u'/') < 0) {
        std::error_code ec;
        std::filesystem::create_directories(frmCmdDxfout::DefaultFolder(), ec);
    }
    SetExportLayers(control);

    DrawArea kept;
    control.GetDrawArea(kept.x1, kept.y1, kept.x2, kept.y2, kept.scale);
    const double scale = ScaleOf(dialog.cmbScale->currentText().toStdU16String(), kept.scale);
    double width = 0.0;
    double height = 0.0;
    PaperOf(dialog.cmbSize->currentText().toStdU16String(), width, height);

    bool written = false;
    {
        PaperArea paper(control, kept, width, height, scale);
        drawingfile::ProgressWindow progress(Form);
        written = Write(control, dialog.g_nFormat, QString::fromStdU16String(path));
    }
    if (written) {
        forms::MsgBox(u"保存完了", forms::vbOKOnly, u" ");
    } else {
        forms::MsgBox(u"外部出力ファイルの保存に失敗しました。\r" + path,
                      forms::vbOKOnly | forms::vbExclamation, u" ");
    }
    return true;
}

bool clsCmdDxfout::Eventaction(frmCADView*& /*Form*/, std::int16_t& /*EvtId*/,
                               std::u16string& /*Str*/, double& /*Value*/, std::int16_t& /*Button*/,
                               double& /*X*/, double& /*Y*/) {
    return true;
}
