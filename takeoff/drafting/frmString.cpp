// The comment dialog: its two modes over one text box, the input check of "OK" and the values
// it hands back.
#include "drafting/frmString.h"

#include "figures/ReturnButtons.h"

#include "framework/ColorImageCombo.h"
#include "framework/FieldNumber.h"
#include "framework/FieldRules.h"

#include "platform/forms/qt/Form.h"
#include "platform/forms/qt/ModalSeam.h"
#include "platform/forms/qt/Screen.h"
#include "platform/runtime/Runtime.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Runs one dialog in two modes, placing a new comment or editing an existing one, with a single
// text box for both. setData picks the mode by showing one of two frames that share the same
// rectangle, and CheckInput later reads the mode back from that visibility. SetStrPutData fills
// the controls. An accepted OK goes through CheckInput, StoreInput and Confirm in that order,
// after which GetData hands out the stored values. The leader-line choice bypasses this path: it
// lives in g_bDrawLine and changes at the click.
QLabel* Caption(const char16_t* text, QWidget* parent, int left, int top, int width) {
    auto* label = new QLabel(QString::fromStdU16String(text), parent);
    forms::SetTwipsGeometry(*label, left, top, width, 300);
    return label;
}

// A text height or width: a whole number above 0 (a size of 0 or below places an invisible or
// upside-down text).
FieldNumber::Rule SizeRule(const char16_t* message, const char16_t* notPositive) {
    return FieldNumber::Rule::Integer().GreaterThanZero().WhenNoNumber(message).WhenNotPositive(
        notPositive);
}

} // namespace

frmString::frmString(QWidget* parent) : BlDialog(parent) {
    setObjectName(QStringLiteral("frmString"));
    setWindowTitle(QString::fromStdU16String(u"文字列配置"));
    forms::SetTwipsSize(*this, 6810, 4185);
    setFixedSize(size());

    txtStr = new QPlainTextEdit(this);
    txtStr->setObjectName(QStringLiteral("txtStr"));
    // Tab moves on to the next control instead of putting a tab character into the comment.
    txtStr->setTabChangesFocus(true);
    forms::SetTwipsGeometry(*txtStr, 120, 120, 6570, 1080);

    // ---- Placement ----
    fraPut = new QGroupBox(QString::fromStdU16String(u"設定"), this);
    fraPut->setObjectName(QStringLiteral("fraPut"));
    forms::SetTwipsGeometry(*fraPut, 120, 1290, 6570, 2100);
    Caption(u"フォント", fraPut, 180, 330, 960);
    cmbFont = new QComboBox(fraPut);
    cmbFont->setObjectName(QStringLiteral("cmbFont"));
    forms::SetTwipsGeometry(*cmbFont, 1140, 300, 2640, 330);
    const std::array<const char16_t*, 2> sizeCaptions{u"文字高さ", u"文字巾"};
    // Index 0 is the height and 1 the width, here as in nSize and the rules below. Rows are 480
    // twips apart, so the boxes have their tops at 780 and 1260.
    for (int i = 0; i < 2; ++i) {
        Caption(sizeCaptions[static_cast<std::size_t>(i)], fraPut, 180, 810 + i * 480, 960);
        auto* box = new QLineEdit(QStringLiteral("100"), fraPut);
        // CheckInput finds the size rules by this object name, so it has to match the keys
        // "txtSize(0)" and "txtSize(1)" used below.
        box->setObjectName(forms::IndexedName(QStringLiteral("txtSize"), i));
        box->setAlignment(Qt::AlignRight);
        forms::SetTwipsGeometry(*box, 1140, 780 + i * 480, 900, 330);
        txtSize[static_cast<std::size_t>(i)] = box;
    }
    Caption(u"文字色", fraPut, 2220, 810, 720);
    imcColor = new ColorImageCombo(fraPut);
    imcColor->setObjectName(QStringLiteral("imcColor"));
    forms::SetTwipsGeometry(*imcColor, 2940, 780, 840, 330);
    const std::array<const char16_t*, 2> setCaptions{u"文字枠", u"引き出し線"};
    for (int i = 0; i < 2; ++i) {
        auto* check = new QCheckBox(QString::fromStdU16String(setCaptions[static_cast<std::size_t>(i)]),
                                    fraPut);
        // For i = 1 the top is 1260 + 1200 = 2460 twips, past the frame's height of 2100.
        check->setObjectName(forms::IndexedName(QStringLiteral("chkSet"), i));
        // The second box lies below the frame's visible area: its value only passes through.
        forms::SetTwipsGeometry(*check, 2220, 1260 + i * 1200, 1500, 330);
        chkSet[static_cast<std::size_t>(i)] = check;
    }
    auto* anchors = new QGroupBox(QString::fromStdU16String(u"配置基準"), fraPut);
    forms::SetTwipsGeometry(*anchors, 4020, 240, 2400, 1740);
    auto* anchorGroup = new QButtonGroup(this);
    for (int i = 0; i < 9; ++i) {
        auto* option = new QRadioButton(anchors);
        option->setObjectName(forms::IndexedName(QStringLiteral("optPos"), i));
        // Row 0 of the grid is the top: anchors 6 to 8; the bottom row holds 0 to 2.
        const int column = i % 3;
        // Button 7 gets column 1 and row 2 - 2 = 0, thus left 1080 and top 360. Button 0 gets
        // column 0 and row 2, thus left 420 and top 1200.
        const int row = 2 - i / 3;
        forms::SetTwipsGeometry(*option, 420 + column * 660, 360 + row * 420, 300, 300);
        anchorGroup->addButton(option, i);
        optPos[static_cast<std::size_t>(i)] = option;
    }
    optPos[0]->setChecked(true);

    // ---- Edit ----
    fraEdit = new QGroupBox(QString::fromStdU16String(u"編集"), this);
    fraEdit->setObjectName(QStringLiteral("fraEdit"));
    // The same rectangle as fraPut, so one of the two frames must be hidden at a time.
    forms::SetTwipsGeometry(*fraEdit, 120, 1290, 6570, 2100);
    auto* scaleFrame = new QGroupBox(QString::fromStdU16String(u"変更後の倍率"), fraEdit);
    forms::SetTwipsGeometry(*scaleFrame, 180, 300, 2700, 855);
    txtScale = new QLineEdit(QStringLiteral("1"), scaleFrame);
    txtScale->setObjectName(QStringLiteral("txtScale"));
    txtScale->setAlignment(Qt::AlignRight);
    forms::SetTwipsGeometry(*txtScale, 180, 360, 2340, 330);
    auto* moveFrame = new QGroupBox(QString::fromStdU16String(u"変更後に場所移動を"), fraEdit);
    forms::SetTwipsGeometry(*moveFrame, 3060, 300, 3300, 855);
    auto* moveGroup = new QButtonGroup(this);
    const std::array<const char16_t*, 2> moveCaptions{u"する", u"しない"};
    for (int i = 0; i < 2; ++i) {
        auto* option = new QRadioButton(
            QString::fromStdU16String(moveCaptions[static_cast<std::size_t>(i)]), moveFrame);
        option->setObjectName(forms::IndexedName(QStringLiteral("optMove"), i));
        forms::SetTwipsGeometry(*option, 240 + i * 1440, 360, 1200, 330);
        moveGroup->addButton(option, i);
        optMove[static_cast<std::size_t>(i)] = option;
    }
    optMove[0]->setChecked(true);

    // The comment is any text the drawing holds, on several lines (a room-name label: what the
    // room record holds, SetTextRule); the sizes and the scale make its size.
    m_rules = new FieldRules(this);
    // The rule is applied to Text(), so it sees the line breaks as CR LF.
    m_rules->Text(QStringLiteral("txtStr"), FieldText::Rule::Any());
    m_rules->Number(QStringLiteral("txtSize(0)"),
                    SizeRule(u"文字高さに数値を入力して下さい",
                             u"文字高さには0より大きい数値を入力して下さい。"));
    m_rules->Number(QStringLiteral("txtSize(1)"),
                    SizeRule(u"文字巾に数値を入力して下さい",
                             u"文字巾には0より大きい数値を入力して下さい。"));
    m_rules->Number(QStringLiteral("txtScale"),
                    FieldNumber::Rule::Factor()
                        .Range(0.0, 1e9)
                        .WhenOutOfRange(u"倍率が大きすぎます。")
                        .WhenNoNumber(u"倍率に数値を入力して下さい")
                        .WhenNotPositive(u"倍率には0より上の値を入力して下さい。"));

    chkDrawLine = new QCheckBox(QString::fromStdU16String(u"引出線を使用する"), this);
    chkDrawLine->setObjectName(QStringLiteral("chkDrawLine"));
    forms::SetTwipsGeometry(*chkDrawLine, 120, 3600, 2400, 330);
    // Connected to clicked, not toggled: the setChecked in SetStrPutData then leaves g_bDrawLine
    // alone, and only the user's click writes it. Cancel does not take the click back.
    QObject::connect(chkDrawLine, &QCheckBox::clicked, this,
                     [this](bool on) { g_bDrawLine = on; });

    cmdRet = AddCmdRetButtons(*this, 3780, 1500, 3540, 1335, 420,
                              [this](int i) { cmdRet_Click(i); });
    // The dialog starts in placement mode, which CheckInput also assumes until setData chooses
    // otherwise.
    fraEdit->hide();
}

// Rebuilds the font list from the installed families, which also drops faces that SetStrPutData
// added for an earlier comment.
void frmString::OnLoad() {
    imcColor->SetColor(0);
    cmbFont->clear();
    for (const QString& family : QFontDatabase::families()) {
        cmbFont->addItem(family);
    }
    // A combo box selects its first entry when an empty list is filled. Index -1 undoes that, so
    // no font counts as chosen until one is set.
    cmbFont->setCurrentIndex(-1);
    // An accepted OK leaves the pointer as an hourglass; loading sets the default again.
    forms::SetMousePointer(forms::vbDefault);
}

// The counterpart of SetText: "a" and "b" on two lines come out as four characters, a, CR, LF, b.
std::u16string frmString::Text() const {
    // The box separates lines by LF; the control and the drawings take CR LF.
    return runtime::Replace(txtStr->toPlainText().toStdU16String(), u"\n", u"\r\n");
}

// CR LF has to be replaced before the lone CR. The other way round, each CR LF would turn into two
// LF and show an extra empty line.
void frmString::SetText(const std::u16string& text) {
    std::u16string lines = runtime::Replace(text, u"\r\n", u"\n");
    lines = runtime::Replace(lines, u"\r", u"\n");
    txtStr->setPlainText(forms::QText(lines));
}

// Loads first, so that the resets in OnLoad come before the mode and text are set. In placement
// mode sStr is ignored and the box keeps its text.
void frmString::setData(bool bSet, const std::u16string& sStr) {
    Load();
    fraPut->setVisible(bSet);
    chkDrawLine->setVisible(bSet);
    fraEdit->setVisible(!bSet);
    if (!bSet) {
        SetText(sStr);
        // textCursor() returns a copy, so the moved caret takes effect only when it is set back.
        // It ends up behind the last character, ready for the user to type on.
        QTextCursor cursor = txtStr->textCursor();
        cursor.movePosition(QTextCursor::End);
        txtStr->setTextCursor(cursor);
    }
}

// Fills the controls of both modes, whichever frame is showing, and always returns 0. It does not
// touch m_values, so GetData reports these settings only after an accepted OK has stored them.
std::int16_t frmString::SetStrPutData(std::int16_t ncolor, std::int16_t nPos,
                                      const std::array<std::int16_t, 2>& nSet,
                                      const std::array<std::int16_t, 2>& nSize,
                                      const std::u16string& sStr, const std::u16string& sFont,
                                      bool bMove, double dScale) {
    // The font list must be filled before findText below searches it, and a later OnLoad would
    // clear the colour and font set here.
    Load();
    imcColor->SetColor(ncolor);
    txtSize[0]->setText(forms::QText(runtime::CStr(static_cast<int>(nSize[0]))));
    txtSize[1]->setText(forms::QText(runtime::CStr(static_cast<int>(nSize[1]))));
    chkSet[0]->setChecked(nSet[0] != 0);
    chkSet[1]->setChecked(nSet[1] != 0);
    SetText(sStr);
    // An empty name leaves the current font selection as it is.
    if (!sFont.empty()) {
        int index = cmbFont->findText(forms::QText(sFont));
        if (index < 0) {
            // A face this machine lacks stays the comment's font; the drawing keeps the name.
            cmbFont->addItem(forms::QText(sFont));
            index = cmbFont->count() - 1;
        }
        cmbFont->setCurrentIndex(index);
    }
    optMove[bMove ? 0 : 1]->setChecked(true);
    txtScale->setText(forms::QText(runtime::CStr(dScale)));
    // An anchor outside 0 to 8 has no button; the one checked before then stays.
    if (nPos >= 0 && nPos <= 8) {
        optPos[static_cast<std::size_t>(nPos)]->setChecked(true);
    }
    // The tick comes from the shared flag, not from nSet[1], which belongs to chkSet[1].
    chkDrawLine->setChecked(g_bDrawLine);
    return 0;
}

// m_values changes only in StoreInput. After a cancel the copy therefore still carries the values
// of the last accepted OK, or the initial ones, and bDialogRet is what tells the caller not to use
// them.
StringDialogValues frmString::GetData() const {
    StringDialogValues values = m_values;
    values.bDialogRet = IsOK();
    return values;
}

// Checks only the boxes of the current mode and stops at the first one refused, after a single
// message. It stores nothing, so a refused OK leaves m_values as it was.
bool frmString::CheckInput() {
    // The mode is the frame that is not hidden (also before the dialog is first shown).
    if (!fraPut->isHidden()) {
        if (txtStr->toPlainText().isEmpty()) {
            forms::MsgBox(u"文字列を入力して下さい");
            return false;
        }
        const FieldText::Reading text = m_rules->ReadText(QStringLiteral("txtStr"), Text());
        if (!text.Ok()) {
            forms::MsgBox(text.Message);
            return false;
        }
        // The height is read before the width; if both are wrong, the user sees the height's
        // message first.
        for (const QLineEdit* box : txtSize) {
            const FieldNumber::Reading size =
                m_rules->ReadNumber(box->objectName(), box->text().toStdU16String());
            if (!size.Ok()) {
                forms::MsgBox(size.Message);
                return false;
            }
        }
        return true;
    }
    // The edit takes an empty text (the old string then stays).
    const FieldText::Reading text = m_rules->ReadText(QStringLiteral("txtStr"), Text());
    if (!text.Ok()) {
        forms::MsgBox(text.Message);
        return false;
    }
    // The scale multiplies the text's height and width: 0 would hide it, below 0 turn it over.
    const FieldNumber::Reading scale =
        m_rules->ReadNumber(txtScale->objectName(), txtScale->text().toStdU16String());
    if (!scale.Ok()) {
        forms::MsgBox(scale.Message);
        return false;
    }
    // The control keeps a text's height and width in whole units: a scale that rounds either
    // to nothing would leave an invisible string, one past their range a string of no size.
    if (m_editSize) {
        // With a height of 4, a scale of 0.1 gives 0.4, which rounds to 0 and is refused even if
        // the width would survive. Without a stored size this check is skipped.
        if (const std::u16string refusal =
                ScaledTextSizeRefusal(scale.Value, m_editSize->first, m_editSize->second);
            !refusal.empty()) {
            forms::MsgBox(refusal);
            return false;
        }
    }
    return true;
}

// Copies the controls of both modes into m_values, the hidden ones included. It shows no messages
// and relies on CheckInput having accepted the visible mode's boxes just before.
void frmString::StoreInput() {
    m_values.sStr = Text();
    // A box of the other mode keeps what it held when it holds no number.
    for (std::size_t i = 0; i < 2; ++i) {
        // Read with a plain rule instead of m_rules, because a box of the hidden mode has not been
        // checked and must not stop the OK.
        const FieldNumber::Reading size =
            FieldNumber::Read(txtSize[i]->text().toStdU16String(), FieldNumber::Rule::Integer());
        if (size.Ok()) {
            m_values.nSize[i] = size.Integer();
        }
    }
    // A negative colour from the combo is stored as 0.
    m_values.ncolor = static_cast<std::int16_t>(imcColor->Color() < 0 ? 0 : imcColor->Color());
    m_values.nSet[0] = chkSet[0]->isChecked() ? 1 : 0;
    m_values.nSet[1] = chkSet[1]->isChecked() ? 1 : 0;
    // With no font selected the text is empty, and the font stored earlier is kept.
    if (!cmbFont->currentText().isEmpty()) {
        m_values.sFont = cmbFont->currentText().toStdU16String();
    }
    // The button's index is the anchor number itself, the same numbering that SetStrPutData takes
    // as nPos.
    for (std::size_t i = 0; i < optPos.size(); ++i) {
        if (optPos[i]->isChecked()) {
            m_values.nPos = static_cast<std::int16_t>(i);
            break;
        }
    }
    const FieldNumber::Reading scale = FieldNumber::Read(txtScale->text().toStdU16String());
    if (scale.Ok()) {
        m_values.dScale = scale.Value;
    }
    m_values.bMove = optMove[0]->isChecked();
}

// Takes the place of the constructor's rule for the text. Unlike the note dialog's version it adds
// no OneLine, since a comment may span several lines.
void frmString::SetTextRule(FieldText::Rule rule) {
    m_rules->Text(QStringLiteral("txtStr"), std::move(rule));
}

// Index 0 is OK; any other button abandons the dialog before anything is checked or stored.
void frmString::cmdRet_Click(int index) {
    if (index != 0) {
        Abandon();
        return;
    }
    if (!CheckInput()) {
        return;
    }
    // Stored before Confirm, so that GetData has the new values as soon as the dialog has been
    // answered.
    StoreInput();
    forms::SetMousePointer(forms::vbHourglass);
    Confirm();
}
