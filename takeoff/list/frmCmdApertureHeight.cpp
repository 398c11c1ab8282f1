// The opening height dialog.
#include "list/frmCmdApertureHeight.h"

#include "document/DrawingSettingsArea.h"
#include "framework/FieldRanges.h"
#include "framework/FieldRules.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/ModalSeam.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace {
// Asks for one opening height in millimetres and leaves in m_nExitCode how the dialog ended. The
// constructor builds fixed-size controls and the rule holder, and OnLoad then empties the box and
// presets the cancel code. OK reads the text through the declared rule and ends the dialog only
// when the reading is accepted; Cancel and the close box share one handler.
constexpr char16_t HeightRefused[] = u"高さの値が不正です。";

// The fewer of the drawing's length and area decimals: the opening's terms write its height
// in metres with one of them, and it must show as more than 0 in either.
int HeightDecimals() {
    // With 3 length decimals and 2 area decimals this gives 2. A height of 4 mm is 0.004 m, which
    // 3 decimals still show but 2 decimals show as 0.00.
    return std::min(mdlCommon::GetDecimals(DrawingSettingsArea::LengthDecimals),
                    mdlCommon::GetDecimals(DrawingSettingsArea::AreaDecimals));
}
} // namespace

frmCmdApertureHeight::frmCmdApertureHeight(QWidget* parent) : forms::Form(parent) {
    setObjectName(QStringLiteral("frmCmdApertureHeight"));
    setWindowTitle(forms::QText(u"開口高さ入力"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    forms::SetTwipsSize(*this, 4020, 1320);
    setFixedSize(size());
    auto* label = new QLabel(forms::QText(u"開口高さ"), this);
    label->setObjectName(QStringLiteral("Label1"));
    forms::SetTwipsGeometry(*label, 180, 240, 1020, 255);
    txtHeight = new QLineEdit(this);
    txtHeight->setObjectName(QStringLiteral("txtHeight"));
    txtHeight->setAlignment(Qt::AlignRight);
    forms::SetTwipsGeometry(*txtHeight, 1260, 180, 1620, 330);
    auto* unit = new QLabel(QStringLiteral("mm"), this);
    unit->setObjectName(QStringLiteral("Label2"));
    forms::SetTwipsGeometry(*unit, 2980, 240, 450, 255);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    forms::SetTwipsGeometry(*cmdOK, 1260, 720, 1215, 420);
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(forms::QText(u"ｷｬﾝｾﾙ"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    forms::SetTwipsGeometry(*cmdCancel, 2640, 720, 1215, 420);
    SetCancelButton(cmdCancel);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    m_rules = new FieldRules(this);
    DeclareRules();
}

void frmCmdApertureHeight::DeclareRules() {
    m_rules->Number(QStringLiteral("txtHeight"), FieldNumber::Rule::Factor()
                                                     .WrittenWith(0.001, HeightDecimals())
                                                     .Range(0.0, FieldRanges::MaxMillimetres)
                                                     .WhenNoNumber(HeightRefused));
}

void frmCmdApertureHeight::OnLoad() {
    DeclareRules();
    txtHeight->clear();
    // Preset so that a showing which ends without either button handler reads as cancelled,
    // whatever the showing before it left here.
    m_nExitCode = ExitCancel;
}

double frmCmdApertureHeight::Height() const {
    // Reads the text without the declared rule, so neither the range nor the decimals are applied
    // here; cmdOK_Click is where they are.
    const FieldNumber::Reading r = FieldNumber::Read(txtHeight->text().toStdU16String());
    return r.Ok() ? r.Value : 0.0;
}

void frmCmdApertureHeight::cmdOK_Click() {
    // Declared again because the rule holds the decimals as they were when it was declared, and
    // the drawing's setting may have changed since loading.
    DeclareRules();
    const FieldNumber::Reading r =
        m_rules->ReadNumber(QStringLiteral("txtHeight"), txtHeight->text().toStdU16String());
    if (!r.Ok()) {
        forms::MsgBox(r.Message, forms::vbOKOnly, u"エラー");
        // The dialog stays open with the typed text in place, and m_nExitCode is not touched.
        txtHeight->setFocus();
        return;
    }
    m_nExitCode = ExitOK;
    EndShow(ResultOK);
}

void frmCmdApertureHeight::cmdCancel_Click() {
    m_nExitCode = ExitCancel;
    EndShow(ResultCancel);
}

void frmCmdApertureHeight::OnQueryUnload(bool& cancel, int unloadMode) {
    if (unloadMode == forms::vbFormControlMenu) {
        // The close itself is refused and run as a Cancel, so that the dialog ends through EndShow
        // as it does for the button.
        cancel = true;
        cmdCancel_Click();
    }
}
