// The room data dialogs of the room-definition commands.
#include "rooms/frmCmdRoomDataSetDlg.h"
#include "rooms/frmCmdRoomDataSet.h"

#include "core/CatalogFields.h"
#include "document/DocumentControl.h"
#include "document/DrawingSettingsArea.h"
#include "document/RecordLayout.h"
#include "document/RoomRecord.h"
#include "document/mdlDevelopTools.h"
#include "figures/mdlCommonLookups.h"
#include "framework/FieldNumber.h"
#include "document/RecordFieldRules.h"
#include "framework/FieldRanges.h"
#include "framework/FieldRules.h"
#include "framework/FieldText.h"
#include "framework/MainWindow.h"
#include "rooms/mdlCommonRoomValues.h"

#include "platform/forms/qt/Form.h"
#include "platform/forms/qt/ModalSeam.h"
#include "platform/runtime/Runtime.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>
#include <vector>

namespace {

// Title of the message boxes in which CheckInput reports its refusals.
constexpr char16_t kTitle[] = u"check";

std::u16string Text(const QLineEdit* box) {
    return box->text().toStdU16String();
}

// currentText of an editable combo box is what the user typed, which need not be an entry of the
// list. Where only an entry will do, as for the finish category, CategoryRefusal checks that
// separately.
std::u16string Text(const QComboBox* box) {
    return box->currentText().toStdU16String();
}

// A decimal as the dialog shows it: with the pattern of the decimals, or in the general
// number form when the setting has none (so the box is never left empty).
std::u16string Shown(double value, std::int16_t decimals) {
    const std::u16string text = mdlCommon::FormatDecimal(value, decimals);
    return text.empty() ? runtime::CStr(value) : text;
}

// A text that CDbl cannot convert gives the fallback instead of an error, so StoreValues and
// TakeMeasured can read a box without a check of their own.
double NumberOr(const std::u16string& text, double fallback) {
    return runtime::CDbl(text).ValueOr(fallback);
}

// Places and widths in twips, 1440 to the inch, shared by the helper lambdas of the constructor.
// Heights are not kept here: a running y adds them up row by row.
struct Layout {
    int labelX = 240;
    int boxX = 1200;
    int boxWidth = 2880;
    int width = 4965;
};

} // namespace

// Builds one of three dialogs from the same code, chosen by areaKind: 0 inside room, 1
// miscellaneous area, 2 outside area. Afterwards OnLoad fills the lists and defaults, setData the
// measured values, and setVisible remembers those as shown. A button then runs CheckInput and, if
// that accepts, StoreValues copies the boxes to CurrentRoomValues and EndShow hands the result to
// the command. Without a parent the main window is taken, if there is one.
RoomDataDialog::RoomDataDialog(std::int16_t areaKind, QWidget* parent)
    : forms::Form(parent != nullptr        ? parent
                  : MainWindow::Instance() ? MainWindow::Instance()->Window()
                                           : nullptr),
      m_kind(areaKind) {
    static const char* const kNames[] = {"frmCmdRoomDataSetDlg", "frmCmdRoomDataCoarse",
                                         "frmCmdRoomDataOut"};
    static const char16_t* const kCaptions[] = {u"内部部屋定義", u"雑領域定義", u"外部領域定義"};
    static const char16_t* const kNameLabels[] = {u"部屋名称", u"雑領域名称", u"外部名称"};
    // A kind outside 0 to 2 falls back to the first entry, so the three tables below are not read
    // past their ends.
    const std::size_t k = m_kind >= 0 && m_kind <= 2 ? static_cast<std::size_t>(m_kind) : 0;
    setObjectName(QString::fromLatin1(kNames[k]));
    setWindowTitle(forms::QText(kCaptions[k]));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    Layout l;
    if (m_kind == 1) {
        l.labelX = 120;
        l.width = 4920;
    }
    // The storey, ceiling height and skirting boxes are made for kind 0 alone. In the other
    // dialogs cmbStair, txtCeilingHeight and txtWoodHeight have no widget, which is why later code
    // tests the pointers or the kind before using them.
    const bool inside = m_kind == 0;
    int y = 240;
    // A negative x and a width of 0 stand for the defaults, the label column and 975 twips. The 30
    // twips added to top centre the 255 high label roughly on the 300 high box of the same row.
    auto label = [this, &l](const std::u16string& text, int top, int x = -1, int w = 0) {
        auto* lbl = new QLabel(forms::QText(text), this);
        forms::SetTwipsGeometry(*lbl, x < 0 ? l.labelX : x, top + 30, w > 0 ? w : 975, 255);
        return lbl;
    };
    auto line = [this, &l](const char* name, int top, bool right = false, int w = 0) {
        auto* box = new QLineEdit(this);
        box->setObjectName(QString::fromLatin1(name));
        if (right) {
            box->setAlignment(Qt::AlignRight);
        }
        forms::SetTwipsGeometry(*box, l.boxX, top, w > 0 ? w : l.boxWidth, 300);
        return box;
    };
    auto combo = [this, &l](const char* name, int top) {
        auto* box = new QComboBox(this);
        box->setObjectName(QString::fromLatin1(name));
        // Editable, so that a room name or storey missing from the catalogue can be typed as well
        // as picked.
        box->setEditable(true);
        forms::SetTwipsGeometry(*box, l.boxX, top, l.boxWidth, 300);
        return box;
    };

    // Qt's default tab order follows the order in which widgets are made, so moving a row here
    // also moves its place on the keyboard path. Each row advances y by 360; the inside dialog has
    // three rows more, which puts cmdEdit at 4560 there and at 3480 in the area dialogs.
    label(u"仕上区分", y);
    cmbKubun = combo("cmbKubun", y);
    y += 360;
    if (inside) {
        label(u"階", y);
        cmbStair = combo("cmbStair", y);
        y += 360;
    }
    label(inside ? u"部屋NO" : u"NO", y);
    txtRoomNo = line("txtRoomNo", y, false, 1200);
    y += 360;
    label(kNameLabels[k], y);
    txtRoomName = combo("txtRoomName", y);
    y += 360;
    label(u"個所", y);
    txtPart = line("txtPart", y, false, 1200);
    y += 360;
    label(u"場所名称", y);
    txtPlaceName = line("txtPlaceName", y);
    y += 360;
    // Just right of the short 1800 wide number boxes: 1200 + 1800 + 60 = 3060.
    const int unitX = l.boxX + 1800 + 60;
    if (inside) {
        label(u"天井高", y);
        txtCeilingHeight = line("txtCeilingHeight", y, true, 1800);
        label(u"mm", y, unitX, 400);
        y += 360;
        label(u"巾木高さ", y);
        txtWoodHeight = line("txtWoodHeight", y, true, 1800);
        label(u"mm", y, unitX, 400);
        y += 360;
    }
    label(inside ? u"床面積" : u"面積", y);
    txtFloorArea = line("txtFloorArea", y, true, 1800);
    label(u"㎡", y, unitX, 400);
    y += 360;
    // The formula behind the area has no label and takes the full box width, directly under the
    // value it explains. The perimeter below is laid out the same way.
    txtCulFloor = line("txtCulFloor", y);
    y += 360;
    label(u"周長", y);
    txtAllLength = line("txtAllLength", y, true, 1800);
    label(u"m", y, unitX, 400);
    y += 360;
    txtCulLength = line("txtCulLength", y);
    y += 360;

    cmdEdit = new QPushButton(forms::QText(u"値の修正"), this);
    cmdEdit->setObjectName(QStringLiteral("cmdEdit"));
    forms::SetTwipsGeometry(*cmdEdit, 120, y, 1080, 375);
    y += 480;
    chkPlusMinus = new QCheckBox(this);
    chkPlusMinus->setObjectName(QStringLiteral("chkPlusMinus"));
    forms::SetTwipsGeometry(*chkPlusMinus, 120, y + 240, 240, 255);
    label(inside ? u"部屋増減" : u"面積増減", y + 240, 420, 975);
    frPlusMinus = new QGroupBox(forms::QText(u"方法"), this);
    frPlusMinus->setObjectName(QStringLiteral("frPlusMinus"));
    forms::SetTwipsGeometry(*frPlusMinus, 1440, y, 2520, 735);
    // Children of the group box, not of the dialog: their coordinates count from the frame, they
    // exclude each other, and disabling the frame disables both.
    optPlus = new QRadioButton(forms::QText(u"加算"), frPlusMinus);
    optPlus->setObjectName(QStringLiteral("optPlus"));
    forms::SetTwipsGeometry(*optPlus, 240, 300, 855, 300);
    optMinus = new QRadioButton(forms::QText(u"減算"), frPlusMinus);
    optMinus->setObjectName(QStringLiteral("optMinus"));
    forms::SetTwipsGeometry(*optMinus, 1320, 300, 855, 300);
    // Starts disabled together with cmdPlusMinus, matching the unticked chkPlusMinus;
    // chkPlusMinus_Click switches them from then on.
    frPlusMinus->setEnabled(false);
    y += 960;

    // Each entry holds the address of the member pointer, so the loop can fill the field as well
    // as name and place the button. The order of the entries is the order from left to right.
    const std::vector<std::pair<QPushButton**, std::pair<const char*, const char16_t*>>> buttons{
        {&cmdPlusMinus, {"cmdPlusMinus", u"加算・減算"}},
        {&cmdFinishDef, {"cmdFinishDef", u"仕上拾い"}},
        {&cmdOK, {"cmdOK", u"OK"}},
        {&cmdCancel, {"cmdCancel", u"ｷｬﾝｾﾙ"}}};
    int x = 120;
    for (const auto& [slot, names] : buttons) {
        auto* button = new QPushButton(forms::QText(names.second), this);
        button->setObjectName(QString::fromLatin1(names.first));
        button->setAutoDefault(false);
        forms::SetTwipsGeometry(*button, x, y, 1080, 375);
        *slot = button;
        x += 1160;
    }
    cmdPlusMinus->setEnabled(false);
    SetCancelButton(cmdCancel);

    // What each typed field takes: the texts what their record fields hold, on one line; the
    // heights those a room's walls can be measured with; the measured values as numbers of 0
    // or more.
    using FieldNumber::Rule;
    // The rules are filed under the object names given to the boxes above, and CheckInput and
    // StoreValues look them up by the same names. Renaming a box means renaming its rule and its
    // lookups too. The dialog is the parent and so the owner of the rules object.
    m_rules = new FieldRules(this);
    m_rules->Record(QStringLiteral("txtRoomNo"), RecordFieldRules::RoomNo());
    m_rules->Record(QStringLiteral("txtRoomName"), RecordFieldRules::RoomName());
    m_rules->Record(QStringLiteral("txtPart"), RecordFieldRules::RoomPart());
    m_rules->Record(QStringLiteral("txtPlaceName"), RecordFieldRules::PlaceName());
    if (inside) {
        m_rules->Record(QStringLiteral("cmbStair"), RecordFieldRules::Storey());
        m_rules->Record(QStringLiteral("txtCeilingHeight"), RecordFieldRules::CeilingHeight());
        m_rules->Record(QStringLiteral("txtWoodHeight"), RecordFieldRules::WoodHeight());
    }
    // CheckInput also applies this range to the result of a newly typed formula, so a value
    // computed by formula is held to the same 0 to 1e9 as one typed directly.
    m_rules->Number(QStringLiteral("txtFloorArea"), Rule::ZeroOrMore().Range(0.0, 1e9));
    m_rules->Number(QStringLiteral("txtAllLength"), Rule::ZeroOrMore().Range(0.0, 1e9));
    // The formulas the measured values come from: the records and the output file keep them.
    // The finish category is one of the catalogue's, chosen from the list.
    m_rules->Text(QStringLiteral("cmbKubun"), FieldText::Rule::Any().OneLine().Named(u"仕上区分"));
    m_rules->Text(QStringLiteral("txtCulFloor"), FieldRanges::Formula());
    m_rules->Text(QStringLiteral("txtCulLength"), FieldRanges::Formula());
    // After four buttons x is 120 + 4 × 1160 = 4760, so the button row asks for 4820 and the
    // layout's own width, 4965 or 4920, decides. A fifth button would make the row decide.
    forms::SetTwipsSize(*this, std::max(l.width, x + 60), y + 375 + 240);

    connect(cmdOK, &QPushButton::clicked, this, [this]() { cmdOK_Click(); });
    connect(cmdFinishDef, &QPushButton::clicked, this, [this]() { cmdFinishDef_Click(); });
    connect(cmdPlusMinus, &QPushButton::clicked, this, [this]() { cmdPlusMinus_Click(); });
    connect(cmdEdit, &QPushButton::clicked, this, [this]() { cmdEdit_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this]() { cmdCancel_Click(); });
    // clicked, unlike toggled, is not emitted by setChecked, so ticking the box from code leaves
    // the frame and the buttons as they are.
    connect(chkPlusMinus, &QCheckBox::clicked, this, [this]() { chkPlusMinus_Click(); });
    connect(optPlus, &QRadioButton::clicked, this, [this]() { cmdPlusMinus->setText(forms::QText(u"加算")); });
    connect(optMinus, &QRadioButton::clicked, this,
            [this]() { cmdPlusMinus->setText(forms::QText(u"減算")); });
}

// Fills the boxes for a new room: a proposed number, part 1, the lists from the catalogue, and the
// category and storey carried over from CurrentRoomValues. The measured boxes are left alone here;
// setData fills them.
void RoomDataDialog::OnLoad() {
    const CurrentRoomValuesType& v = CurrentRoomValues;
    // Only a proposal: the user may type over it, and CheckInput tests the number again against
    // the drawing.
    txtRoomNo->setText(forms::QText(runtime::CStr(static_cast<int>(ProposedRoomNumber()))));
    txtPart->setText(QStringLiteral("1"));
    cmbKubun->clear();
    txtRoomName->clear();
    if (cmbStair != nullptr) {
        cmbStair->clear();
    }
    // One pass over the catalogue fills all three lists; the first letter of a row tells which
    // list it feeds. A field the row lacks becomes an empty text.
    catalogfields::ForEachRow([this](std::u16string_view row) {
        const auto field = [row](std::size_t n) {
            return std::u16string(catalogfields::Field(row, n).value_or(std::u16string_view()));
        };
        switch (row.front()) {
        case u'D':
            // The inside-room dialog lists the names trimmed, the area dialogs as they stand.
            cmbKubun->addItem(forms::QText(m_kind == 0 ? runtime::Trim(field(2)) : field(2)));
            break;
        case u'C':
            if (cmbStair != nullptr) {
                cmbStair->addItem(forms::QText(field(1)));
            }
            break;
        case u'H':
            txtRoomName->addItem(forms::QText(runtime::Trim(field(1))));
            break;
        default:
            break;
        }
        return true;
    });
    // The texts are set after the lists are filled, because the first item added to an empty
    // QComboBox becomes the current one. Set earlier, they would be replaced; this way the room
    // name starts empty rather than with the first name of the catalogue.
    cmbKubun->setEditText(forms::QText(mdlCommon::GetCategoryName(v.nFinishClassCode)));
    txtRoomName->setEditText(QString());
    if (cmbStair != nullptr) {
        cmbStair->setEditText(forms::QText(v.sStair));
    }
    if (txtCeilingHeight != nullptr) {
        // The ceiling height starts from the storey height kept in the drawing and stays 0 without
        // a document. StoreValues writes it back there, so the next room is offered the height
        // last accepted.
        double ceiling = 0.0;
        if (DocumentControl* doc = CurrentDocument()) {
            ceiling = doc->ReadDrawingArea().GetDouble(DrawingSettingsArea::StoreyHeight.Position);
        }
        txtCeilingHeight->setText(forms::QText(runtime::CStr(ceiling)));
        txtWoodHeight->clear();
    }
    pb_nAreaPlusMinus = 0;
    pb_bSkipRoomNumCheck = false;
}

void RoomDataDialog::setData(double dFloorArea, const std::u16string& sFloorAreaText,
                             double dFloorLength, const std::u16string& sFloorlentext) {
    // Two decimals serve when no document is open; otherwise the drawing's own settings for areas
    // and lengths apply.
    std::int16_t areaDecimals = 2;
    std::int16_t lengthDecimals = 2;
    if (DocumentControl* doc = CurrentDocument()) {
        const UserAreaBytes area = doc->ReadDrawingArea();
        areaDecimals = area.GetInt(DrawingSettingsArea::AreaDecimals.Position);
        lengthDecimals = area.GetInt(DrawingSettingsArea::LengthDecimals.Position);
    }
    txtFloorArea->setText(forms::QText(Shown(dFloorArea, areaDecimals)));
    // In the area dialogs an area without a formula shows its own value as the formula, so 12.50
    // appears in both boxes. The inside dialog leaves the formula box empty, and TakeMeasured puts
    // the value there on acceptance.
    if (sFloorAreaText.empty() && m_kind != 0) {
        txtCulFloor->setText(txtFloorArea->text());
    } else {
        txtCulFloor->setText(forms::QText(sFloorAreaText));
    }
    txtAllLength->setText(forms::QText(Shown(dFloorLength, lengthDecimals)));
    txtCulLength->setText(forms::QText(sFloorlentext));
}

// The numbers are gathered from the drawing anew at each call, so rooms added or removed between
// two showings are taken into account. Without a document no number counts as taken.
std::set<std::int16_t> RoomDataDialog::TakenRoomNumbers() const {
    DocumentControl* doc = CurrentDocument();
    if (doc == nullptr) {
        return {};
    }
    // Once the room has been recorded under this dialog, its own name text carries the
    // number: that is no duplicate.
    return mdlDevelopTools::RoomNumbersTaken(
        *doc, pb_bSkipRoomNumCheck ? CurrentRoomValues.nRecNum : std::int16_t{0});
}

bool RoomDataDialog::RoomNumberTaken(std::int16_t roomNo) const {
    return TakenRoomNumbers().contains(roomNo);
}

std::int16_t RoomDataDialog::ProposedRoomNumber() const {
    // One more than the last room's number, or the next free one the number field takes: OK
    // refuses a number another room has or the field does not take.
    const std::set<std::int16_t> taken = TakenRoomNumbers();
    return mdlDevelopTools::NextFreeRoomNo(
        CurrentRoomValues.nRoomNo, [&taken](std::int16_t n) { return taken.contains(n); });
}

// Returns true when no box was refused. It changes nothing in CurrentRoomValues, but it does write
// "0" into a blank skirting or part box, and that stays even if a later check refuses. Where every
// refusal is reported, the focus ends on the box refused last.
bool RoomDataDialog::CheckInput() {
    // The inside-room dialog stops at the first refusal; the area dialogs report every one.
    const bool stopAtFirst = m_kind == 0;
    bool accepted = true;
    auto refuse = [&accepted](const std::u16string& message, QWidget* focus) {
        forms::MsgBox(message, forms::vbOKOnly, kTitle);
        focus->setFocus();
        accepted = false;
    };
    using FieldNumber::Rule;

    const std::u16string roomNoText = Text(txtRoomNo);
    // Turns false when the text is no number or its rule refuses it. The duplicate check further
    // down is then skipped, since roomNo would still hold its starting 0 and not what the user
    // typed.
    bool roomNoNumeric = true;
    if (roomNoText.empty()) {
        refuse(u"部屋番号が入力されていません", txtRoomNo);
        if (stopAtFirst) {
            return false;
        }
    }
    if (!runtime::IsNumeric(roomNoText)) {
        roomNoNumeric = false;
        if (!stopAtFirst || !roomNoText.empty()) {
            refuse(u"部屋番号には数値を入力してください", txtRoomNo);
            if (stopAtFirst) {
                return false;
            }
        }
    }
    std::int16_t roomNo = 0;
    if (roomNoNumeric) {
        const FieldNumber::Reading reading =
            m_rules->ReadNumber(QStringLiteral("txtRoomNo"), roomNoText);
        if (!reading.Ok()) {
            // A number the record does not take is never cut down to another room's number.
            roomNoNumeric = false;
            refuse(reading.Message, txtRoomNo);
            if (stopAtFirst) {
                return false;
            }
        } else {
            roomNo = reading.Integer();
        }
    }
    const std::u16string name = Text(txtRoomName);
    if (name.empty()) {
        refuse(u"部屋名称が入力されていません", txtRoomNo);
        if (stopAtFirst) {
            return false;
        }
    } else if (const FieldText::Reading held = m_rules->ReadText(QStringLiteral("txtRoomName"), name);
               !held.Ok()) {
        refuse(held.Message, txtRoomNo);
        if (stopAtFirst) {
            return false;
        }
    }
    // The area dialogs have no storey box, so a default Reading takes its place. It has to count
    // as Ok, because refuse would otherwise set the focus through a null cmbStair.
    if (const FieldText::Reading held =
            cmbStair != nullptr ? m_rules->ReadText(QStringLiteral("cmbStair"), Text(cmbStair))
                                : FieldText::Reading{};
        !held.Ok()) {
        refuse(held.Message, cmbStair);
        if (stopAtFirst) {
            return false;
        }
    }
    if (const FieldText::Reading held =
            m_rules->ReadText(QStringLiteral("txtPlaceName"), Text(txtPlaceName));
        !held.Ok()) {
        refuse(held.Message, txtPlaceName);
        if (stopAtFirst) {
            return false;
        }
    }
    // These boxes exist in the inside dialog alone, which stops at the first refusal anyway, so
    // this block returns at once without asking stopAtFirst.
    if (txtCeilingHeight != nullptr) {
        const std::u16string ceiling = Text(txtCeilingHeight);
        if (ceiling.empty()) {
            refuse(u"天井高が入力されていません", txtCeilingHeight);
            return false;
        }
        if (!runtime::IsNumeric(ceiling)) {
            refuse(u"天井高には数値を入力してください", txtCeilingHeight);
            return false;
        }
        // The ceiling height becomes the drawing's storey height and the next room's, and the
        // walls' height. 0 is "not known yet" (a fresh drawing's own value), which the takeoff
        // dialog asks about; a negative height is refused here.
        const FieldNumber::Reading height =
            m_rules->ReadNumber(QStringLiteral("txtCeilingHeight"), ceiling);
        if (!height.Ok()) {
            refuse(height.Message, txtCeilingHeight);
            return false;
        }
        // An empty skirting height is none; letters are no height and are refused.
        if (runtime::Trim(Text(txtWoodHeight)).empty()) {
            txtWoodHeight->setText(QStringLiteral("0"));
        }
        // No skirting is 0; a negative one would make the wall higher than the storey.
        const FieldNumber::Reading skirting =
            m_rules->ReadNumber(QStringLiteral("txtWoodHeight"), Text(txtWoodHeight));
        if (!skirting.Ok()) {
            refuse(skirting.Message, txtWoodHeight);
            return false;
        }
    }
    // An empty count is 0; letters are no count and are refused.
    const std::u16string part = Text(txtPart);
    if (runtime::Trim(part).empty()) {
        txtPart->setText(QStringLiteral("0"));
    } else {
        const FieldNumber::Reading count = m_rules->ReadNumber(QStringLiteral("txtPart"), part);
        if (!count.Ok()) {
            refuse(count.Message, txtPart);
            if (stopAtFirst) {
                return false;
            }
        }
    }
    if (roomNoNumeric && RoomNumberTaken(roomNo)) {
        refuse(u"部屋番号が重複しています", txtRoomNo);
        if (stopAtFirst) {
            return false;
        }
    }
    // Each value box with its two messages, for an empty text and for one that is no number. A
    // number its rule refuses, such as -5, gets the rule's own message instead.
    const std::pair<QLineEdit*, std::pair<const char16_t*, const char16_t*>> values[] = {
        {txtFloorArea, {u"床面積が入力されていません", u"床面積には数値を入力してください"}},
        {txtAllLength, {u"周長が入力されていません", u"周長には数値を入力してください"}}};
    for (const auto& [box, messages] : values) {
        const std::u16string text = Text(box);
        if (text.empty()) {
            refuse(messages.first, box);
            if (stopAtFirst) {
                return false;
            }
        }
        if (!runtime::IsNumeric(text) && (!stopAtFirst || !text.empty())) {
            refuse(messages.second, box);
            if (stopAtFirst) {
                return false;
            }
        } else if (const FieldNumber::Reading value = m_rules->ReadNumber(box->objectName(), text);
                   runtime::IsNumeric(text) && !value.Ok()) {
            refuse(value.Message, box);
            if (stopAtFirst) {
                return false;
            }
        }
    }
    if (const std::u16string categoryMessage = CategoryRefusal(*m_rules, *cmbKubun);
        !categoryMessage.empty()) {
        refuse(categoryMessage, cmbKubun);
        if (stopAtFirst) {
            return false;
        }
    }
    // A formula typed over the one shown becomes the room's value: it must be one the
    // evaluator reads, and its value must pass the value box's rule (a formula of "NaN" or
    // "-5" was stored beside the typed value, or as a negative area).
    const std::tuple<QLineEdit*, QLineEdit*, const std::u16string*, std::int16_t> formulas[] = {
        {txtCulFloor, txtFloorArea, &m_shownAreaFormula, 0},
        {txtCulLength, txtAllLength, &m_shownLengthFormula, 1}};
    for (const auto& [box, valueBox, shown, mode] : formulas) {
        const std::u16string formula = Text(box);
        std::u16string message;
        if (const FieldText::Reading held = m_rules->ReadText(box->objectName(), formula);
            !held.Ok()) {
            message = held.Message;
        } else if (!formula.empty() && formula != *shown) {
            DocumentControl* doc = CurrentDocument();
            double value = 0.0;
            if (doc != nullptr && !mdlCommon::FormulaQuantity(*doc, formula, 0, mode, value)) {
                message = u"計算式が正しくありません。計算式を修正して下さい。";
            } else if (doc != nullptr) {
                // The result goes through the value box's rule as text. An infinite or undefined
                // result has no usable number text, so "-1" is passed in its place, which the rule
                // of 0 or more refuses.
                const FieldNumber::Reading checked = m_rules->ReadNumber(
                    valueBox->objectName(),
                    std::isfinite(value) ? mdlCommon::FormulaNumber(value) : u"-1");
                if (!checked.Ok()) {
                    message = checked.Message;
                }
            }
        }
        if (!message.empty()) {
            refuse(message, box);
            if (stopAtFirst) {
                return false;
            }
        }
    }
    return accepted;
}

// Gives the message to show, or an empty text when the category is acceptable. It works on the
// rules and the list it is handed and touches no dialog fields. The comparison is exact: with "A"
// in the list, "a" is refused. An empty category skips the list check.
std::u16string RoomDataDialog::CategoryRefusal(const FieldRules& rules, const QComboBox& list) {
    const std::u16string category = list.currentText().toStdU16String();
    std::u16string message = rules.ReadText(list.objectName(), category).Message;
    if (message.empty() && !category.empty() &&
        list.findText(list.currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) {
        message = u"仕上区分は一覧から選択して下さい";
    }
    return message;
}

// Copies the boxes to CurrentRoomValues. It expects CheckInput to have accepted them just before,
// since the room number is taken here without asking again whether its reading was Ok.
void RoomDataDialog::StoreValues(bool withStoreyAndHeights) {
    CurrentRoomValuesType& v = CurrentRoomValues;
    // A new record number is drawn once per room. If the highest in the drawing is 7, the first
    // acceptance takes 8; after cmdEdit_Click has set the flag, the next one keeps 8 instead of
    // moving on to 9.
    if (!pb_bSkipRoomNumCheck) {
        // The counter may stand below a room of the drawing: a room command sets it from the
        // record it picked and raises it only over the rooms then in the drawing, so a room an
        // Undo or Redo brings back afterwards can hold a higher number. The new room takes the
        // number after the highest the drawing holds now.
        mdlDevelopTools::UpdateMaxRoomRecordNo();
        ++v.nRecNum;
    }
    v.nFinishClassCode = mdlCommon::GetCategoryCode(Text(cmbKubun));
    v.nRoomNo = m_rules->ReadNumber(QStringLiteral("txtRoomNo"), Text(txtRoomNo)).Integer();
    v.sRoomName = Text(txtRoomName);
    const FieldNumber::Reading part = m_rules->ReadNumber(QStringLiteral("txtPart"), Text(txtPart));
    v.nPart = part.Ok() ? part.Integer() : 0;
    v.sPlaceName = Text(txtPlaceName);
    // cmdEdit_Click passes false, so going off to edit the values leaves the drawing's storey
    // height, the storey and the skirting height untouched until Accept. The kind is tested
    // because the other dialogs lack these boxes.
    if (withStoreyAndHeights && m_kind == 0) {
        v.sStair = Text(cmbStair);
        if (DocumentControl* doc = CurrentDocument()) {
            // The whole settings block is read, one field changed and the block written back, so
            // the other settings keep their values.
            UserAreaBytes area = doc->ReadDrawingArea();
            area.SetDouble(DrawingSettingsArea::StoreyHeight.Position,
                           NumberOr(Text(txtCeilingHeight), 0.0));
            doc->WriteDrawingArea(area);
        }
        v.dWoodHeight = NumberOr(Text(txtWoodHeight), 0.0);
    }
    TakeMeasured(txtFloorArea, txtCulFloor, m_shownArea, m_shownAreaFormula, 0, v.dFloorArea,
                 v.sFormulaArea);
    TakeMeasured(txtAllLength, txtCulLength, m_shownLength, m_shownLengthFormula, 1,
                 v.dFloorLength, v.sFormulaLength);
    // The command reads 0 as neither adding nor subtracting, 1 as adding and 2 as subtracting. The
    // frame's enabled state stands for the tick in chkPlusMinus.
    if (!frPlusMinus->isEnabled()) {
        pb_nAreaPlusMinus = 0;
    } else {
        pb_nAreaPlusMinus = optPlus->isChecked() ? 1 : 2;
    }
}

void RoomDataDialog::setVisible(bool visible) {
    // Taken only on the change from hidden to visible. A repeated show of the open dialog would
    // otherwise record the user's own edits as the shown texts, and CheckInput and TakeMeasured
    // could no longer tell what was changed.
    if (visible && !isVisible()) {
        // The command fills the measured boxes (setData, or directly) before every showing.
        m_shownArea = Text(txtFloorArea);
        m_shownAreaFormula = Text(txtCulFloor);
        m_shownLength = Text(txtAllLength);
        m_shownLengthFormula = Text(txtCulLength);
    }
    // Both are worked out before the base call, because isVisible has already changed after it.
    // The frame is measured after the call, once the window has been shown.
    const bool showing = visible && !isVisible();
    const bool hiding = !visible && isVisible();
    forms::Form::setVisible(visible);
    // The input-method window stays on top of everything: it steps aside while the user
    // fills this dialog, so that no box of it is hidden and no click misses it.
    if (showing) {
        frmCmdRoomDataSet::StepAsideFor(frameGeometry());
    } else if (hiding) {
        frmCmdRoomDataSet::StepBack();
    }
}

void RoomDataDialog::moveEvent(QMoveEvent* event) {
    forms::Form::moveEvent(event);
    // Moves that arrive while the dialog is hidden are ignored: nothing is covered then, and
    // setVisible reports the final place on showing.
    if (isVisible()) {
        frmCmdRoomDataSet::StepAsideFor(frameGeometry());
    }
}

void RoomDataDialog::resizeEvent(QResizeEvent* event) {
    forms::Form::resizeEvent(event);
    if (isVisible()) {
        frmCmdRoomDataSet::StepAsideFor(frameGeometry());
    }
}

// Settles which of the two boxes counts, then evaluates the formula, so that value and formula
// agree when stored. The result goes to value and formula, and both boxes are rewritten to match.
void RoomDataDialog::TakeMeasured(QLineEdit* valueBox, QLineEdit* formulaBox,
                                  const std::u16string& shownValue,
                                  const std::u16string& shownFormula, std::int16_t mode,
                                  double& value, std::u16string& formula) {
    const std::u16string typed = Text(valueBox);
    formula = Text(formulaBox);
    // A value typed over while its formula stayed the same replaces the formula: with 12.50 and
    // "5*2.5" shown, typing 13 makes the formula "13". If the formula was changed, it wins, even
    // when the value was changed too.
    if (formula.empty() || (typed != shownValue && formula == shownFormula)) {
        formula = typed;
    }
    value = NumberOr(typed, 0.0);
    DocumentControl* doc = CurrentDocument();
    if (doc == nullptr || !mdlCommon::FormulaQuantity(*doc, formula, 0, mode, value)) {
        return; // a text the evaluator cannot read keeps the typed value
    }
    // Only the box gets the text with the drawing's decimals; value keeps what the evaluator
    // returned, unrounded here.
    const std::int16_t decimals = doc->ReadDrawingArea().GetInt(
        mode == 0 ? DrawingSettingsArea::AreaDecimals.Position
                  : DrawingSettingsArea::LengthDecimals.Position);
    valueBox->setText(forms::QText(Shown(value, decimals)));
    formulaBox->setText(forms::QText(formula));
}

// Common end of the accepting buttons; result tells the command which one it was. After a refusal
// the dialog stays open and nothing has been stored.
void RoomDataDialog::Accept(int result) {
    if (!CheckInput()) {
        return;
    }
    StoreValues(true);
    EndShow(result);
}

void RoomDataDialog::cmdEdit_Click() {
    if (!CheckInput()) {
        return;
    }
    // The flag is set after StoreValues, not before: set first, it would keep the new room from
    // getting its record number. Once set, the next check leaves out the room recorded under that
    // number, so its own room number is no duplicate.
    StoreValues(false);
    pb_bSkipRoomNumCheck = true;
    EndShow(ResultValueEdit);
}

void RoomDataDialog::cmdCancel_Click() {
    // Nothing is rolled back in CurrentRoomValues: what an earlier cmdEdit_Click stored, including
    // the record number, is still there after a cancel.
    pb_nAreaPlusMinus = 0;
    EndShow(ResultCancel);
}

// While the box is ticked, cmdPlusMinus takes the place of cmdOK and cmdFinishDef, so an area
// meant to be added or subtracted cannot be accepted as a plain room. cmdEdit stays usable in both
// states.
void RoomDataDialog::chkPlusMinus_Click() {
    const bool on = chkPlusMinus->isChecked();
    frPlusMinus->setEnabled(on);
    cmdPlusMinus->setEnabled(on);
    cmdOK->setEnabled(!on);
    cmdFinishDef->setEnabled(!on);
    if (!on) {
        // Qt does not let the checked button of an exclusive group be unchecked, so the exclusion
        // is lifted for a moment to clear both. Without this the last choice would still be marked
        // when the box is ticked again.
        for (QRadioButton* option : {optPlus, optMinus}) {
            option->setAutoExclusive(false);
            option->setChecked(false);
            option->setAutoExclusive(true);
        }
    }
}
