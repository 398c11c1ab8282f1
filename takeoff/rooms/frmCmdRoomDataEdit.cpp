// The room data edit dialog and its display attributes dialog.
#include "rooms/frmCmdRoomDataEdit.h"

#include "core/CatalogFields.h"
#include "document/DocumentControl.h"
#include "document/DrawingSettingsArea.h"
#include "document/RecordLayout.h"
#include "document/RoomRecord.h"
#include "document/VelmoraDocumentControl.h"
#include "document/mdlDevelopTools.h"
#include "figures/mdlCommonLookups.h"
#include "framework/ColorImageCombo.h"
#include "framework/FieldNumber.h"
#include "document/RecordFieldRules.h"
#include "framework/FieldRules.h"
#include "framework/FieldText.h"
#include "framework/MainWindow.h"
#include "framework/frmCADView.h"
#include "framework/mdlCmdManager.h"
#include "rooms/frmCmdRoomDataSetDlg.h"
#include "rooms/mdlCommonRoomValues.h"

#include "automation/CVelmoraCtrl.h"

#include "platform/forms/qt/Form.h"
#include "platform/forms/qt/ModalSeam.h"
#include "platform/runtime/Runtime.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <array>

namespace {

constexpr char16_t kTitle[] = u"check";
// Positions are in twips. A full-width box ends at 1320 + 2880 = 4200, and the edit dialog adds a
// margin of 240 for a width of 4440.
constexpr int kLabelX = 240;
constexpr int kBoxX = 1320;
constexpr int kBoxWidth = 2880;
constexpr int kRow = 360;

std::u16string Text(const QLineEdit* box) {
    return box->text().toStdU16String();
}

// For an editable combo this is the text in its edit field, which need not be one of the list's
// entries.
std::u16string Text(const QComboBox* box) {
    return box->currentText().toStdU16String();
}

// Without a parent the dialog belongs to the main window, and it has none when no main window
// exists.
QWidget* DefaultParent(QWidget* parent) {
    if (parent != nullptr) {
        return parent;
    }
    return MainWindow::Instance() ? MainWindow::Instance()->Window() : nullptr;
}

// The label sits 30 below the row's top so that its 255 high text lines up with the 300 high box
// beside it: a row at 240 puts the label at 270.
QLabel* AddLabel(QWidget* owner, const std::u16string& text, int x, int top, int width = 1020) {
    auto* label = new QLabel(forms::QText(text), owner);
    forms::SetTwipsGeometry(*label, x, top + 30, width, 255);
    return label;
}

QLineEdit* AddBox(QWidget* owner, const char* name, int top, int width, bool right,
                  int x = kBoxX) {
    auto* box = new QLineEdit(owner);
    box->setObjectName(QString::fromLatin1(name));
    if (right) {
        box->setAlignment(Qt::AlignRight);
    }
    forms::SetTwipsGeometry(*box, x, top, width, 300);
    return box;
}

QComboBox* AddCombo(QWidget* owner, const char* name, int x, int top, int width) {
    auto* box = new QComboBox(owner);
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(true);
    // Text typed and confirmed with Enter is not added to the list, so the entries remain those
    // that OnLoad put there.
    box->setInsertPolicy(QComboBox::NoInsert);
    forms::SetTwipsGeometry(*box, x, top, width, 300);
    return box;
}

QPushButton* AddButton(QWidget* owner, const char* name, const std::u16string& caption, int x,
                       int top, int width = 1080) {
    auto* button = new QPushButton(forms::QText(caption), owner);
    button->setObjectName(QString::fromLatin1(name));
    // With auto-default off, a button does not take over Enter merely by having the focus. A
    // dialog that wants an Enter button must name it with setDefault, as the attributes dialog
    // does for OK.
    button->setAutoDefault(false);
    forms::SetTwipsGeometry(*button, x, top, width, 375);
    return button;
}

// A number as the boxes show it by default: the shortest form, nothing fixed.
QString Shown(double value) {
    return forms::QText(runtime::CStr(value));
}

} // namespace

// ---- frmCmdRoomDataEditAttr ----

frmCmdRoomDataEditAttr::frmCmdRoomDataEditAttr(QWidget* parent) : forms::Form(DefaultParent(parent)) {
    setObjectName(QStringLiteral("frmCmdRoomDataEditAttr"));
    setWindowTitle(forms::QText(u"部屋表示設定"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    // The rows run down from y = 240 in steps of 360, which puts the font row at 1320 and the
    // buttons, after the extra 120, at 1800. The window size is worked out from the final y, so a
    // new row moves everything below it by itself.
    constexpr int boxX = 1200;
    int y = 240;
    AddLabel(this, u"色", kLabelX, y);
    imcmbColor = new ColorImageCombo(this);
    imcmbColor->setObjectName(QStringLiteral("imcmbColor"));
    forms::SetTwipsGeometry(*imcmbColor, boxX, y, 1200, 300);
    y += kRow;
    AddLabel(this, u"線種/幅", kLabelX, y);
    cmbLineType = new QComboBox(this);
    cmbLineType->setObjectName(QStringLiteral("cmbLineType"));
    forms::SetTwipsGeometry(*cmbLineType, boxX, y, 1800, 300);
    // The width box shares the row of the line type: the combo ends at 1200 + 1800 = 3000, the box
    // starts at 3060 and ends at 3660, level with the right edge of the font combo.
    txtLinewidth = AddBox(this, "txtLinewidth", y, 600, true, boxX + 1860);
    y += kRow;
    AddLabel(this, u"文字サイズ", kLabelX, y);
    txtTextSize = AddBox(this, "txtTextSize", y, 900, true, boxX);
    y += kRow;
    AddLabel(this, u"フォント", kLabelX, y);
    cmbRoomNameTextFont = AddCombo(this, "cmbRoomNameTextFont", boxX, y, 2460);
    y += kRow + 120;
    cmdOK = AddButton(this, "cmdOK", u"OK", 1320, y);
    cmdOK->setDefault(true);
    cmdCancel = AddButton(this, "cmdCancel", u"ｷｬﾝｾﾙ", 2520, y);
    SetCancelButton(cmdCancel);
    forms::SetTwipsSize(*this, boxX + 2460 + 240, y + 375 + 240);
    connect(cmdOK, &QPushButton::clicked, this, [this]() { cmdOK_Click(); });
    // Cancel ends the showing without any check. The opener reads the boxes only after OK, so
    // whatever was typed is dropped.
    connect(cmdCancel, &QPushButton::clicked, this, [this]() { EndShow(ResultCancel); });

    // The room's outline width and name text stand in for the settings of every room: the same
    // rules as the environment settings.
    m_rules = new FieldRules(this);
    // The rules are filed under the object names, and cmdOK_Click and GetValue look them up by the
    // same names. Renaming a box therefore needs no change here as long as its rule is recorded
    // after the name is set.
    m_rules->Record(txtLinewidth->objectName(), RecordFieldRules::LineWidth());
    m_rules->Record(txtTextSize->objectName(), RecordFieldRules::RoomNameTextHeight(),
                    [](FieldNumber::Rule& rule) {
                        rule.WhenRefused(u"文字サイズには1～10000の整数を入力して下さい");
                    });
    m_rules->Record(cmbRoomNameTextFont->objectName(), RecordFieldRules::RoomNameFont());
}

// Only checks; nothing is stored here. The opener calls GetValue once the showing has ended with
// OK. A refusal returns without ending the showing, so the dialog stays open with the typed text.
void frmCmdRoomDataEditAttr::cmdOK_Click() {
    // Each box by the rule of the setting it stands in for; the first refusal is said and its
    // box takes the focus.
    const std::u16string width =
        m_rules->ReadNumber(txtLinewidth->objectName(), Text(txtLinewidth)).Message;
    const std::u16string size =
        m_rules->ReadNumber(txtTextSize->objectName(), Text(txtTextSize)).Message;
    const std::u16string font =
        m_rules->ReadText(cmbRoomNameTextFont->objectName(), Text(cmbRoomNameTextFont)).Message;
    // The table points at the named strings above, which must outlive the loop. Its order decides
    // which refusal is reported: if both the width and the font are refused, the user hears of the
    // width first.
    const std::pair<const std::u16string*, QWidget*> checks[] = {
        {&width, txtLinewidth}, {&size, txtTextSize}, {&font, cmbRoomNameTextFont}};
    for (const auto& [message, box] : checks) {
        if (!message->empty()) {
            forms::MsgBox(*message, forms::vbOKOnly, kTitle);
            box->setFocus();
            // The font box is a combo, so the cast gives null and it gets the focus without its
            // text being selected.
            if (auto* line = qobject_cast<QLineEdit*>(box)) {
                line->selectAll();
            }
            return;
        }
    }
    EndShow(ResultOK);
}

// Must run before SetValue, which checks the line type against the number of entries filled in
// here and sets the font text that this method presets.
void frmCmdRoomDataEditAttr::OnLoad() {
    cmbLineType->clear();
    frmCADView* view = mdlCmdManager::State().ViewForm;
    // The position in the list is the line type number itself, which SetValue and GetValue rely
    // on. An entry is therefore added for each of the 16 types even without a view, when its name
    // is empty.
    for (std::int16_t type = 0; type <= 15; ++type) {
        QString name;
        if (view != nullptr) {
            std::int16_t count = 0;
            std::array<std::int16_t, 20> pitch{};
            view->VelmoraControl().GetLineTypeDef(type, count, pitch.data(), name);
        }
        cmbLineType->addItem(name);
    }
    cmbRoomNameTextFont->clear();
    QStringList fonts = QFontDatabase::families();
    fonts.sort();
    for (const QString& font : fonts) {
        // On Windows, families whose names begin with @ are the variants for vertical writing;
        // they are left out of the list.
        if (!font.startsWith(QLatin1Char('@'))) {
            cmbRoomNameTextFont->addItem(font);
        }
    }
    // A preset only: the room name font of the drawing's settings, or the fixed one when there is
    // no document or the setting is empty. SetValue replaces it with the font it is given.
    std::u16string font;
    if (DocumentControl* doc = CurrentDocument()) {
        font = ReadStr(doc->ReadDrawingArea(), DrawingSettingsArea::RoomNameFont);
    }
    cmbRoomNameTextFont->setEditText(forms::QText(font.empty() ? u"ＭＳ ゴシック" : font));
}

// Keeps a copy of what it was given, so that GetValue can return the old value of any attribute
// its control cannot supply. A line type outside the list, such as 16 with 16 entries, selects
// nothing, and GetValue then hands 16 back unchanged.
bool frmCmdRoomDataEditAttr::SetValue(const RoomDisplayAttributes& values) {
    m_values = values;
    imcmbColor->SetColor(values.Color);
    cmbLineType->setCurrentIndex(values.LineType >= 0 && values.LineType < cmbLineType->count()
                                     ? values.LineType
                                     : -1);
    txtLinewidth->setText(forms::QText(runtime::CStr(static_cast<double>(values.LineWidth))));
    txtTextSize->setText(forms::QText(runtime::CStr(static_cast<double>(values.TextHeight))));
    cmbRoomNameTextFont->setEditText(forms::QText(values.Font));
    return true;
}

// Starts from the copy SetValue kept and replaces only what the controls can supply: a negative
// colour, no selected line type or a refused text leaves the earlier value. The whole set is then
// written to the caller's structure.
bool frmCmdRoomDataEditAttr::GetValue(RoomDisplayAttributes& values) {
    if (imcmbColor->Color() >= 0) {
        m_values.Color = static_cast<std::int16_t>(imcmbColor->Color());
    }
    if (cmbLineType->currentIndex() >= 0) {
        m_values.LineType = static_cast<std::int16_t>(cmbLineType->currentIndex());
    }
    // OK has read every box by its rule: what is read here is what it took.
    if (const FieldNumber::Reading width =
            m_rules->ReadNumber(txtLinewidth->objectName(), Text(txtLinewidth));
        width.Ok()) {
        m_values.LineWidth = width.Integer();
    }
    if (const FieldNumber::Reading size =
            m_rules->ReadNumber(txtTextSize->objectName(), Text(txtTextSize));
        size.Ok()) {
        m_values.TextHeight = size.Integer();
    }
    if (m_rules->ReadText(cmbRoomNameTextFont->objectName(), Text(cmbRoomNameTextFont)).Ok()) {
        m_values.Font = Text(cmbRoomNameTextFont);
    }
    values = m_values;
    return true;
}

// ---- frmCmdRoomDataEdit ----

frmCmdRoomDataEdit::frmCmdRoomDataEdit(QWidget* parent) : forms::Form(DefaultParent(parent)) {
    setObjectName(QStringLiteral("frmCmdRoomDataEdit"));
    setWindowTitle(forms::QText(u"部屋情報編集"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    int y = 240;
    AddLabel(this, u"仕上区分", kLabelX, y);
    cmbKubun = AddCombo(this, "cmbKubun", kBoxX, y, kBoxWidth);
    y += kRow;
    AddLabel(this, u"階", kLabelX, y);
    cmbStair = AddCombo(this, "cmbStair", kBoxX, y, kBoxWidth);
    y += kRow;
    AddLabel(this, u"部屋NO", kLabelX, y);
    txtRoomNo = AddBox(this, "txtRoomNo", y, 1200, false);
    y += kRow;
    AddLabel(this, u"部屋名称", kLabelX, y);
    txtRoomName = AddCombo(this, "txtRoomName", kBoxX, y, kBoxWidth);
    y += kRow;
    AddLabel(this, u"個所", kLabelX, y);
    txtPart = AddBox(this, "txtPart", y, 1200, false);
    // The count starts at 1 until setData puts the current room's count in its place.
    txtPart->setText(QStringLiteral("1"));
    // Beside the count box and hidden from the start; setData shows it only for a room that was
    // just copied.
    lblPartAtrerCopyRoom = AddLabel(this, u"※箇所数要注意", kBoxX + 1320, y, 1560);
    lblPartAtrerCopyRoom->setObjectName(QStringLiteral("lblPartAtrerCopyRoom"));
    lblPartAtrerCopyRoom->setStyleSheet(QStringLiteral("color: red;"));
    lblPartAtrerCopyRoom->setVisible(false);
    y += kRow;
    AddLabel(this, u"場所名称", kLabelX, y);
    txtPlaceName = AddBox(this, "txtPlaceName", y, kBoxWidth, false);
    y += kRow;
    // The top of the ceiling height row (240 + 6 * 360 = 2400) is remembered for the frame created
    // further down, which covers everything from here on after a room copy. Rows that must stay
    // usable in that form have to be added above this line.
    const int frameTop = y;
    // The units stand 60 to the right of the 1800 wide number boxes: 1320 + 1800 + 60 = 3180.
    const int unitX = kBoxX + 1800 + 60;
    AddLabel(this, u"天井高", kLabelX, y);
    txtCeilingHeight = AddBox(this, "txtCeilingHeight", y, 1800, true);
    AddLabel(this, u"mm", unitX, y, 400);
    y += kRow;
    AddLabel(this, u"巾木高さ", kLabelX, y);
    txtWoodHeight = AddBox(this, "txtWoodHeight", y, 1800, true);
    AddLabel(this, u"mm", unitX, y, 400);
    y += kRow;
    AddLabel(this, u"床面積", kLabelX, y);
    txtFloorArea = AddBox(this, "txtFloorArea", y, 1800, true);
    AddLabel(this, u"㎡", unitX, y, 400);
    y += kRow;
    txtCulFloor = AddBox(this, "txtCulFloor", y, kBoxWidth, false);
    y += kRow;
    AddLabel(this, u"周長", kLabelX, y);
    txtAllLength = AddBox(this, "txtAllLength", y, 1800, true);
    AddLabel(this, u"m", unitX, y, 400);
    y += kRow;
    txtCulLength = AddBox(this, "txtCulLength", y, kBoxWidth, false);
    for (QLineEdit* shownOnly : {txtFloorArea, txtCulFloor, txtAllLength, txtCulLength}) {
        // Shown only: the program fills them, and nothing typed there would be read.
        shownOnly->setEnabled(false);
        shownOnly->setReadOnly(true);
    }
    y += kRow + 120;
    cmdAttr = AddButton(this, "cmdAttr", u"領域線の変更", 240, y, 1500);
    cmdOK = AddButton(this, "cmdOK", u"OK", 1860, y);
    cmdCancel = AddButton(this, "cmdCancel", u"ｷｬﾝｾﾙ", 3060, y);
    SetCancelButton(cmdCancel);
    const int width = kBoxX + kBoxWidth + 240;
    forms::SetTwipsSize(*this, width, y + 375 + 240);

    // Created after the other controls and as wide as the window, this frame replaces the lower
    // part of the dialog after a room copy. Its height of 615 is the OK button's 375 with 120
    // above and below.
    frmAtrerCopyRoom = new QFrame(this);
    frmAtrerCopyRoom->setObjectName(QStringLiteral("frmAtrerCopyRoom"));
    frmAtrerCopyRoom->setFrameShape(QFrame::NoFrame);
    // The frame paints its own background; without it the boxes and labels underneath would show
    // through.
    frmAtrerCopyRoom->setAutoFillBackground(true);
    forms::SetTwipsGeometry(*frmAtrerCopyRoom, 0, frameTop, width, 615);
    cmdOKAfterCopyRoom = AddButton(frmAtrerCopyRoom, "cmdOKAfterCopyRoom", u"OK", 3060, 120);
    frmAtrerCopyRoom->setVisible(false);

    // What each typed field takes, as the room dialog does: the texts what their record fields
    // hold, on one line; the heights those a room's walls can be measured with.
    m_rules = new FieldRules(this);
    // Each key is the object name of the control, spelled out again; the reads in CheckInput,
    // IsRoomNoFree and cmdOK_Click use the same spelling and must change with it.
    m_rules->Record(QStringLiteral("txtRoomNo"), RecordFieldRules::RoomNo());
    m_rules->Record(QStringLiteral("txtRoomName"), RecordFieldRules::RoomName());
    m_rules->Record(QStringLiteral("cmbStair"), RecordFieldRules::Storey());
    // The words of the area kinds make the room an area; anything else is its storey.
    m_rules->AlsoTakes(QStringLiteral("cmbStair"), {u"外部", u"雑領域"});
    m_rules->Record(QStringLiteral("txtPart"), RecordFieldRules::RoomPart());
    m_rules->Record(QStringLiteral("txtPlaceName"), RecordFieldRules::PlaceName());
    // The finish category is one of the catalogue's, chosen from the list.
    m_rules->Text(QStringLiteral("cmbKubun"), FieldText::Rule::Any().OneLine().Named(u"仕上区分"));
    m_rules->Record(QStringLiteral("txtCeilingHeight"), RecordFieldRules::CeilingHeight());
    m_rules->Record(QStringLiteral("txtWoodHeight"), RecordFieldRules::WoodHeight());

    connect(cmdOK, &QPushButton::clicked, this, [this]() { cmdOK_Click(); });
    // The OK of the copy form goes through the same handler; CheckInput tells the two forms apart
    // by m_afterCopy.
    connect(cmdOKAfterCopyRoom, &QPushButton::clicked, this, [this]() { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this]() { cmdCancel_Click(); });
    connect(cmdAttr, &QPushButton::clicked, this, [this]() { cmdAttr_Click(); });
}

// Fills the lists from the catalogue, then presets the category of the current room. It clears the
// three combos, so setData has to come after loading or the texts it sets would be lost.
void frmCmdRoomDataEdit::OnLoad() {
    cmbKubun->clear();
    cmbStair->clear();
    txtRoomName->clear();
    catalogfields::ForEachRow([this](std::u16string_view row) {
        const auto field = [row](std::size_t n) {
            // A field the row does not have is read as an empty text.
            return std::u16string(catalogfields::Field(row, n).value_or(std::u16string_view()));
        };
        // The first character of a row tells its sort: D rows feed the finish categories (field
        // 2), C rows the storeys and H rows the room names (field 1 each). Rows of other sorts are
        // passed over. The row must not be empty here, as front() needs a character.
        switch (row.front()) {
        case u'D':
            cmbKubun->addItem(forms::QText(runtime::Trim(field(2))));
            break;
        case u'C':
            cmbStair->addItem(forms::QText(field(1)));
            break;
        case u'H':
            txtRoomName->addItem(forms::QText(runtime::Trim(field(1))));
            break;
        default:
            break;
        }
        return true;
    });
    // The two area words follow the catalogue's storeys. cmdOK_Click recognises an area by exactly
    // these texts, so they must agree with the words compared there and with those the storey rule
    // also takes.
    cmbStair->addItem(forms::QText(u"外部"));
    cmbStair->addItem(forms::QText(u"雑領域"));
    cmbKubun->setEditText(forms::QText(mdlCommon::GetCategoryName(CurrentRoomValues.nFinishClassCode)));
    // Stays 0 until OK takes a ceiling height, which it does only for an inside room that is not
    // gathered.
    m_dCeil = 0.0;
}

// Fills the boxes from CurrentRoomValues and the arguments, and sets which of them can be edited.
// The floor area and the perimeter formula come from CurrentRoomValues; the two arguments for them
// are not read. The view given here is also the one whose document the number check and the
// formulas use later.
void frmCmdRoomDataEdit::setData(frmCADView* frm, double /*dFloorArea*/,
                                 const std::u16string& sFloorAreaText, double dFloorLength,
                                 const std::u16string& /*sFloorlentext*/, bool bGather,
                                 std::int16_t nRoomType, double dCeil, bool bAfterCopyRoom) {
    const CurrentRoomValuesType& v = CurrentRoomValues;
    m_view = frm;
    // Two decimals hold only while no document is open; otherwise the drawing's own setting
    // decides how the perimeter is shown.
    std::int16_t lengthDecimals = 2;
    if (DocumentControl* doc = CurrentDocument()) {
        lengthDecimals = ReadInt(doc->ReadDrawingArea(), DrawingSettingsArea::LengthDecimals);
    }
    txtFloorArea->setText(Shown(v.dFloorArea));
    txtCulFloor->setText(forms::QText(sFloorAreaText));
    txtAllLength->setText(forms::QText(mdlCommon::FormatDecimal(dFloorLength, lengthDecimals)));
    txtCulLength->setText(forms::QText(v.sFormulaLength));
    txtRoomNo->setText(Shown(v.nRoomNo));
    txtRoomName->setEditText(forms::QText(v.sRoomName));
    txtPart->setText(Shown(v.nPart));
    txtPlaceName->setText(forms::QText(v.sPlaceName));
    cmbKubun->setEditText(forms::QText(mdlCommon::GetCategoryName(v.nFinishClassCode)));
    pv_bGather = bGather;
    pv_nRoomType = nRoomType;
    // Areas of kind 1 and 2 have no heights, so both boxes are emptied and locked. For an inside
    // room they are filled, and locked only when the rooms are gathered, so that the values can
    // still be seen.
    if (nRoomType == 1 || nRoomType == 2) {
        cmbStair->setEditText(forms::QText(nRoomType == 1 ? u"雑領域" : u"外部"));
        for (QLineEdit* height : {txtCeilingHeight, txtWoodHeight}) {
            height->clear();
            height->setEnabled(false);
        }
    } else if (nRoomType == 0) {
        cmbStair->setEditText(forms::QText(v.sStair));
        txtCeilingHeight->setText(Shown(dCeil));
        txtWoodHeight->setText(Shown(v.dWoodHeight));
        txtCeilingHeight->setEnabled(!bGather);
        txtWoodHeight->setEnabled(!bGather);
    }
    // Kept for CheckInput, which must not ask for heights the user cannot reach.
    m_afterCopy = bAfterCopyRoom;
    lblPartAtrerCopyRoom->setVisible(bAfterCopyRoom);
    frmAtrerCopyRoom->setVisible(bAfterCopyRoom);
    if (bAfterCopyRoom) {
        frmAtrerCopyRoom->raise();
        // The window ends at the frame: the heights, areas and bottom buttons are cut off.
        resize(width(), frmAtrerCopyRoom->geometry().bottom() + 1);
    }
}

// Tells whether the typed number may be used. A number the rule refuses also gives false, so the
// caller must first know that it was read, or it would report a duplicate that does not exist.
bool frmCmdRoomDataEdit::IsRoomNoFree() {
    const FieldNumber::Reading typed =
        m_rules->ReadNumber(QStringLiteral("txtRoomNo"), Text(txtRoomNo));
    if (!typed.Ok()) {
        return false;
    }
    const std::int16_t roomNo = typed.Integer();
    // The room's own number is accepted before the drawing is searched, because the room itself
    // already holds it. With 12 as the current number, 12 passes at once, while 15 passes only if
    // no room has it.
    if (roomNo == CurrentRoomValues.nRoomNo) {
        return true;
    }
    // The view's document comes first, as the current document need not be the one the room
    // belongs to. With no document at all there is nothing to collide with, and the number counts
    // as free.
    DocumentControl* doc = m_view != nullptr ? &m_view->Document() : CurrentDocument();
    return doc == nullptr || !mdlDevelopTools::RoomNumbersTaken(*doc).contains(roomNo);
}

// Goes through all fields even after a refusal, so several messages can follow one another. The
// focus ends on the control of the last refusal that named one, and the result is true only if
// none was raised.
bool frmCmdRoomDataEdit::CheckInput() {
    bool accepted = true;
    auto refuse = [&accepted](const std::u16string& message, QWidget* focus) {
        forms::MsgBox(message, forms::vbOKOnly, kTitle);
        if (focus != nullptr) {
            focus->setFocus();
        }
        accepted = false;
    };
    const std::u16string roomNo = Text(txtRoomNo);
    if (roomNo.empty()) {
        refuse(u"部屋番号が入力されていません", txtRoomNo);
    }
    const bool roomNoNumeric = runtime::IsNumeric(roomNo);
    // Set only when the number was read by its rule; the duplicate check near the end depends on
    // it.
    bool roomNoRead = false;
    if (!roomNoNumeric) {
        refuse(u"部屋番号には数値を入力して下さい", txtRoomNo);
    } else if (const FieldNumber::Reading n = m_rules->ReadNumber(QStringLiteral("txtRoomNo"), roomNo);
               !n.Ok()) {
        // A number the record does not take is never cut down to some other room's number.
        refuse(n.Message, txtRoomNo);
    } else {
        roomNoRead = true;
    }
    const std::u16string name = Text(txtRoomName);
    if (name.empty()) {
        refuse(u"部屋名称が入力されていません", txtRoomNo);
    }
    if (const FieldText::Reading held = m_rules->ReadText(QStringLiteral("txtRoomName"), name);
        !held.Ok()) {
        refuse(held.Message, txtRoomNo);
    }
    const std::u16string storey = Text(cmbStair);
    if (const FieldText::Reading held = m_rules->ReadText(QStringLiteral("cmbStair"), storey);
        !held.Ok()) {
        refuse(held.Message, cmbStair);
    }
    if (const FieldText::Reading held =
            m_rules->ReadText(QStringLiteral("txtPlaceName"), Text(txtPlaceName));
        !held.Ok()) {
        refuse(held.Message, txtPlaceName);
    }
    // The category is checked by the same function the room data dialog offers, so both dialogs
    // refuse the same entries.
    if (const std::u16string categoryMessage = RoomDataDialog::CategoryRefusal(*m_rules, *cmbKubun);
        !categoryMessage.empty()) {
        refuse(categoryMessage, cmbKubun);
    }
    // Heights are checked only where the user can edit them: in an inside room, not gathered, and
    // not in the copy form, whose frame hides the boxes.
    if (pv_nRoomType == 0 && !pv_bGather && !m_afterCopy) {
        const std::u16string ceiling = Text(txtCeilingHeight);
        if (ceiling.empty()) {
            refuse(u"天井高が入力されていません", txtCeilingHeight);
        }
        if (!runtime::IsNumeric(ceiling)) {
            refuse(u"天井高には数値を入力して下さい", txtCeilingHeight);
        } else if (const FieldNumber::Reading height =
                       m_rules->ReadNumber(QStringLiteral("txtCeilingHeight"), ceiling);
                   !height.Ok()) {
            refuse(height.Message, txtCeilingHeight);
        }
        // An empty skirting height is none; letters are no height and are refused.
        if (runtime::Trim(Text(txtWoodHeight)).empty()) {
            // The 0 is written into the box itself, because the rule just below and later
            // cmdOK_Click read the box again.
            txtWoodHeight->setText(QStringLiteral("0"));
        }
        if (const FieldNumber::Reading skirting =
                m_rules->ReadNumber(QStringLiteral("txtWoodHeight"), Text(txtWoodHeight));
            !skirting.Ok()) {
            refuse(skirting.Message, txtWoodHeight);
        }
    }
    // An empty count is 0; letters are no count and are refused.
    if (const std::u16string part = Text(txtPart); !runtime::Trim(part).empty()) {
        const FieldNumber::Reading count = m_rules->ReadNumber(QStringLiteral("txtPart"), part);
        if (!count.Ok()) {
            refuse(count.Message, txtPart);
        }
    }
    // A number that was refused is no other room's number either.
    if (roomNoRead && !IsRoomNoFree()) {
        refuse(u"部屋番号が重複しています", txtRoomNo);
    }
    if (Text(txtFloorArea).empty()) {
        // No control is named for the focus, since the area box is disabled and could not take it.
        refuse(u"床面積が入力されていません", nullptr);
    }
    return accepted;
}

// Writes the boxes into the shared CurrentRoomValues, but only after CheckInput has accepted them
// all, so a refused entry never leaves the room half changed. The area kind and the ceiling height
// go to pv_nRoomType and m_dCeil instead, where the opener finds them after the showing.
void frmCmdRoomDataEdit::cmdOK_Click() {
    if (!CheckInput()) {
        return;
    }
    CurrentRoomValuesType& v = CurrentRoomValues;
    v.nFinishClassCode = mdlCommon::GetCategoryCode(Text(cmbKubun));
    const std::u16string storey = Text(cmbStair);
    // The storey text decides the kind, whatever kind the room had when the dialog opened. 外部
    // gives kind 2 and is stored as GG, 雑領域 gives 1 and ZZ, and any other text keeps kind 0 and is
    // stored as typed.
    std::int16_t kind = 0;
    if (runtime::TextEquals(storey, u"外部")) {
        kind = 2;
    } else if (runtime::TextEquals(storey, u"雑領域")) {
        kind = 1;
    }
    const bool heightsTaken = kind == 0 && !pv_bGather;
    pv_nRoomType = kind;
    v.sStair = kind == 0 ? storey : kind == 1 ? u"ZZ" : u"GG";
    v.nRoomNo = m_rules->ReadNumber(QStringLiteral("txtRoomNo"), Text(txtRoomNo)).Integer();
    v.sRoomName = Text(txtRoomName);
    const FieldNumber::Reading part = m_rules->ReadNumber(QStringLiteral("txtPart"), Text(txtPart));
    v.nPart = part.Ok() ? part.Integer() : 0;
    v.sPlaceName = Text(txtPlaceName);
    // When the heights are not taken, the skirting height in CurrentRoomValues and m_dCeil keep
    // what they held before.
    if (heightsTaken) {
        m_dCeil = runtime::CDbl(Text(txtCeilingHeight)).ValueOr(0.0);
        v.dWoodHeight = runtime::CDbl(Text(txtWoodHeight)).ValueOr(0.0);
    }
    v.sFormulaArea = Text(txtCulFloor);
    v.sFormulaLength = Text(txtCulLength);
    // The boxes only show the room's values; what is stored is each formula's value, rounded
    // once (the shown value where the evaluator cannot read the formula).
    v.dFloorArea = runtime::CDbl(Text(txtFloorArea)).ValueOr(0.0);
    v.dFloorLength = runtime::CDbl(Text(txtAllLength)).ValueOr(0.0);
    if (DocumentControl* doc = m_view != nullptr ? &m_view->Document() : CurrentDocument()) {
        // The shown numbers have to be in v before these two calls, since the calls may leave them
        // as they are.
        mdlCommon::FormulaQuantity(*doc, v.sFormulaArea, 0, 0, v.dFloorArea);
        mdlCommon::FormulaQuantity(*doc, v.sFormulaLength, 0, 1, v.dFloorLength);
    }
    EndShow(ResultOK);
}

// Loading comes before SetValue, because the line types must be listed before one can be selected.
// The result is kept in m_attributes only after OK, so a cancelled showing changes nothing and the
// next one opens with the attributes last accepted.
void frmCmdRoomDataEdit::cmdAttr_Click() {
    frmCmdRoomDataEditAttr attributes(this);
    attributes.Load();
    attributes.SetValue(m_attributes);
    attributes.ShowModal();
    if (attributes.IsOK()) {
        attributes.GetValue(m_attributes);
    }
}
