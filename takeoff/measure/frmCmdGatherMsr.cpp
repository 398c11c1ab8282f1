// The takeoff dialog: layout, the room's values, the portion and finish choice with the
// measurement kind, the wall height or depth, and OK and Cancel.
#include "measure/frmCmdGatherMsr.h"

#include "measure/mdlCommonInputSteps.h"

#include "core/CatalogFields.h"
#include "core/mdlGatherCommonCatalog.h"
#include "document/DocumentControl.h"
#include "document/DrawingSettingsArea.h"
#include "document/RoomRecord.h"
#include "document/UserAreaBytes.h"
#include "document/mdlCommonRecords.h"
#include "figures/mdlCommonLookups.h"
#include "framework/FieldRanges.h"
#include "framework/FieldRules.h"
#include "framework/mdlGlobal.h"

#include "platform/forms/qt/Form.h"
#include "platform/forms/qt/ModalSeam.h"
#include "platform/forms/qt/SpreadGrid.h"
#include "platform/runtime/Runtime.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

std::u16string U(const QString& text) {
    return text.toStdU16String();
}

// A field the row lacks comes back as an empty string, so callers cannot tell a missing field from
// an empty one and treat both alike. The text is copied out of the row view.
std::u16string FieldOf(std::u16string_view row, std::size_t n) {
    const auto field = catalogfields::Field(row, n);
    return field ? std::u16string(*field) : std::u16string();
}

// Positions are in twips and relative to the parent, which is either the form or one of its group
// boxes. Qt's parent ownership deletes the label, so callers may drop the returned pointer.
QLabel* AddLabel(QWidget& parent, const char* name, const char16_t* text, int left, int top,
                 int width) {
    auto* label = new QLabel(forms::QText(text), &parent);
    label->setObjectName(QString::fromLatin1(name));
    forms::SetTwipsGeometry(*label, left, top, width, 255);
    return label;
}

QLineEdit* AddBox(QWidget& parent, const char* name, int left, int top, int width) {
    auto* box = new QLineEdit(&parent);
    box->setObjectName(QString::fromLatin1(name));
    forms::SetTwipsGeometry(*box, left, top, width, 300);
    return box;
}

QRadioButton* AddOption(QWidget& parent, const char* name, const char16_t* text, int left, int top,
                        int width) {
    auto* option = new QRadioButton(forms::QText(text), &parent);
    option->setObjectName(QString::fromLatin1(name));
    forms::SetTwipsGeometry(*option, left, top, width, 270);
    return option;
}

QPushButton* AddButton(QWidget& parent, const char* name, const char16_t* text, int left, int top,
                       int width) {
    auto* button = new QPushButton(forms::QText(text), &parent);
    button->setObjectName(QString::fromLatin1(name));
    // Push buttons in a Qt dialog are auto-default unless told otherwise, and Enter typed in a
    // text box could then press one of them.
    button->setAutoDefault(false);
    forms::SetTwipsGeometry(*button, left, top, width, 375);
    return button;
}

// A number as the dialog writes it: general form, no trailing zeros.
std::u16string General(double value) {
    return runtime::CStr(value);
}

// The kind code of a grid or catalogue text: empty or not a number counts as 1 (length).
std::int16_t KindCode(const std::u16string& text) {
    if (!runtime::IsNumeric(text)) {
        return 1;
    }
    // The number is cut to a whole code, so "2" and "2.7" both give 2.
    const double value = runtime::Val(text).ValueOr(1.0);
    return static_cast<std::int16_t>(value);
}

constexpr char16_t DepthMissing[] = u"奥行きの値を入力して下さい";

// True when a height typed in mm, written in metres with the drawing's length term decimals,
// is still above 0.
bool HeightShows(const std::u16string& typed) {
    const std::int16_t decimals = mdlCommon::GetDecimals(DrawingSettingsArea::LengthTermDecimals);
    // With two decimals, 2400 mm is written 2.40 and passes, while 2 mm is 0.002 m, is written
    // 0.00 and fails.
    return FieldNumber::Read(typed, FieldNumber::Rule::Factor().WrittenWith(0.001, decimals)).Ok();
}

// The wall height the dialog offers from the room's heights: none where they leave no height
// the box would take (a storey of 1 mm under a skirting of 100), so that OK asks about a wall
// without a height instead of refusing the dialog's own default.
std::u16string OfferedHeight(double mm) {
    const std::u16string text = General(mm);
    // The sign is tested first, so a storey of 1 mm under a skirting of 100 mm gives -99 and an
    // empty box without the rule being asked.
    return mm > 0.0 && HeightShows(text) ? text : std::u16string();
}

double NumberOr(const std::u16string& text, double fallback) {
    return runtime::IsNumeric(text) ? runtime::Val(text).ValueOr(fallback) : fallback;
}

} // namespace

// Builds the controls and wires them, but holds no room yet: OnLoad resets the choice and fills
// the portion list, then SetGatherData brings in the room. The object names matter, because
// DeclareRules addresses the height and depth boxes by them.
frmCmdGatherMsr::frmCmdGatherMsr(QWidget* parent) : forms::Form(parent) {
    setObjectName(QStringLiteral("frmCmdGatherMsr"));
    setWindowTitle(forms::QText(u"仕上拾い"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    forms::SetTwipsSize(*this, 9720, 6360);
    setFixedSize(size());

    auto* room = new QGroupBox(forms::QText(u"部屋情報"), this);
    room->setObjectName(QStringLiteral("fraRoom"));
    forms::SetTwipsGeometry(*room, 120, 60, 9480, 660);
    lblStair = AddLabel(*room, "lblStair", u"階", 120, 315, 300);
    txtStair = AddBox(*room, "txtStair", 420, 270, 600);
    lblNo = AddLabel(*room, "lblNo", u"部屋NO", 1200, 315, 800);
    txtRoomNo = AddBox(*room, "txtRoomNo", 2040, 270, 700);
    txtRoomNo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblName = AddLabel(*room, "lblName", u"部屋名称", 2940, 315, 1000);
    txtRoomName = AddBox(*room, "txtRoomName", 3960, 270, 3240);
    AddLabel(*room, "lblPart", u"個所", 7440, 315, 500);
    txtPart = AddBox(*room, "txtPart", 7980, 270, 900);
    txtPart->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QLineEdit* box : {txtStair, txtRoomNo, txtRoomName, txtPart}) {
        // The picked room, shown: nothing reads these boxes back.
        box->setEnabled(false);
        box->setReadOnly(true);
    }

    auto* method = new QGroupBox(forms::QText(u"計測方法"), this);
    method->setObjectName(QStringLiteral("fraMethod"));
    forms::SetTwipsGeometry(*method, 120, 780, 3000, 600);
    optReference = AddOption(*method, "optReference", u"参照計測", 120, 270, 1300);
    optRange = AddOption(*method, "optRange", u"範囲計測", 1560, 270, 1300);
    auto* methods = new QButtonGroup(this);
    methods->addButton(optReference);
    methods->addButton(optRange);

    lblPotion = AddLabel(*this, "lblPotion", u"部位", 3300, 870, 500);
    cmbPortion = new QComboBox(this);
    cmbPortion->setObjectName(QStringLiteral("cmbPortion"));
    forms::SetTwipsGeometry(*cmbPortion, 3840, 840, 2400, 300);

    fraWallHeight = new QGroupBox(forms::QText(u"壁高"), this);
    fraWallHeight->setObjectName(QStringLiteral("fraWallHeight"));
    forms::SetTwipsGeometry(*fraWallHeight, 120, 1440, 4200, 600);
    optMinus = AddOption(*fraWallHeight, "optMinus", u"階高 - 巾木高さ", 120, 270, 2100);
    optOrigin = AddOption(*fraWallHeight, "optOrigin", u"階高", 2400, 270, 1200);
    auto* heights = new QButtonGroup(this);
    heights->addButton(optMinus);
    heights->addButton(optOrigin);
    lblWallHeight = AddLabel(*this, "lblWallHeight", u"壁高", 4500, 1620, 500);
    txtWallHeight = AddBox(*this, "txtWallHeight", 5040, 1590, 1100);
    txtWallHeight->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblMM = AddLabel(*this, "lblMM", u"mm", 6200, 1620, 400);
    lblFormula = AddLabel(*this, "lblFormula", u"", 6660, 1620, 2900);
    // The depth controls lie on the same spot as the wall height controls above. The calls to
    // ShowHeightControls in this class turn on one set at most, and showing both would overlap
    // them.
    lblDepth = AddLabel(*this, "lblDepth", u"奥行き", 4500, 1620, 700);
    txtDepth = AddBox(*this, "txtDepth", 5240, 1590, 1100);
    lblmm1 = AddLabel(*this, "lblmm1", u"mm", 6400, 1620, 400);

    AddLabel(*this, "Label1", u"個数、階数、係数は確認画面で入力してください。", 120, 2160, 9000);
    AddLabel(*this, "Label8", u"仕上表", 120, 2460, 900);
    vaSpread = new forms::SpreadGrid(this);
    vaSpread->setObjectName(QStringLiteral("vaSpread"));
    forms::SetTwipsGeometry(*vaSpread, 120, 2760, 9480, 2880);

    cmdEnvSetting = AddButton(*this, "cmdEnvSetting", u"環境設定", 120, 5820, 1300);
    cmdEnvSetting->hide();
    cmdOK = AddButton(*this, "cmdOK", u"OK", 6720, 5820, 1300);
    cmdCancel = AddButton(*this, "cmdCancel", u"ｷｬﾝｾﾙ", 8160, 5820, 1300);
    SetCancelButton(cmdCancel);

    // Qt sends this signal for changes made by code as well, such as filling the list or restoring
    // a choice. m_filling holds those back so that the handler runs only when it is meant to.
    connect(cmbPortion, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_filling) {
            cmbPortion_Click(index);
        }
    });
    // The clicked signal comes from the user only, not from setChecked. Code that checks one of
    // these options must therefore call its handler itself, as SetGatherData does.
    connect(optMinus, &QRadioButton::clicked, this, [this] { optMinus_Click(); });
    connect(optOrigin, &QRadioButton::clicked, this, [this] { optOrigin_Click(); });
    // The term beside the height says how the height typed comes about.
    connect(txtWallHeight, &QLineEdit::textEdited, this, [this] { ShowHeightTerm(); });
    connect(optRange, &QRadioButton::clicked, this, [this] { pb_bMeasurement = true; });
    connect(optReference, &QRadioButton::clicked, this, [this] { pb_bMeasurement = false; });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    vaSpread->Click = [this](int col, int row) { vaSpread_Click(col, row); };
    m_rules = new FieldRules(this);
    DeclareRules();
}

void frmCmdGatherMsr::DeclareRules() {
    // Both are written into the formulas in metres with the drawing's term decimals and must
    // show there; a wall height of 0 (or none) is asked about as no height, a negative one is
    // refused with the words of a height above 0.
    const std::int16_t decimals = mdlCommon::GetDecimals(DrawingSettingsArea::LengthTermDecimals);
    // The decimals are read when the rule is declared, which is why cmdOK_Click declares the rules
    // again before it reads the boxes.
    m_rules->Number(QStringLiteral("txtWallHeight"),
                    FieldNumber::Rule::ZeroOrMore()
                        .WrittenWith(0.001, decimals)
                        .Range(0.0, FieldRanges::MaxMillimetres)
                        .WhenNegative(FieldNumber::FieldMessages{}.NotPositive));
    // Unlike the wall height, a depth of 0 is refused here, since it is a plain factor with no
    // question to fall back on.
    m_rules->Number(QStringLiteral("txtDepth"), FieldNumber::Rule::Factor()
                                                    .WrittenWith(0.001, decimals)
                                                    .Range(0.0, FieldRanges::MaxMillimetres)
                                                    .WhenNoNumber(DepthMissing));
}

// Puts the dialog back to an empty choice and must run before SetGatherData, which needs the
// filled portion list to restore an earlier one. It also wipes m_back, so GetPBackData has to be
// read before the dialog is loaded again.
void frmCmdGatherMsr::OnLoad() {
    mdlGlobal::g_bAreaAsLength = false;
    InitGrid(0);
    m_filling = true;
    cmbPortion->clear();
    m_parts.clear();
    m_groups.clear();
    catalogfields::ForEachRow([this](std::u16string_view row) {
        if (row.front() == u'A') {
            // The list shows the portion's name while m_parts keeps its code at the same index.
            // The two must grow together, because cmbPortion_Click turns the list index into a
            // code through m_parts.
            cmbPortion->addItem(forms::QText(FieldOf(row, 2)));
            m_parts.push_back(FieldOf(row, 1));
        }
        return true;
    });
    // Qt selects the first item added to an empty combo box. Without this line a portion would
    // appear chosen while pb_sPotionCode is empty and the grid has no rows.
    cmbPortion->setCurrentIndex(-1);
    m_filling = false;
    ShowHeightControls(false, false);
    optRange->setChecked(true);
    pb_Ok = false;
    pb_optMode = 1;
    // Set by hand because setChecked on optRange does not send the clicked signal that normally
    // keeps this flag in step.
    pb_bMeasurement = true;
    pb_sPotionCode.clear();
    pb_sFnishCode.clear();
    pb_sPlace.clear();
    pb_sMaterial.clear();
    pb_sStandard.clear();
    pb_sUnit.clear();
    m_back = GatherMsrBackData{};
}

// The title bar's close box is turned into Cancel: the unload is stopped and the show ends with
// the cancel result, so both ways out leave pb_Ok false.
void frmCmdGatherMsr::OnQueryUnload(bool& cancel, int unloadMode) {
    if (unloadMode == forms::vbFormControlMenu) {
        cancel = true;
        cmdCancel_Click();
    }
}

// Empties the grid, sets up its columns and then gives it the asked number of blank rows. Columns
// 1 to 5 are shown; 6 and 7 are hidden and carry the finish code and the kind code that
// vaSpread_Click reads back.
void frmCmdGatherMsr::InitGrid(int rows) {
    vaSpread->ClearSelection();
    vaSpread->SetMaxRows(0);
    vaSpread->SetMaxCols(7);
    vaSpread->SetColWidth(0, 0);
    const std::vector<std::u16string> headers = {u"ﾘｽﾄｺｰﾄﾞ", u"場所", u"材料", u"規格", u"単位"};
    const std::vector<double> widths = {8.0, 5.125, 24.25, 23.0, 4.0};
    for (int col = 1; col <= 5; ++col) {
        // Row 0 is the header row. Grid columns count from 1 and the vectors from 0, hence the
        // shift by one.
        vaSpread->SetText(col, 0, headers[static_cast<std::size_t>(col - 1)]);
        vaSpread->SetColWidth(col, widths[static_cast<std::size_t>(col - 1)]);
    }
    vaSpread->SetColHidden(6, true);
    vaSpread->SetColHidden(7, true);
    for (int col = 1; col <= 7; ++col) {
        vaSpread->SetColLock(col, true);
    }
    // Several rows must be selectable at once, because a click highlights the whole group of rows
    // belonging to one finish item.
    vaSpread->SetOperationMode(forms::SpreadOperationMode::MultiSelect);
    vaSpread->SetMaxRows(rows);
}

void frmCmdGatherMsr::ShowHeightControls(bool wall, bool depth) {
    for (QWidget* w : std::initializer_list<QWidget*>{lblWallHeight, txtWallHeight, lblFormula,
                                                      fraWallHeight, lblMM}) {
        w->setVisible(wall);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{lblDepth, txtDepth, lblmm1}) {
        w->setVisible(depth);
    }
}

// Turns a catalogue kind into a measuring mode, where 0 measures an area and 1 a length. An area
// item (kind 2) gives 0 in plan; in drawing mode 1 it gives 1 and sets areaAsLength, as the length
// is multiplied by the depth. areaAsLength is never set back to false here, so the caller must
// pass it in as false. An unknown kind keeps the current mode.
std::int16_t frmCmdGatherMsr::OptModeByKind(const std::u16string& partCode,
                                            const std::u16string& unit, std::int16_t kind,
                                            std::int16_t drawingMode, std::int16_t current,
                                            bool& areaAsLength) {
    const bool plan = drawingMode != 1;
    switch (kind) {
    case 1:
        return 1;
    case 2:
        if (plan) {
            return 0;
        }
        areaAsLength = true;
        return 1;
    // Kind 3 runs the other way round from kind 2: a length in plan, to be multiplied by a height,
    // and an area in drawing mode 1.
    case 3:
        return plan ? 1 : 0;
    case 4:
        // A floor item counted in m3 is the exception within kind 4: it is measured as an area in
        // plan and as a length in drawing mode 1. Other kind 4 items get mode 2.
        if (unit == u"m3" && mdlGatherCommon::IsFloorPartCode(partCode)) {
            return plan ? 0 : 1;
        }
        return 2;
    default:
        return current;
    }
}

// The mapping for a miscellaneous area, whose items belong to no portion, so the item's place text
// stands in for the part code. Kinds 2 and 3 are areas in every drawing mode here, and only the m3
// floor case still looks at the mode.
std::int16_t frmCmdGatherMsr::OptModeByKindMisc(const std::u16string& place,
                                                const std::u16string& unit, std::int16_t kind,
                                                std::int16_t drawingMode, std::int16_t current) {
    switch (kind) {
    case 1:
        return 1;
    case 2:
    case 3:
        return 0;
    case 4:
        if (unit == u"m3" && mdlGatherCommon::IsFloorPartCode(place)) {
            return drawingMode != 1 ? 0 : 1;
        }
        return 2;
    default:
        return current;
    }
}

// Shows the room and, when nCmbIdx is a valid list index, replays the earlier choice through the
// same handlers a user's clicks would run. The last four arguments are what GetPBackData handed
// out; an index outside the list leaves the portion open for a fresh choice. Without a current
// document nothing changes.
void frmCmdGatherMsr::SetGatherData(std::int32_t lngElmNo, std::int16_t nCmbIdx,
                                    std::int16_t nSpRow, bool bWood, double dHeight) {
    DocumentControl* doc = CurrentDocument();
    if (doc == nullptr) {
        return;
    }
    const std::int16_t recNo = doc->ReadElementArea(lngElmNo).GetInt(0);
    // The picked element only leads to the room through its record number. The values come from
    // the room's outline line, or from the element itself when no outline is found.
    const std::int32_t outline = mdlCommon::FindRoomOutlineLine(recNo);
    const std::int32_t source = outline != 0 ? outline : lngElmNo;
    const UserAreaBytes area = doc->ReadElementArea(source);
    txtStair->setText(forms::QText(area.GetStr(4)));
    txtRoomNo->setText(QString::number(area.GetInt(9)));
    txtRoomName->setText(forms::QText(area.GetStr(11)));
    txtPart->setText(QString::number(area.GetInt(61)));
    pb_dFloorArea = area.GetDouble(63);
    pb_sFloorCul = mdlCommon::FetchFormulaString(*doc, source, 181, 0);
    // Ceiling and skirting must both be read before optMinus_Click below, which works out the
    // offered height and its term from them.
    m_ceiling = area.GetDouble(79);
    m_skirting = area.GetDouble(87);
    txtWallHeight->setText(forms::QText(OfferedHeight(m_ceiling - m_skirting)));
    pb_sStairHeight = u"( " + General(m_ceiling) + u" - " + General(m_skirting) + u" )";
    optMinus->setChecked(true);
    optMinus_Click();

    // The row's detail number is the highest the room holds in any slot; OK adds one.
    std::int16_t next = 0;
    mdlCommon::GetNextDetailNo(recNo, next);
    // If the next free number is 4, 3 is stored here and cmdOK_Click raises it to 4. A cancelled
    // dialog thus uses up no number.
    CurrentRoomValues.nDetailNum = static_cast<std::int16_t>(next - 1);

    pv_nAreaCode = mdlCommon::GetAreaKind(lngElmNo);
    const bool plan = mdlCommon::GetDrawingMode() != 1;
    // Kind 1 has no portion to choose, so the list is hidden and the grid is filled at once. For
    // the other kinds the grid stays empty until cmbPortion_Click fills it.
    switch (pv_nAreaCode) {
    case 1:
        lblPotion->hide();
        cmbPortion->hide();
        lblName->setText(forms::QText(u"雑領域名称"));
        lblNo->setText(forms::QText(u"NO"));
        lblStair->hide();
        txtStair->hide();
        pb_sPotionCode.clear();
        FillMiscFinishGrid();
        break;
    case 2:
        lblName->setText(forms::QText(u"外部名称"));
        lblNo->setText(forms::QText(u"NO"));
        lblStair->hide();
        txtStair->hide();
        break;
    default:
        lblName->setText(forms::QText(u"部屋名称"));
        lblNo->setText(forms::QText(u"部屋NO"));
        break;
    }
    ShowHeightControls(false, false);
    optMinus->setVisible(plan);
    optOrigin->setVisible(plan);

    if (nCmbIdx < 0 || nCmbIdx >= cmbPortion->count()) {
        return;
    }
    // The signal is held back and the handler called directly, so that it runs exactly once. Qt
    // would send no signal at all if the index were already the current one.
    m_filling = true;
    cmbPortion->setCurrentIndex(nCmbIdx);
    m_filling = false;
    cmbPortion_Click(nCmbIdx);
    // This has to follow cmbPortion_Click, which rebuilds the grid and clears the finish code. The
    // row number has a meaning only in the rebuilt grid, and a row of 0 just clears the selection.
    vaSpread_Click(2, nSpRow);
    optRange->setChecked(true);
    pb_bMeasurement = true;
    if (bWood) {
        optMinus->setChecked(true);
        optMinus_Click();
    } else {
        optOrigin->setChecked(true);
        optOrigin_Click();
    }
    // The earlier height goes in after the option handlers, since they overwrite the box with the
    // room's own height. Setting the text from code sends no textEdited, so the term has to be
    // refreshed by the next call.
    txtWallHeight->setText(forms::QText(General(dHeight)));
    ShowHeightTerm();
}

// Hands out the choice in the form SetGatherData takes it. The portion and row are stored as soon
// as they are clicked, the height option and height only on OK, so after a cancel the two pairs
// may come from different rounds.
void frmCmdGatherMsr::GetPBackData(std::int16_t& nCmbIdx, std::int16_t& nSpRow, bool& bWood,
                                   double& dHeight) const {
    nCmbIdx = m_back.nCmbIdx;
    nSpRow = m_back.nSpRow;
    bWood = m_back.bWood;
    dHeight = m_back.dHeight;
}

void frmCmdGatherMsr::cmbPortion_Click(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= m_parts.size()) {
        return;
    }
    const std::u16string partCode = m_parts[static_cast<std::size_t>(index)];
    m_back.nCmbIdx = static_cast<std::int16_t>(index);
    ShowHeightControls(false, false);
    const bool plan = mdlCommon::GetDrawingMode() != 1;
    const QString code = forms::QText(partCode);
    catalogfields::ForEachRow([&](std::u16string_view row) {
        const QString letter = forms::QText(FieldOf(row, 0)).toUpper();
        if (letter == QStringLiteral("A") || letter == QStringLiteral("B") ||
            forms::QText(FieldOf(row, 1)).compare(code, Qt::CaseInsensitive) != 0) {
            return true;
        }
        if (letter == QStringLiteral("E") && plan) {
            ShowHeightControls(true, false);
        } else if ((letter == QStringLiteral("I") || letter == QStringLiteral("J")) && !plan) {
            ShowHeightControls(false, true);
            // The depth starts at 0 with each such portion, and cmdOK_Click refuses 0, so the user
            // has to type one.
            txtDepth->setText(QStringLiteral("0"));
        }
        return false;
    });
    pb_sPotionCode = partCode;
    // A finish row chosen under another portion is no finish of this one.
    pb_sFnishCode.clear();
    FillFinishGrid(partCode);
}

// Rows must be added from the top down. m_groups keeps the first row of each run of equal list
// codes, and the code is written on that row only, which is why the previous code is read from
// there. List codes X, X, Y in rows 1 to 3 give groups starting at 1 and 3.
void frmCmdGatherMsr::AddGridRow(int row, const std::u16string& listCode,
                                 std::u16string_view catalogRow) {
    const std::u16string previous =
        m_groups.empty() ? std::u16string() : vaSpread->GetText(1, m_groups.back());
    if (m_groups.empty() || listCode != previous) {
        m_groups.push_back(row);
        vaSpread->SetBorder(1, row, 5, row, forms::SpreadBorderTop, true);
        vaSpread->SetText(1, row, listCode);
    }
    vaSpread->SetText(2, row, FieldOf(catalogRow, 3));
    vaSpread->SetText(3, row, FieldOf(catalogRow, 4));
    vaSpread->SetText(4, row, FieldOf(catalogRow, 5));
    vaSpread->SetText(5, row, FieldOf(catalogRow, 6));
    vaSpread->SetText(6, row, FieldOf(catalogRow, 2));
    vaSpread->SetText(7, row, FieldOf(catalogRow, 7));
}

// Collects the matching rows first, because the grid needs its row count before it is filled. A
// portion without finishes leaves an empty grid and pb_optMode as it was.
void frmCmdGatherMsr::FillFinishGrid(const std::u16string& partCode) {
    m_groups.clear();
    std::vector<std::u16string_view> rows;
    catalogfields::ForEachRow([&](std::u16string_view row) {
        if (row.front() == u'B' && FieldOf(row, 1) == partCode) {
            rows.push_back(row);
        }
        return true;
    });
    InitGrid(static_cast<int>(rows.size()));
    const std::int16_t mode = mdlCommon::GetDrawingMode();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i == 0) {
            const std::u16string kind = FieldOf(rows[i], 7);
            bool asLength = false;
            // A provisional mode taken from the first finish, replaced when a row is clicked. The
            // asLength result is dropped on purpose of the click: only vaSpread_Click sets the
            // shared flag.
            pb_optMode = kind.empty() ? 1
                                      : OptModeByKind(partCode, FieldOf(rows[i], 6), KindCode(kind),
                                                      mode, pb_optMode, asLength);
        }
        AddGridRow(static_cast<int>(i) + 1, FieldOf(rows[i], 1) + FieldOf(rows[i], 2), rows[i]);
    }
}

// Fills the grid for a miscellaneous area with the finishes whose portion code is blank. Their
// list code is the finish code alone, where FillFinishGrid puts the portion code in front.
void frmCmdGatherMsr::FillMiscFinishGrid() {
    m_groups.clear();
    std::vector<std::u16string_view> rows;
    catalogfields::ForEachRow([&](std::u16string_view row) {
        if (row.front() == u'B' && runtime::Trim(FieldOf(row, 1)).empty()) {
            rows.push_back(row);
        }
        return true;
    });
    InitGrid(static_cast<int>(rows.size()));
    const std::int16_t mode = mdlCommon::GetDrawingMode();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i == 0) {
            const std::u16string kind = FieldOf(rows[i], 7);
            bool asLength = false;
            pb_optMode = kind.empty() ? 1
                                      : OptModeByKind(FieldOf(rows[i], 1), FieldOf(rows[i], 6),
                                                      KindCode(kind), mode, pb_optMode, asLength);
        }
        AddGridRow(static_cast<int>(i) + 1, FieldOf(rows[i], 2), rows[i]);
    }
}

// Takes the clicked item into the pb_ values. SetGatherData calls it too, to replay an earlier
// choice; the column makes no difference.
void frmCmdGatherMsr::vaSpread_Click(int col, int row) {
    (void)col;
    // Every item is measured as its own kind says: an area measured as a length is a property
    // of the item clicked, never left over from an item clicked before.
    mdlGlobal::g_bAreaAsLength = false;
    const bool misc = pv_nAreaCode == 1;
    if (row <= 0 || (!misc && cmbPortion->currentIndex() < 0)) {
        vaSpread->ClearSelection();
        return;
    }
    m_back.nSpRow = static_cast<std::int16_t>(row);
    std::size_t group = m_groups.size();
    for (std::size_t i = 0; i < m_groups.size(); ++i) {
        // A group reaches to the row before the next group's start, and the last one to the end of
        // the grid. With groups starting at 1 and 3 in a grid of 4 rows, a click on row 4 finds
        // the second group, rows 3 to 4.
        const int end = i + 1 < m_groups.size() ? m_groups[i + 1] - 1 : vaSpread->MaxRows();
        if (row >= m_groups[i] && row <= end) {
            group = i;
            break;
        }
    }
    if (group == m_groups.size()) {
        vaSpread->ClearSelection();
        return;
    }
    vaSpread->ClearSelection();
    const int first = m_groups[group];
    const int last = group + 1 < m_groups.size() ? m_groups[group + 1] - 1 : vaSpread->MaxRows();
    for (int r = first; r <= last; ++r) {
        vaSpread->SetRowSelected(r, true);
    }
    // The values come from the group's first row whichever of its rows was clicked. In the example
    // above, a click on row 4 takes the finish of row 3.
    pb_sPlace = vaSpread->GetText(2, first);
    pb_sMaterial = vaSpread->GetText(3, first);
    pb_sStandard = vaSpread->GetText(4, first);
    pb_sUnit = vaSpread->GetText(5, first);
    pb_sFnishCode = vaSpread->GetText(6, first);
    const std::u16string kindText = vaSpread->GetText(7, first);
    const std::int16_t kind = KindCode(kindText);
    const std::int16_t mode = mdlCommon::GetDrawingMode();
    bool asLength = false;
    pb_optMode = OptModeByKind(pb_sPotionCode, pb_sUnit, kind, mode, pb_optMode, asLength);
    if (asLength) {
        mdlGlobal::g_bAreaAsLength = true;
    }
    // A miscellaneous area's own mapping overrides the mode just set. An item without a kind keeps
    // the length mode that KindCode's default of 1 gave it.
    if (misc && !kindText.empty()) {
        pb_optMode = OptModeByKindMisc(pb_sPlace, pb_sUnit, kind, mode, pb_optMode);
    }
}

// Offers the storey height less the skirting. With 2500 and 60 the box shows 2440 and the term
// reads "( 2500 - 60 )". The shared measuring height is set as well, but only until cmdOK_Click
// replaces it with the height in the box.
void frmCmdGatherMsr::optMinus_Click() {
    txtWallHeight->setText(forms::QText(OfferedHeight(m_ceiling - m_skirting)));
    mdlCommon::g_dMeasureHeight = m_ceiling - m_skirting;
    pb_sStairHeight = u"( " + General(m_ceiling) + u" - " + General(m_skirting) + u" )";
    lblFormula->setText(forms::QText(pb_sStairHeight));
}

void frmCmdGatherMsr::optOrigin_Click() {
    txtWallHeight->setText(forms::QText(OfferedHeight(m_ceiling)));
    mdlCommon::g_dMeasureHeight = m_ceiling;
    pb_sStairHeight = u"( " + General(m_ceiling) + u" )";
    lblFormula->setText(forms::QText(pb_sStairHeight));
}

// Keeps the term true to what is typed. With 2500 and 60 and optMinus checked, 2440 keeps "( 2500
// - 60 )" while 2300 gives "( 2300 )"; text that is no number clears the term. The shared
// measuring height is left alone until OK.
void frmCmdGatherMsr::ShowHeightTerm() {
    const FieldNumber::Reading typed = FieldNumber::Read(U(txtWallHeight->text()));
    if (!typed.Ok()) {
        pb_sStairHeight.clear();
    } else if (optOrigin->isChecked() && typed.Value == m_ceiling) {
        pb_sStairHeight = u"( " + General(m_ceiling) + u" )";
    } else if (optMinus->isChecked() && typed.Value == m_ceiling - m_skirting) {
        pb_sStairHeight = u"( " + General(m_ceiling) + u" - " + General(m_skirting) + u" )";
    } else {
        pb_sStairHeight = u"( " + General(typed.Value) + u" )";
    }
    lblFormula->setText(forms::QText(pb_sStairHeight));
}

// Runs all its checks before it commits anything: a refusal returns with the dialog still open,
// the detail number not advanced and pb_Ok unchanged. Only after the last check are the room
// values filled and the show ended.
void frmCmdGatherMsr::cmdOK_Click() {
    // Without a finish row the measurement would be drawn and labelled, yet be no row of the
    // takeoff list and a line of no finish in the output file.
    if (pb_sFnishCode.empty()) {
        forms::MsgBox(u"拾う仕上げを選択して下さい。", forms::vbOKOnly);
        return;
    }
    const bool plan = mdlCommon::GetDrawingMode() != 1;
    DeclareRules();
    if (!plan && txtDepth->isVisibleTo(this)) {
        // The depth turns every measured length into an area: nothing, 0 or a negative depth
        // would give a silent zero or a formula the evaluator cannot read.
        const std::u16string text = U(txtDepth->text());
        const FieldNumber::Reading depth = m_rules->ReadNumber(QStringLiteral("txtDepth"), text);
        if (!depth.Ok()) {
            // A depth of 0 is one not given yet, as an empty box is.
            const FieldNumber::Reading number = FieldNumber::Read(text);
            forms::MsgBox(number.Ok() && number.Value == 0.0 ? std::u16string(DepthMissing)
                                                             : depth.Message,
                          forms::vbOKOnly);
            return;
        }
    }
    if (plan && txtWallHeight->isVisibleTo(this) && !txtWallHeight->text().isEmpty()) {
        // An empty box is no height, asked about below; anything typed is read by its rule,
        // so that letters or a stray tab are never taken as no height.
        const FieldNumber::Reading wallHeight =
            m_rules->ReadNumber(QStringLiteral("txtWallHeight"), U(txtWallHeight->text()));
        if (!wallHeight.Ok()) {
            forms::MsgBox(wallHeight.Message, forms::vbOKOnly);
            return;
        }
    }
    // The box of the current drawing mode is read even when it is hidden, and text that is no
    // number counts as 0. A height put there by OfferedHeight has already passed HeightShows, so
    // it does not trip the check below.
    const std::u16string heightText = U(plan ? txtWallHeight->text() : txtDepth->text());
    const FieldNumber::Reading typed = FieldNumber::Read(heightText);
    const double height = typed.Ok() ? typed.Value : 0.0;
    const bool wall = mdlGatherCommon::IsWallPartCode(pb_sPotionCode);
    if (wall && height < 0.0) {
        // A negative wall height is never "no height": it is refused as typed.
        forms::MsgBox(FieldNumber::FieldMessages{}.NotPositive, forms::vbOKOnly);
        return;
    }
    // A height or depth is written into the formulas in metres with the drawing's term
    // decimals: one too small to show there would be a silent zero factor.
    if (height >= 0.0001 && !HeightShows(heightText)) {
        forms::MsgBox(FieldNumber::FieldMessages{}.NotPositive, forms::vbOKOnly);
        return;
    }
    // Only a wall item gets here without a height. If its unit is ㎡ the user may go on with the
    // plan area; with another unit only length measuring is refused, as the other modes do not
    // multiply by the height.
    if (height < 0.0001 && wall) {
        bool volume = false;
        std::u16string unit;
        mdlGatherCommon::GetFinishMeasureMode(pb_sPotionCode, pb_sFnishCode, volume, unit);
        if (unit == u"㎡") {
            if (forms::MsgBox(u"仕上は壁ですが「壁高」に入力がありません。\r\n"
                              u"このまま平面積を計測する場合は、「はい」、\r\n"
                              u"計測を中止する場合は「いいえ」を選択してください。",
                              forms::vbYesNo, u"確認") == forms::vbNo) {
                return;
            }
            // The plan area as it is: measured as an area, never as lengths times a height
            // of 0.
            if (pb_optMode == 1) {
                pb_optMode = 0;
            }
        } else if (pb_optMode == 1) {
            // Lengths of a wall item are multiplied by the height: 0 would be a silent zero.
            forms::MsgBox(FieldNumber::FieldMessages{}.NotPositive, forms::vbOKOnly);
            return;
        }
    }
    // From here on the height in the box counts, replacing what the option handlers had stored.
    mdlCommon::g_dMeasureHeight = height;
    // With m_parts empty, cmbPortion_Click returns at its bounds check, so OnLoad must run before
    // a portion can be chosen again.
    m_parts.clear();
    CurrentRoomValues.nDetailNum = static_cast<std::int16_t>(CurrentRoomValues.nDetailNum + 1);
    CurrentRoomValues.sPartsCode = pb_sPotionCode;
    CurrentRoomValues.sFinishCode = pb_sFnishCode;
    // The room values are shared between measurements; a memo or formula left from the item before
    // would otherwise carry over into this row.
    CurrentRoomValues.sMemo.clear();
    CurrentRoomValues.sAutoOperation.clear();
    CurrentRoomValues.sFormulaArea.clear();
    pb_bMeasurement = optRange->isChecked();
    mdlGlobal::ResetCreatedElementList();
    m_back.bWood = optMinus->isChecked();
    // Taken from the wall height box in either drawing mode, with 0 for an empty one. The depth is
    // not carried over, since cmbPortion_Click starts it again at 0.
    m_back.dHeight = NumberOr(U(txtWallHeight->text()), 0.0);
    pb_Ok = true;
    EndShow(ResultOK);
}

// Leaves CurrentRoomValues as it was, so the detail number is not advanced. As after OK, the
// portion codes are gone until OnLoad fills them again.
void frmCmdGatherMsr::cmdCancel_Click() {
    m_parts.clear();
    pb_Ok = false;
    EndShow(ResultCancel);
}
