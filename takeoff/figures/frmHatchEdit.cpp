// The hatch edit dialog: its controls, the lists setData fills and the check of "OK".
#include "figures/frmHatchEdit.h"

#include "figures/ReturnButtons.h"

#include "framework/ColorImageCombo.h"

#include "document/ProgramFolder.h"

#include "framework/FieldRules.h"
#include "framework/mdlGeneral.h"

#include "platform/forms/qt/Form.h"
#include "platform/forms/qt/ModalSeam.h"
#include "platform/forms/qt/Screen.h"
#include "platform/runtime/Runtime.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The highest key read from the pattern section; counting from 0, the list holds at most 101
// names.
constexpr int kMaxPatternKey = 100;
// The order is that of the list in cmbScale, and the first word is also the fallback in
// SetHatchList for an unknown coarseness.
const std::array<const char16_t*, 3> kCoarseness{u"普通", u"粗い", u"細かい"};

void Caption(const char16_t* text, int left, int top, int width, int height, QWidget* parent) {
    auto* label = new QLabel(QString::fromStdU16String(text), parent);
    forms::SetTwipsGeometry(*label, left, top, width, height);
}

} // namespace

frmHatchEdit::frmHatchEdit(QWidget* parent) : forms::Form(parent) {
    setObjectName(QStringLiteral("frmHatchEdit"));
    setWindowTitle(QString::fromStdU16String(u"ハッチング編集"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    forms::SetTwipsSize(*this, 4680, 2025);
    setFixedSize(size());

    // The captions of the first row sit level with their lists, and "パターン" starts a little
    // left of its designed place so that the wider Japanese face does not clip it.
    Caption(u"パターン", 300, 270, 780, 255, this);
    cmbType = new QComboBox(this);
    cmbType->setObjectName(QStringLiteral("cmbType"));
    forms::SetTwipsGeometry(*cmbType, 1080, 240, 1215, 300);

    Caption(u"色", 2520, 270, 255, 255, this);
    imcColor = new ColorImageCombo(this);
    imcColor->setObjectName(QStringLiteral("imcColor"));
    forms::SetTwipsGeometry(*imcColor, 3000, 240, 1215, 315);

    Caption(u"粗さ", 360, 840, 615, 255, this);
    cmbScale = new QComboBox(this);
    cmbScale->setObjectName(QStringLiteral("cmbScale"));
    // These words are fixed, so they are added once here, while the pattern list is filled anew by
    // each setData.
    for (const char16_t* word : kCoarseness) {
        cmbScale->addItem(QString::fromStdU16String(word));
    }
    forms::SetTwipsGeometry(*cmbScale, 1080, 840, 1215, 300);

    Caption(u"角度", 2520, 840, 495, 255, this);
    txtAngle = new QLineEdit(QStringLiteral("0"), this);
    // The rule below and the check in cmdRet_Click look the field up by this object name.
    txtAngle->setObjectName(QStringLiteral("txtAngle"));
    forms::SetTwipsGeometry(*txtAngle, 3000, 840, 1215, 270);

    cmdRet = AddCmdRetButtons(*this, 1680, 1440, 1320, 1215, 495,
                              [this](int i) { cmdRet_Click(i); });
    // An angle in degrees, as the environment settings take the hatch angle.
    (new FieldRules(this))
        ->Number(QStringLiteral("txtAngle"), FieldNumber::Rule::Decimal()
                                                 .Range(-360.0, 360.0)
                                                 .WhenNoNumber(u"角度には数値を入力して下さい"));
}

// Reads the names under keys 0, 1, 2 and so on, so a name's position in the list equals its key.
std::vector<std::u16string> frmHatchEdit::HatchPatternNames() {
    const std::u16string file = WidePath(ProgramFile(u"HATCH.INI"));
    std::vector<std::u16string> names;
    for (int key = 0; key <= kMaxPatternKey; ++key) {
        std::u16string name =
            mdlGeneral::GetIniString(file, u"ハッチングパターン名", runtime::CStr(key));
        // The first missing or empty entry ends the list: with names under keys 0, 1 and 3, only
        // the first two are returned.
        if (name.empty()) {
            break;
        }
        names.push_back(std::move(name));
    }
    return names;
}

void frmHatchEdit::OnLoad() {
    // The colour shown comes from m_color, so loading the form after setData shows the given
    // colour again rather than resetting it.
    SetColorList();
    forms::SetMousePointer(forms::vbDefault);
}

void frmHatchEdit::setData(const std::u16string& sName, const std::u16string& sCoar, double dAngle,
                           std::int16_t ncolor) {
    // The members must be set first, because SetColorList and SetHatchList take no arguments and
    // read the values from them.
    m_name = sName;
    m_coarseness = sCoar;
    m_angle = dAngle;
    m_color = ncolor;
    SetColorList();
    SetHatchList();
}

void frmHatchEdit::GetData(std::u16string& sName, std::u16string& sCoar, double& dAngle,
                           std::int16_t& ncolor, bool& bDlgRet) const {
    sName = m_name;
    sCoar = m_coarseness;
    dAngle = m_angle;
    ncolor = m_color;
    // The four values are handed out after a cancel as well, then still those held before the
    // showing; bDlgRet tells the two cases apart.
    bDlgRet = IsOK();
}

void frmHatchEdit::SetColorList() {
    imcColor->SetColor(m_color);
}

void frmHatchEdit::SetHatchList() {
    // A word that matches none of the three keeps index 0, so the list shows 普通.
    int coarseness = 0;
    for (int i = 0; i < static_cast<int>(kCoarseness.size()); ++i) {
        if (runtime::TextEquals(kCoarseness[static_cast<std::size_t>(i)], m_coarseness)) {
            coarseness = i;
            break;
        }
    }
    cmbScale->setCurrentIndex(coarseness);

    // The names are read from the file again on each call, so the old entries have to go first or
    // they would appear twice.
    cmbType->clear();
    // -1 marks no match, since 0 is a valid position for the first pattern.
    int matched = -1;
    const std::vector<std::u16string> names = HatchPatternNames();
    for (int i = 0; i < static_cast<int>(names.size()); ++i) {
        const std::u16string& name = names[static_cast<std::size_t>(i)];
        cmbType->addItem(forms::QText(name));
        if (runtime::TextEquals(name, m_name)) {
            matched = i; // the last of equal names wins
        }
    }
    // No match shows the second pattern of the list (none when the list is shorter).
    const int shown = matched >= 0 ? matched : 1;
    // With three names and no match, position 1 is shown; with a single name, 1 is not below the
    // count and the list shows no entry.
    cmbType->setCurrentIndex(shown < cmbType->count() ? shown : -1);

    txtAngle->setText(forms::QText(runtime::CStr(m_angle)));
}

// The angle is the only input that can be refused. Its check comes before any member is written,
// so a refusal keeps the dialog open and the held values whole.
void frmHatchEdit::cmdRet_Click(int index) {
    if (index != 0) {
        EndShow(ResultCancel);
        return;
    }
    const FieldNumber::Reading angle = FieldRules::Of(*this)->ReadNumber(
        QStringLiteral("txtAngle"), txtAngle->text().toStdU16String());
    if (!angle.Ok()) {
        forms::MsgBox(angle.Message);
        txtAngle->setFocus(Qt::OtherFocusReason);
        return;
    }
    // A colour outside the list (given by setData) stays as it was while no entry is chosen.
    if (imcColor->Color() >= 0) {
        m_color = static_cast<std::int16_t>(imcColor->Color());
    }
    // Pattern and coarseness are stored as the words shown, not as positions. A coarseness that
    // setData did not recognise is shown as 普通, and "OK" stores that word in its place.
    m_coarseness = cmbScale->currentText().toStdU16String();
    m_name = cmbType->currentText().toStdU16String();
    // The rule has already limited the value to -360 to 360; it is stored as typed, so -90 is not
    // turned into 270.
    m_angle = angle.Value;
    EndShow(ResultOK);
}
