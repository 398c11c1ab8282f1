// The user-data viewer window: its three groups of boxes, the layer frame, the scales and the
// buttons.
#include "shell/frmDebug.h"

#include "document/VelmoraDocumentControl.h"

#include "framework/FieldRules.h"
#include "framework/frmCADView.h"

#include "platform/forms/qt/ModalSeam.h"
#include "platform/runtime/Runtime.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <array>

namespace {

using Kind = frmDebug::ValueKind;

// Int values take two bytes and Double values eight, as the steps 0, 2, 4 and 63, 71, 79, 87 show.
// The last three rows read the same area under a second layout, that of a fitting, so positions 0
// and 2 occur twice. Each name must be that of a box the constructor makes, because ShowElement
// uses the box it finds without a null check.
constexpr std::array<frmDebug::ShownValue, 23> Values{{
    {"txtRecNum", 0, Kind::Int},         {"txtFinishClassCode", 2, Kind::Int},
    {"txtStair", 4, Kind::Str},          {"txtRoomNo", 9, Kind::Int},
    {"txtRoomName", 11, Kind::Str},      {"txtPlaceName", 36, Kind::Str},
    {"txtPart", 61, Kind::Int},          {"txtFloorArea", 63, Kind::Double},
    {"txtY1000", 71, Kind::Double},      {"txtCeilingHeight", 79, Kind::Double},
    {"txtWoodHeight", 87, Kind::Double}, {"txtDetailNum", 97, Kind::Int},
    {"txtPartCode", 99, Kind::Str},      {"txtFinishCode", 103, Kind::Str},
    {"txtMemo", 107, Kind::Str},         {"txtAutoOperation", 127, Kind::Str},
    {"txtRect", 128, Kind::Int},         {"txtFitsNo", 131, Kind::Str},
    {"txtFormula", 181, Kind::Str},      {"txtLenFormula", 1205, Kind::Str},
    {"txtFits", 0, Kind::Int},           {"txtFitsArea", 2, Kind::Double},
    {"txtFitsMark", 10, Kind::Str},
}};

// One labelled box of a group: caption, name, place in twips within the group.
struct BoxPlace {
    const char* Caption;
    const char* Name;
    // Null when the value has no unit; AddBox then makes no label behind the box.
    const char* Unit;
    int Left;
    int Top;
    // The width of the edit box alone; the caption before it has a fixed width of 1100.
    int Width;
};

// The length is passed along, so the text needs no terminating zero.
QString ToQ(const std::u16string& text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// The box starts 1140 twips right of the given place, behind its caption. For txtCeilingHeight
// (left 120, width 1800) the caption starts at 120, the box at 1260 and the unit at 120 + 1140 +
// 1800 + 60 = 3120. Qt's parent owns the widgets, so nobody deletes them here.
QLineEdit* AddBox(QWidget* group, const BoxPlace& place) {
    auto* label = new QLabel(QString::fromUtf8(place.Caption), group);
    // The caption is 240 high and the box 330, so 45 twips down, half the difference, centres one
    // on the other.
    forms::SetTwipsGeometry(*label, place.Left, place.Top + 45, 1100, 240);
    auto* box = new QLineEdit(group);
    // Box() and the field rule look the box up by this object name; a renamed box is no longer
    // found.
    box->setObjectName(QString::fromLatin1(place.Name));
    // Only the record number is ever written back; every other box shows what the element
    // keeps, and typing into it would look like a change that "Save" silently drops.
    box->setReadOnly(box->objectName() != QLatin1String("txtRecNum"));
    forms::SetTwipsGeometry(*box, place.Left + 1140, place.Top, place.Width, 330);
    if (place.Unit != nullptr) {
        auto* unit = new QLabel(QString::fromUtf8(place.Unit), group);
        forms::SetTwipsGeometry(*unit, place.Left + 1140 + place.Width + 60, place.Top + 45, 400,
                                240);
    }
    return box;
}

QPushButton* AddButton(QWidget* parent, const char* name, const char* caption, int left, int top) {
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    // In a Qt dialog an auto-default button answers Enter typed in another control. With it off,
    // Enter in the record number box does not press "Save".
    button->setAutoDefault(false);
    forms::SetTwipsGeometry(*button, left, top, 1215, 375);
    return button;
}

} // namespace

// The span points into the constant table, so it stays valid for the whole run of the program.
std::span<const frmDebug::ShownValue> frmDebug::ShownValues() {
    return Values;
}

// Builds the controls from the place tables and keeps pointers only to those used outside the
// boxes; the boxes themselves are found by name through Box(). No element is read here: the boxes
// stay empty until ShowElement fills them.
frmDebug::frmDebug(QWidget* parent) : forms::Form(parent) {
    setObjectName(QStringLiteral("frmDebug"));
    setWindowTitle(QStringLiteral("ユーザエリア表示"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    forms::SetTwipsSize(*this, 11565, 6450);
    // Must follow the sizing above, since it freezes whatever size the window has at this moment.
    setFixedSize(size());

    auto* header = new QGroupBox(QStringLiteral("ヘッダーレコード部"), this);
    forms::SetTwipsGeometry(*header, 120, 60, 5400, 4080);
    // The second column starts at 2760: a box of the first column with width 1200 ends at 120 +
    // 1140 + 1200 = 2460. The rows are 390 apart, so a wide box such as txtRoomName needs a row to
    // itself.
    static constexpr BoxPlace HeaderBoxes[] = {
        {"レコード番号", "txtRecNum", nullptr, 120, 300, 1200},
        {"仕上区分", "txtFinishClassCode", nullptr, 120, 690, 1200},
        {"階", "txtStair", nullptr, 120, 1080, 1200},
        {"部屋NO", "txtRoomNo", nullptr, 120, 1470, 1200},
        {"部屋名称", "txtRoomName", nullptr, 120, 1860, 3900},
        {"場所名称", "txtPlaceName", nullptr, 120, 2250, 3900},
        {"個所", "txtPart", nullptr, 120, 2640, 1200},
        {"天井高", "txtCeilingHeight", "mm", 120, 3030, 1800},
        {"巾木高さ", "txtWoodHeight", "mm", 120, 3420, 1800},
        {"床面積", "txtFloorArea", nullptr, 2760, 300, 1380},
        {"周長", "txtY1000", nullptr, 2760, 690, 1380},
    };
    for (const BoxPlace& place : HeaderBoxes) {
        AddBox(header, place);
    }

    auto* detail = new QGroupBox(QStringLiteral("明細レコード部"), this);
    forms::SetTwipsGeometry(*detail, 5640, 60, 5805, 4080);
    static constexpr BoxPlace DetailBoxes[] = {
        {"明細番号", "txtDetailNum", nullptr, 120, 300, 1200},
        {"部位コード", "txtPartCode", nullptr, 120, 690, 1200},
        {"仕上コード", "txtFinishCode", nullptr, 120, 1080, 1200},
        {"メモ", "txtMemo", nullptr, 120, 1470, 4400},
        {"自動演算", "txtAutoOperation", nullptr, 120, 1860, 1200},
        {"矩形番号", "txtRect", nullptr, 120, 2250, 1200},
        {"建具番号", "txtFitsNo", nullptr, 120, 2640, 4400},
        {"面積計算式", "txtFormula", nullptr, 120, 3030, 4400},
        {"周長計算式", "txtLenFormula", nullptr, 120, 3420, 4400},
    };
    for (const BoxPlace& place : DetailBoxes) {
        AddBox(detail, place);
    }

    auto* fitting = new QGroupBox(QStringLiteral("建具関連"), this);
    forms::SetTwipsGeometry(*fitting, 5640, 4200, 5805, 1290);
    static constexpr BoxPlace FittingBoxes[] = {
        {"建具番号", "txtFits", nullptr, 120, 300, 1200},
        {"面積", "txtFitsArea", nullptr, 120, 690, 1200},
        {"建具記号", "txtFitsMark", nullptr, 2760, 300, 1500},
    };
    for (const BoxPlace& place : FittingBoxes) {
        AddBox(fitting, place);
    }

    static constexpr BoxPlace ElementBox{"要素番号", "txtElmNo", nullptr, 240, 4740, 1200};
    // The parent is the window itself, so this place counts from the window's corner and not from
    // a group's.
    AddBox(this, ElementBox);

    auto* layerFrame = new QGroupBox(QStringLiteral("レイヤ設定"), this);
    forms::SetTwipsGeometry(*layerFrame, 120, 5160, 3720, 1170);
    auto* layerLabel = new QLabel(QStringLiteral("レイヤー名"), layerFrame);
    forms::SetTwipsGeometry(*layerLabel, 120, 360, 1000, 240);
    cmbLayer = new QComboBox(layerFrame);
    cmbLayer->setObjectName(QStringLiteral("cmbLayer"));
    // The layer is chosen from the list: a typed name that names no layer of the drawing left
    // the pick on no layer, and the viewer showed nothing without a word.
    cmbLayer->addItems({QStringLiteral("Read"), QStringLiteral("Room"), QStringLiteral("Area"),
                        QStringLiteral("Length"), QStringLiteral("Part"), QStringLiteral("Fits")});
    // Has to come after the items are added: a list that cannot be edited takes a current text
    // only when it matches an item.
    cmbLayer->setCurrentText(QStringLiteral("Room"));
    forms::SetTwipsGeometry(*cmbLayer, 1140, 300, 1200, 330);
    auto* layerSetting = AddButton(layerFrame, "cmdLayerSetting", "LayerSetting", 2400, 300);

    auto* scaleNow = new QGroupBox(QStringLiteral("現在の縮尺"), this);
    forms::SetTwipsGeometry(*scaleNow, 3960, 5160, 1560, 1170);
    txtScaleNow = new QLineEdit(scaleNow);
    txtScaleNow->setObjectName(QStringLiteral("txtScaleNow"));
    txtScaleNow->setReadOnly(true);
    forms::SetTwipsGeometry(*txtScaleNow, 120, 360, 1300, 330);
    auto* scaleSystem = new QGroupBox(QStringLiteral("システムの縮尺"), this);
    forms::SetTwipsGeometry(*scaleSystem, 5640, 5640, 1800, 690);
    txtScaleSystem = new QLineEdit(scaleSystem);
    txtScaleSystem->setObjectName(QStringLiteral("txtScaleSystem"));
    txtScaleSystem->setReadOnly(true);
    forms::SetTwipsGeometry(*txtScaleSystem, 120, 270, 1500, 330);

    // The record number "Save" writes into every element of the row: a 16-bit whole number.
    (new FieldRules(this))
        ->Number(QStringLiteral("txtRecNum"),
                 FieldNumber::Rule::Integer().WhenNoNumber(u"レコード番号は数値で入力して下さい"));

    auto* save = AddButton(this, "cmdSave", "Save", 7560, 5880);
    auto* next = AddButton(this, "cmdNext", "Next", 8880, 5880);
    auto* cancel = AddButton(this, "cmdCancel", "Cancel", 10200, 5880);
    SetCancelButton(cancel);

    connect(save, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(next, &QPushButton::clicked, this, [this] { cmdNext_Click(); });
    connect(cancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(layerSetting, &QPushButton::clicked, this, [this] { cmdLayerSetting_Click(); });
}

// The search goes through all levels below the window, so boxes inside the groups are found too.
// An unknown name gives null.
QLineEdit* frmDebug::Box(const char* name) const {
    return findChild<QLineEdit*>(QString::fromLatin1(name));
}

// Fills every box for any kind of element, so the room and detail boxes of a fitting show its
// bytes read under the wrong layout, and the other way round. The element number is kept for
// "Save", which works on the element shown last.
void frmDebug::ShowElement(std::int32_t elementNo) {
    pb_elmSel = elementNo;
    // Without a view the area stays as constructed, and the boxes are filled from that.
    UserAreaBytes area;
    if (pb_fMain != nullptr) {
        area = pb_fMain->Document().ReadElementArea(elementNo);
    }
    for (const ShownValue& value : ShownValues()) {
        std::u16string text;
        switch (value.Kind) {
        case Kind::Int:
            text = runtime::CStr(static_cast<int>(area.GetInt(value.Position)));
            break;
        case Kind::Str:
            text = area.GetStr(value.Position);
            break;
        case Kind::Double:
            text = runtime::CStr(area.GetDouble(value.Position));
            break;
        }
        Box(value.Control)->setText(ToQ(text));
    }
    Box("txtElmNo")->setText(QString::number(elementNo));
}

// Finds the number of the layer named "Fits" in the drawing and compares it with the layer of the
// element shown. The name is looked up again at each call, so no layer number is fixed in the
// code.
bool frmDebug::IsFittingElement() {
    if (pb_fMain == nullptr) {
        return false;
    }
    DocumentControl& doc = pb_fMain->Document();
    std::int16_t fits = 0;
    for (std::int16_t layer = 0; layer <= 255; ++layer) {
        std::u16string name;
        bool active = false;
        bool visible = false;
        bool selectable = false;
        // A number for which no layer information is returned is passed over; the first layer with
        // the name ends the search.
        if (doc.GetLayerNoInfo(layer, name, active, visible, selectable) && name == u"Fits") {
            fits = layer;
            break;
        }
    }
    return doc.ElementLayer(pb_elmSel) == fits;
}

// Gives a new record number to all elements that share the shown element's stored record and
// detail numbers. If the element keeps 5 and 2 and the user types 7, every element with 5 and 2
// gets 7, while one with 5 and 3 keeps its 5.
void frmDebug::cmdSave_Click() {
    // Position 0 of a fitting holds the number shown in txtFits, so a record number written there
    // would replace it.
    if (IsFittingElement()) {
        forms::MsgBox(u"建具レコード番号は書き換える事が出来ません");
        return;
    }
    if (pb_fMain == nullptr) {
        return;
    }
    // The typed number must pass the box's rule (a 16-bit whole number) before anything is
    // rewritten.
    const FieldNumber::Reading typed = FieldRules::Of(*this)->ReadNumber(
        QStringLiteral("txtRecNum"), Box("txtRecNum")->text().toStdU16String());
    if (!typed.Ok()) {
        forms::MsgBox(typed.Message);
        return;
    }
    DocumentControl& doc = pb_fMain->Document();
    // The old numbers are read from the element and not from the box, which by now holds the new
    // number.
    const UserAreaBytes shown = doc.ReadElementArea(pb_elmSel);
    const std::int16_t recNum = shown.GetInt(0);
    const std::int16_t detailNum = shown.GetInt(97);
    // The row is collected completely before the first write, so the search compares only numbers
    // that this save has not touched.
    std::vector<std::int32_t> row;
    for (std::int32_t number : doc.DrawElements()) {
        const UserAreaBytes area = doc.ReadElementArea(number);
        if (area.GetInt(0) == recNum && area.GetInt(97) == detailNum) {
            row.push_back(number);
        }
    }
    UserAreaBytes value;
    value.SetInt(0, typed.Integer());
    for (std::int32_t number : row) {
        doc.WriteElementBytes(number, 0, value.Bytes());
    }
    forms::MsgBox(u"保存されました");
}

void frmDebug::cmdNext_Click() {
    // Hiding keeps the window and its boxes, so the choice of layer and pb_Cancel can still be
    // read afterwards.
    pb_Cancel = false;
    Hide();
}

void frmDebug::cmdCancel_Click() {
    pb_Cancel = true;
    Hide();
}

void frmDebug::cmdLayerSetting_Click() {
    // Leaves pb_Cancel as it is, unlike "Next" and "Cancel".
    Hide();
}

void frmDebug::OnUnload(bool& /*cancel*/) {
    // Closing the window counts as "Cancel". The argument is left alone, so the unload is not
    // stopped from here.
    pb_Cancel = true;
}
