// The export dialog: its controls, the checks of OK and the browse button.
#include "files/frmCmdDxfout.h"

#include "document/ProgramFolder.h"

#include "framework/FieldNumber.h"
#include "framework/FieldRules.h"
#include "framework/FieldText.h"
#include "framework/MainWindow.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/CommonDialog.h"
#include "platform/forms/qt/ModalSeam.h"
#include "platform/forms/qt/Screen.h"
#include "platform/runtime/Runtime.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <filesystem>
#include <string_view>

namespace {

QString Text(const char16_t* text) {
    return QString::fromStdU16String(text);
}


} // namespace

// Builds the controls once and wires the clicks; the starting entries are left to Form_Load, so
// they can be restored on each load. Every control has the form or a group box as its Qt parent,
// which deletes it, so the member pointers need no delete.
frmCmdDxfout::frmCmdDxfout(QWidget* parent) : forms::Form(parent) {
    setObjectName(QStringLiteral("frmCmdDxfout"));
    setWindowTitle(Text(u"外部出力"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    auto* fraFileName = new QGroupBox(Text(u"ファイル名(拡張子は省略して下さい)"), this);
    fraFileName->setObjectName(QStringLiteral("fraFileName"));
    // Positions are in twips, 1440 to the inch, and count from the parent's corner: cmdRef at 4680
    // lies inside this box, not on the form.
    forms::SetTwipsGeometry(*fraFileName, 120, 60, 5280, 720);
    txtFileName = new QLineEdit(fraFileName);
    // The field rule at the end of the constructor and the reading in cmdOK_Click find the box by
    // this name; all three strings must change together.
    txtFileName->setObjectName(QStringLiteral("txtFileName"));
    forms::SetTwipsGeometry(*txtFileName, 120, 300, 4500, 315);
    cmdRef = new QPushButton(QStringLiteral("..."), fraFileName);
    cmdRef->setObjectName(QStringLiteral("cmdRef"));
    forms::SetTwipsGeometry(*cmdRef, 4680, 285, 480, 345);
    // An auto-default button takes Enter while it has the focus. Off here, so that Enter stays
    // with cmdOK, the default button.
    cmdRef->setAutoDefault(false);
    connect(cmdRef, &QPushButton::clicked, this, [this]() { cmdRef_Click(); });

    auto* fraSize = new QGroupBox(Text(u"図面サイズ"), this);
    fraSize->setObjectName(QStringLiteral("fraSize"));
    forms::SetTwipsGeometry(*fraSize, 120, 840, 2880, 1200);
    auto* lblSize = new QLabel(Text(u"図面サイズ　："), fraSize);
    lblSize->setObjectName(QStringLiteral("lblSize"));
    forms::SetTwipsGeometry(*lblSize, 120, 330, 1320, 255);
    cmbSize = new QComboBox(fraSize);
    cmbSize->setObjectName(QStringLiteral("cmbSize"));
    forms::SetTwipsGeometry(*cmbSize, 1500, 285, 1260, 330);
    // The order counts: Form_Load picks the starting size by index, and 3 is A3.
    for (const char16_t* size : {u"A0", u"A1", u"A2", u"A3", u"A4"}) {
        cmbSize->addItem(Text(size));
    }
    auto* lblScale = new QLabel(Text(u"縮尺　："), fraSize);
    lblScale->setObjectName(QStringLiteral("lblScale"));
    forms::SetTwipsGeometry(*lblScale, 120, 750, 1320, 255);
    cmbScale = new QComboBox(fraSize);
    cmbScale->setObjectName(QStringLiteral("cmbScale"));
    cmbScale->setEditable(true);
    // A typed ratio stays in the edit line and never joins the list, so index 0 remains 1/1 for
    // Form_Load.
    cmbScale->setInsertPolicy(QComboBox::NoInsert);
    forms::SetTwipsGeometry(*cmbScale, 1500, 705, 1260, 330);
    for (const char16_t* scale : {u"1/1", u"1/10", u"1/20", u"1/50", u"1/100", u"1/200"}) {
        cmbScale->addItem(Text(scale));
    }

    auto* fraFormat = new QGroupBox(Text(u"フォーマット"), this);
    fraFormat->setObjectName(QStringLiteral("fraFormat"));
    forms::SetTwipsGeometry(*fraFormat, 3120, 840, 2280, 1200);
    optDXF = new QRadioButton(Text(u"DXF形式"), fraFormat);
    optDXF->setObjectName(QStringLiteral("optDXF"));
    forms::SetTwipsGeometry(*optDXF, 240, 270, 1800, 270);
    // clicked comes from the user's click, not from setChecked, so code that checks a button must
    // set g_nFormat as well, as Form_Load does.
    connect(optDXF, &QRadioButton::clicked, this, [this]() { optDXF_Click(); });
    optJWC = new QRadioButton(Text(u"JWC形式"), fraFormat);
    optJWC->setObjectName(QStringLiteral("optJWC"));
    forms::SetTwipsGeometry(*optJWC, 240, 570, 1800, 270);
    connect(optJWC, &QRadioButton::clicked, this, [this]() { optJWC_Click(); });
    optSxf = new QRadioButton(Text(u"SXF形式"), fraFormat);
    optSxf->setObjectName(QStringLiteral("optSxf"));
    forms::SetTwipsGeometry(*optSxf, 240, 870, 1800, 270);
    connect(optSxf, &QRadioButton::clicked, this, [this]() { optSxf_Click(); });

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    forms::SetTwipsGeometry(*cmdOK, 2760, 2160, 1260, 375);
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, [this]() { cmdOK_Click(); });
    cmdCancel = new QPushButton(Text(u"キャンセル"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    forms::SetTwipsGeometry(*cmdCancel, 4140, 2160, 1260, 375);
    cmdCancel->setAutoDefault(false);
    connect(cmdCancel, &QPushButton::clicked, this, [this]() { cmdCancel_Click(); });
    SetCancelButton(cmdCancel);
    forms::SetTwipsSize(*this, 5520, 2700);
    setFixedSize(size());

    // The file name is one line the file system and the exported file's own name keep; the
    // scale is a ratio of two numbers, checked whole by IsScaleText.
    (new FieldRules(this))
        ->Text(QStringLiteral("txtFileName"), FieldText::Rule::Any()
                                                  .OneLine()
                                                  .Named(u"ファイル名")
                                                  .NotEmpty(u"ファイル名を入力して下さい"));
}

// Made at the first call and never deleted, so the QApplication must exist by then. Each caller
// gets the same form, with the entries and g_nFormat left from its last use until Form_Load resets
// them.
frmCmdDxfout& frmCmdDxfout::Instance() {
    static frmCmdDxfout* form = new frmCmdDxfout();
    return *form;
}

std::filesystem::path frmCmdDxfout::DefaultFolder() {
    return ProgramFolder() / "RLM4";
}

// Accepts exactly two numbers around one slash: "1/50" passes, "50" has no slash and "1/2/3"
// splits into three parts.
bool frmCmdDxfout::IsScaleText(const std::u16string& text) {
    if (text.find(u'/') == std::u16string::npos) {
        return false;
    }
    // Both sides a number above 0 of a sensible size: 1/0, 0/100 or -1/100 is no scale, and
    // an export at one would be made at the drawing's own scale or a scale of no size.
    const std::vector<std::u16string> parts = runtime::Split(text, u"/");
    // The count is tested first because parts[0] and parts[1] are read below without a further
    // check.
    if (parts.size() != 2 || !FieldText::FirstUnheldCharacter(text, true).empty()) {
        return false;
    }
    // The lower bound is what refuses a zero on either side: in "1/0" the right part falls below
    // 0.000001.
    const FieldNumber::Rule side = FieldNumber::Rule::Factor().Range(0.000001, 1000000.0);
    return FieldNumber::Read(parts[0], side).Ok() && FieldNumber::Read(parts[1], side).Ok();
}

// Takes off one extension at most: "plan.DXF.JWC" becomes "plan.DXF". A name that is nothing but
// an extension stays whole, so a name with text never comes back empty.
std::u16string frmCmdDxfout::WithoutExportExtension(const std::u16string& name) {
    for (const char16_t* extension : {u".DXF", u".JWC", u".SXF"}) {
        const std::u16string_view ext(extension);
        if (name.size() > ext.size() &&
            runtime::TextEquals(std::u16string_view(name).substr(name.size() - ext.size()), ext)) {
            return name.substr(0, name.size() - ext.size());
        }
    }
    return name;
}

// Turns the entered name into the full path for the format: "plan.DXF" with FormatJWC becomes
// plan.JWC in DefaultFolder, while "plan.v2" keeps its dot and gains the extension. A format other
// than JWC or SXF counts as DXF.
std::u16string frmCmdDxfout::ExportPath(const std::u16string& name, std::int16_t format) {
    const std::u16string extension = format == FormatJWC   ? u".JWC"
                                     : format == FormatSXF ? u".SXF"
                                                           : u".DXF";
    // The chosen format's extension as the user wrote it stays; another export extension
    // gives way to it.
    std::u16string path = name;
    // The length test must come first: the sizes are unsigned, and the subtraction would wrap for
    // a shorter name.
    const bool own = path.size() > extension.size() &&
                     runtime::TextEquals(std::u16string_view(path).substr(path.size() - extension.size()),
                                         extension);
    if (!own) {
        path = WithoutExportExtension(path) + extension;
    }
    // A slash marks the name as a path already, which is kept as given; only a bare name is placed
    // in DefaultFolder.
    if (path.find(u'/') == std::u16string::npos) {
        path = WidePath(DefaultFolder() / std::filesystem::path(path));
    }
    return path;
}

void frmCmdDxfout::Form_Load() {
    g_nFormat = FormatDXF;
    // A reload after the close box starts from the designed entries.
    txtFileName->clear();
    optDXF->setChecked(true);
    cmbSize->setCurrentIndex(3);
    cmbScale->setCurrentIndex(0);
    // An editable box can show text that matches no entry, and OK reads that text rather than the
    // index, so it is put back to 1/1 too.
    cmbScale->setEditText(cmbScale->itemText(0));
}

// The close box runs neither button's handler, so the result is set to Cancel here. The cancel
// argument is left untouched: this form does not hold up its own unloading.
void frmCmdDxfout::OnUnload(bool& /*cancel*/) {
    SetResult(ResultCancel);
}

// Checks the scale, then the name, then the target file. Each refusal returns before EndShow, so
// the dialog stays open with its entries as typed.
void frmCmdDxfout::cmdOK_Click() {
    if (!IsScaleText(cmbScale->currentText().toStdU16String())) {
        forms::MsgBox(u"縮尺の指定が不正です。", forms::vbOKOnly, u"エラー");
        return;
    }
    const FieldText::Reading name = FieldRules::Of(*this)->ReadText(
        QStringLiteral("txtFileName"), txtFileName->text().toStdU16String());
    if (!name.Ok()) {
        forms::MsgBox(name.Message, forms::vbOKOnly, u"Check");
        return;
    }
    // One question before an existing file is replaced, whichever way its name came in; No
    // leaves the dialog open for another name.
    std::error_code ec;
    // Built from the text the rule returned, not from the raw box, and with the final extension,
    // so the question concerns the file that ExportPath names: "plan" as DXF asks about plan.DXF.
    const std::filesystem::path target(ExportPath(name.Text, g_nFormat));
    // With the error code passed, a failed lookup gives false instead of throwing out of the click
    // handler.
    if (std::filesystem::exists(target, ec) &&
        forms::MsgBox(u"指定のファイルは既に存在します。上書きしますか？", forms::vbYesNo,
                      u"同じ名前のファイルが存在します") != forms::vbYes) {
        return;
    }
    EndShow(ResultOK);
}

void frmCmdDxfout::cmdCancel_Click() {
    EndShow(ResultCancel);
}

// Only fills the name box; nothing is checked or closed here. The picked extension does not change
// g_nFormat: a.JWC picked while DXF is selected becomes a.DXF at OK.
void frmCmdDxfout::cmdRef_Click() {
    forms::SetMousePointer(forms::vbHourglass);
    forms::CommonDialog& dialog = MainWindow::dlgCommonDialog();
    dialog.m_InitDir = WidePath(DefaultFolder());
    dialog.m_DialogTitle = u"保存先の指定";
    // The question before a file is replaced is OK's, asked once for a name picked here and a
    // name typed alike.
    dialog.m_Flags = 0;
    // The name left from the last use is offered again without its extension.
    dialog.m_FileName = WithoutExportExtension(dialog.m_FileName);
    dialog.m_Filter = u"図面ファイル(*.JWC *.DXF *.SXF)|";
    dialog.ShowSave();
    // An empty name leaves what the user had typed in the box.
    if (!dialog.m_FileName.empty()) {
        txtFileName->setText(QString::fromStdU16String(dialog.m_FileName));
    }
    forms::SetMousePointer(forms::vbDefault);
}

// The three format handlers keep g_nFormat in step with the buttons; cmdOK_Click reads the field,
// not the buttons. The name box is not rewritten, since ExportPath swaps the extension at OK.
void frmCmdDxfout::optDXF_Click() {
    g_nFormat = FormatDXF;
}

void frmCmdDxfout::optJWC_Click() {
    g_nFormat = FormatJWC;
}

void frmCmdDxfout::optSxf_Click() {
    g_nFormat = FormatSXF;
}
