// The environment settings dialog: its controls, how they are filled from and stored into the
// target's drawing settings area through the binding table, and OK.
#include "settings/frmCmdEnvSet.h"

#include "document/DocumentControl.h"
#include "document/DrawingSettingsArea.h"
#include "document/ProgramFolder.h"
#include "document/VelmoraDocumentControl.h"
#include "document/mdlCommonSettings.h"

#include "framework/ColorImageCombo.h"
#include "document/RecordFieldRules.h"
#include "framework/FieldRules.h"
#include "framework/VelmoraAccess.h"
#include "framework/frmCADView.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGeneral.h"

#include "automation/CVelmoraCtrl.h"

#include "platform/forms/qt/Form.h"
#include "platform/forms/qt/ModalSeam.h"
#include "platform/forms/qt/UpDown.h"
#include "platform/runtime/Runtime.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <string_view>

namespace {

using EnvSetBindings::Binding;
using EnvSetBindings::PickerKind;
using EnvSetBindings::PickerState;

// Holds the one legend-menu callback for the whole program. The function-local static is made on
// the first call and returned by reference, so SetLegendMenuSink can assign to it and cmdOK_Click
// can call it. It is empty until set, so a caller has to test it first, as calling an empty
// std::function throws.
std::function<void(bool)>& LegendMenuSink() {
    static std::function<void(bool)> sink;
    return sink;
}

// Kept the same way as the legend sink. Its two arguments are the settings area as it was read at
// the start of OK and as it was written, so the receiver can work out what changed. An empty sink
// is skipped by cmdOK_Click.
std::function<void(const UserAreaBytes&, const UserAreaBytes&)>& DrawingSettingsSink() {
    static std::function<void(const UserAreaBytes&, const UserAreaBytes&)> sink;
    return sink;
}

// Compares the whole text, case included, and gives the first matching position or -1. Of two
// entries with the same text only the first can be found this way, which is why ListPosition looks
// at the chosen entry before calling it.
int FindExactly(const QComboBox& combo, const QString& text) {
    return combo.findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
}

// The list position of an editable list's text: -1 when it matches no entry exactly. The
// chosen entry counts first, so entries of equal names keep their own positions.
int ListPosition(const QComboBox& combo) {
    // In an editable list the current index can lag behind what was typed, so it counts only while
    // its entry still reads the same as the box. With the entries A, B, A and the third one chosen
    // the result is 2, where a search by text would give 0.
    const int current = combo.currentIndex();
    if (current >= 0 && combo.itemText(current) == combo.currentText()) {
        return current;
    }
    // The text was typed over the chosen entry, or nothing is chosen. Typing the exact name of an
    // entry counts as choosing it; other text gives -1, which IsInputError uses to refuse it for
    // the line-type, frame and density lists.
    return FindExactly(combo, combo.currentText());
}

} // namespace

// ---- Building the controls ---------------------------------------------------------------

frmCmdEnvSet::frmCmdEnvSet(QWidget* parent)
    : forms::Form(parent), m_vmTemp(std::make_unique<CVelmoraCtrl>()),
      m_vmTempAccess(std::make_unique<VelmoraAccess>(*m_vmTemp)),
      m_vmTempDocument(std::make_unique<VelmoraDocumentControl>(*m_vmTempAccess)) {
    // The hidden control, its access object and its document each refer to the one before, so the
    // control has to be created first and destroyed last. They stand in for a real drawing in
    // system mode; see TargetDocument and TargetControl.
    setObjectName(QStringLiteral("frmCmdEnvSet"));
    setWindowTitle(QStringLiteral("環境設定"));
    setModal(true);
    // Must run before ConnectHandlers, which looks the controls up by object name and uses several
    // of the pointers without a null check.
    BuildControls();
    ConnectHandlers();
}

// Defined here because destroying the unique_ptr members needs the complete types of what they
// own, and this file includes them.
frmCmdEnvSet::~frmCmdEnvSet() = default;

// Creates the controls, gives each input its object name and registers the rules that OK checks.
// The object name is the only link to the binding table: ReadPicker, WritePicker and
// ConnectHandlers find a control by it, so renaming a control here means renaming it in the
// bindings too. The fixed word lists get their entries here, while the line types, fonts and
// patterns are collected in member vectors and filled by setData.
void frmCmdEnvSet::BuildControls() {
    auto label = [](const QString& text, QWidget* parent) { return new QLabel(text, parent); };
    auto colourList = [](const char* name, QWidget* parent) {
        auto* combo = new ColorImageCombo(parent);
        combo->setObjectName(QString::fromLatin1(name));
        combo->setMinimumWidth(64);
        return combo;
    };
    auto editableList = [](const char* name, QWidget* parent, int width) {
        auto* combo = new QComboBox(parent);
        combo->setObjectName(QString::fromLatin1(name));
        combo->setEditable(true);
        // Without NoInsert, pressing Enter would add the typed text to the list. It would then
        // count as an entry, and the checks of OK that refuse texts not in the list would let it
        // through.
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->setMinimumWidth(width);
        return combo;
    };
    auto wordList = [&](const char* name, QWidget* parent, const auto& words, int width) {
        QComboBox* combo = editableList(name, parent, width);
        for (const char16_t* word : words) {
            combo->addItem(forms::QText(word));
        }
        return combo;
    };
    auto lineTypeList = [&](const char* name, QWidget* parent) {
        QComboBox* combo = editableList(name, parent, 96);
        // Remembered so that setData can fill it once the target control is known; the names come
        // from that control.
        m_lineTypeLists.push_back(combo);
        return combo;
    };
    auto fontList = [&](const char* name, QWidget* parent) {
        QComboBox* combo = editableList(name, parent, 150);
        m_fontLists.push_back(combo);
        return combo;
    };
    auto patternList = [&](const QString& name, QWidget* parent) {
        // The name arrives as a QString because the composite rows build theirs with IndexedName,
        // so the list is created unnamed and named on the next line.
        QComboBox* combo = editableList("", parent, 96);
        combo->setObjectName(name);
        // Shown while the list has no entries. setData saves this text before it adds the patterns
        // and puts it back afterwards.
        combo->setEditText(QStringLiteral("横線"));
        m_patternLists.push_back(combo);
        return combo;
    };
    auto numberBox = [](const char* name, QWidget* parent, const QString& design, int width) {
        auto* edit = new QLineEdit(design, parent);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setAlignment(Qt::AlignRight);
        edit->setFixedWidth(width);
        return edit;
    };
    // A width box and its spin button, stepping 0 to 10.
    auto widthBox = [&](const char* name, const char* spinName, QWidget* parent,
                        std::vector<QWidget*>* group) {
        QLineEdit* edit = numberBox(name, parent, QString(), 32);
        auto* spin = new forms::UpDown(parent);
        spin->setObjectName(QString::fromLatin1(spinName));
        // The buddy ties the spin button to its box. ConnectHandlers relies on it too, reading the
        // new number through Buddy() and not from the spin button itself.
        spin->SetBuddy(edit);
        spin->SetRange(0, 10);
        // With a group given, box and spin button are switched on and off together by
        // SetSummaryTypeEnabled. A null group leaves that to the caller: the room width belongs to
        // no scheme, and the category widths are added to their group by the side helper.
        if (group != nullptr) {
            group->push_back(edit);
            group->push_back(spin);
        }
        return std::pair{edit, spin};
    };
    // A row of widgets in one grid cell.
    auto cell = [](QGridLayout* grid, int row, int column, std::initializer_list<QWidget*> items,
                   int columnSpan = 1) {
        auto* box = new QHBoxLayout;
        box->setSpacing(3);
        for (QWidget* w : items) {
            box->addWidget(w);
        }
        // The stretch takes the spare width of the cell, so the widgets keep their own size and
        // stay at the left.
        box->addStretch(1);
        grid->addLayout(box, row, column, 1, columnSpan);
    };

    auto* outer = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout;
    outer->addLayout(columns);
    auto* left = new QVBoxLayout;
    columns->addLayout(left);

    // Frame "部屋設定".
    {
        auto* frame = new QGroupBox(QStringLiteral("部屋設定"), this);
        auto* grid = new QGridLayout(frame);
        grid->addWidget(label(QStringLiteral("色"), frame), 0, 0);
        cell(grid, 0, 1, {colourList("imcmbRoomColor", frame)});
        grid->addWidget(label(QStringLiteral("線種/幅"), frame), 1, 0);
        // No group here: were this box in one of the scheme groups, SetSummaryTypeEnabled would
        // enable it again and undo the line below. Being disabled, it is also passed over by
        // IsInputError.
        auto [width, spin] = widthBox("txtRoomLineWidth", "udRoom", frame, nullptr);
        width->setEnabled(false); // only the spin button changes it
        cell(grid, 1, 1, {lineTypeList("cmbRoomLineType", frame), width, spin});
        grid->addWidget(label(QStringLiteral("パターン"), frame), 2, 0);
        cell(grid, 2, 1, {patternList(QStringLiteral("cmbAreaHatch"), frame)});
        grid->addWidget(label(QStringLiteral("角度"), frame), 3, 0);
        cell(grid, 3, 1, {numberBox("txtAngle", frame, QStringLiteral("0"), 60)});
        grid->addWidget(label(QStringLiteral("枠太さ"), frame), 4, 0);
        cell(grid, 4, 1, {numberBox("txtHWidth", frame, QStringLiteral("2"), 60)});
        grid->addWidget(label(QStringLiteral("高さ"), frame), 5, 0);
        cell(grid, 5, 1, {numberBox("txtRoomNameTextHeight", frame, QString(), 60)});
        grid->addWidget(label(QStringLiteral("フォント"), frame), 6, 0);
        cell(grid, 6, 1, {fontList("cmbRoomNameTextFont", frame)});
        grid->addWidget(label(QStringLiteral("図面確認色"), frame), 7, 0);
        cell(grid, 7, 1, {colourList("imcmbRoomConfirmColor", frame)});
        grid->addWidget(label(QStringLiteral("参照計測色"), frame), 8, 0);
        cell(grid, 8, 1, {colourList("imcmbRoomReferenceColor", frame)});
        left->addWidget(frame);
    }
    // Frame "色設定".
    {
        auto* frame = new QGroupBox(QStringLiteral("色設定"), this);
        auto* grid = new QGridLayout(frame);
        grid->addWidget(label(QStringLiteral("背景色"), frame), 0, 0);
        cell(grid, 0, 1, {colourList("imcmbBackColor", frame)});
        grid->addWidget(label(QStringLiteral("ラバー"), frame), 1, 0);
        cell(grid, 1, 1, {colourList("imcmbRubberColor", frame)});
        grid->addWidget(label(QStringLiteral("カーソル"), frame), 2, 0);
        QLineEdit* size = numberBox("txtCursorSize", frame, QString(), 40);
        cell(grid, 2, 1,
             {colourList("imcmbCursorColor", frame), label(QStringLiteral("サイズ"), frame), size});
        grid->addWidget(label(QStringLiteral("選択図形"), frame), 3, 0);
        cell(grid, 3, 1, {colourList("imcmbSelectColor", frame)});
        left->addWidget(frame);
    }
    // Frame "小数桁設定".
    {
        auto* frame = new QGroupBox(QStringLiteral("小数桁設定"), this);
        auto* grid = new QGridLayout(frame);
        // The captions are plain char literals read back with fromUtf8, so they come out right
        // only when the compiler keeps narrow strings as UTF-8. The category and composite tables
        // below depend on the same thing.
        const std::pair<const char*, const char*> boxes[] = {{"面積", "cmbAreaBeam"},
                                                             {"面積計算", "cmbAreaCalBeam"},
                                                             {"周長", "cmbLengthBeam"},
                                                             {"周長計算", "cmbLengthCalBeam"}};
        int row = 0;
        for (const auto& [text, name] : boxes) {
            grid->addWidget(label(QString::fromUtf8(text), frame), row, 0);
            cell(grid, row, 1,
                 {wordList(name, frame, EnvSetBindings::DigitChoices, 56),
                  label(QStringLiteral("桁"), frame)});
            ++row;
        }
        left->addWidget(frame);
    }
    // Frame "計算式文字設定".
    {
        auto* frame = new QGroupBox(QStringLiteral("計算式文字設定"), this);
        auto* grid = new QGridLayout(frame);
        auto* calc = new QCheckBox(QStringLiteral("計算式の有無"), frame);
        calc->setObjectName(QStringLiteral("chkCalc"));
        auto* sum = new QCheckBox(QStringLiteral("長さの式は合計する"), frame);
        sum->setObjectName(QStringLiteral("chkLengCalc"));
        cell(grid, 0, 0, {calc, sum}, 2);
        grid->addWidget(label(QStringLiteral("高さ"), frame), 1, 0);
        cell(grid, 1, 1, {numberBox("txtCalcTextHeight", frame, QString(), 60)});
        grid->addWidget(label(QStringLiteral("フォント"), frame), 2, 0);
        cell(grid, 2, 1, {fontList("cmbCalcTextFont", frame)});
        grid->addWidget(label(QStringLiteral("枠"), frame), 3, 0);
        cell(grid, 3, 1, {wordList("cmbCalcTextFrame", frame, EnvSetBindings::FrameNames, 80)});
        left->addWidget(frame);
    }
    left->addStretch(1);

    // Frame "拾い設定".
    auto* frame = new QGroupBox(QStringLiteral("拾い設定"), this);
    // This frame, its grid and the row counter stay outside a block of their own because the
    // helpers below capture them by reference. Each grid row uses the same counter, raised with
    // row++ in the last call that fills the row; a new cell added after that call would land one
    // row too low.
    columns->addWidget(frame, 1);
    auto* grid = new QGridLayout(frame);
    grid->setVerticalSpacing(4);
    int row = 0;
    {
        auto* byUnit = new QRadioButton(QStringLiteral("単位別"), frame);
        byUnit->setObjectName(forms::IndexedName(QStringLiteral("optSummaryType"), 0));
        auto* byCategory = new QRadioButton(QStringLiteral("部位単位別"), frame);
        byCategory->setObjectName(forms::IndexedName(QStringLiteral("optSummaryType"), 1));
        // The ids 0 and 1 match the indexes in the object names: 0 is the scheme by unit, 1 the
        // scheme by category. Checking the first one at once means that one of the two is chosen
        // from the start, as SetSummaryTypeEnabled and WritePicker expect.
        auto* group = new QButtonGroup(frame);
        group->addButton(byUnit, 0);
        group->addButton(byCategory, 1);
        byUnit->setChecked(true);
        cell(grid, row++, 0, {byUnit, byCategory}, 2);
    }
    // By-unit rows.
    {
        // The labels are kept in variables, unlike those of the other frames, so that they can
        // join the by-unit group and grey out together with their controls.
        QLabel* length = label(QStringLiteral("長さ拾い"), frame);
        QLabel* colour = label(QStringLiteral("色"), frame);
        QComboBox* lengthColour = colourList("imcmbLengthColor", frame);
        QLabel* type = label(QStringLiteral("線種/幅"), frame);
        QComboBox* lengthType = lineTypeList("cmbLengthLineType", frame);
        auto [width, spin] = widthBox("txtLengthLineWidth", "udLengthLineTxt", frame, &m_byUnit);
        grid->addWidget(length, row, 0);
        cell(grid, row, 1, {colour, lengthColour});
        cell(grid, row++, 2, {type, lengthType, width, spin});
        QLabel* area = label(QStringLiteral("面積拾い"), frame);
        QLabel* areaColourLabel = label(QStringLiteral("色"), frame);
        QComboBox* areaColour = colourList("imcmbPartColor", frame);
        QLabel* densityLabel = label(QStringLiteral("粗さ"), frame);
        QComboBox* density =
            wordList("cmbHatchCoarseness", frame, EnvSetBindings::DensityWords, 80);
        grid->addWidget(area, row, 0);
        cell(grid, row, 1, {areaColourLabel, areaColour});
        cell(grid, row++, 2, {densityLabel, density});
        // The line width box and its spin button are missing from this list because widthBox has
        // already put them into the group. The two option buttons stay out of it, or the user
        // could not switch back.
        m_byUnit.insert(m_byUnit.end(), {length, colour, lengthColour, type, lengthType, area,
                                         areaColourLabel, areaColour, densityLabel, density});
    }
    grid->addWidget(label(QStringLiteral("（平面図）"), frame), row, 2);
    grid->addWidget(label(QStringLiteral("（立面図）"), frame), row++, 3);

    // One side of a category row: a density list, or a line-type list with its width box.
    struct Side {
        const char* Density = nullptr;
        const char* LineType = nullptr;
        const char* Width = nullptr;
        const char* Spin = nullptr;
    };
    // Fills one cell of a category row from a Side. A density name makes a density list; a null
    // one makes a line-type list with its width box, so in that case LineType, Width and Spin must
    // all be set, as QString::fromLatin1 would turn a null name into an empty one that no binding
    // finds.
    auto side = [&](int r, int column, const Side& s) {
        std::vector<QWidget*> items;
        if (s.Density != nullptr) {
            items = {label(QStringLiteral("粗さ"), frame),
                     wordList(s.Density, frame, EnvSetBindings::DensityWords, 80)};
        } else {
            // The group is null because the loop below adds all the items of the cell to the
            // by-category group, the box and spin button included; passing the group here would
            // list them twice.
            auto [width, spin] = widthBox(s.Width, s.Spin, frame, nullptr);
            width->setEnabled(false); // editable only while the scheme is by category
            items = {label(QStringLiteral("線種/幅"), frame), lineTypeList(s.LineType, frame),
                     width, spin};
        }
        auto* box = new QHBoxLayout;
        box->setSpacing(3);
        for (QWidget* w : items) {
            box->addWidget(w);
            m_byCategory.push_back(w);
        }
        box->addStretch(1);
        grid->addLayout(box, r, column);
    };
    // Starts a row that belongs to the by-category scheme: name, colour label and colour list go
    // into that group. It does not raise the row counter, since the caller still has cells to add
    // to the same row.
    auto rowStart = [&](int r, const QString& text, const char* colour) {
        QLabel* name = label(text, frame);
        QLabel* colourLabel = label(QStringLiteral("色"), frame);
        QComboBox* list = colourList(colour, frame);
        grid->addWidget(name, r, 0);
        cell(grid, r, 1, {colourLabel, list});
        m_byCategory.insert(m_byCategory.end(), {name, colourLabel, list});
    };
    struct CategoryRow {
        const char* Name;
        const char* Colour;
        Side Plan;
        Side Elevation;
    };
    // Each row gives its plan side and then its elevation side. A single name in braces sets
    // Density, and a leading nullptr selects the line-type form. The first row, for example, has a
    // density list on the plan and a line type with a width on the elevation, while the wall row
    // has them the other way round.
    const CategoryRow categories[] = {
        {"床・屋根",
         "imcmbFloorColor",
         {"cmbHFloorHatch"},
         {nullptr, "cmbRFloorLineType", "txtRFloorLineWidth", "cmbRFloorLineWidthUD"}},
        {"巾木・屋根周長",
         "imcmbRoofColor",
         {nullptr, "cmbHRoofLineType", "txtHRoofLinewidth", "cmbHRoofLinewidthUD"},
         {nullptr, "cmbRRoofLineType", "txtRRoofLineWidth", "cmbRRoofLineWidthUD"}},
        {"壁",
         "imcmbWallColor",
         {nullptr, "cmbHWallLineType", "txtHWallLineWidth", "cmbHWallLineWidthUD"},
         {"cmbRWallHatch"}},
        {"天井",
         "imcmbCeilingColor",
         {"cmbHCeilingHatch"},
         {nullptr, "cmbRCeilingLineType", "txtRCeilingLineWidth", "cmbRCeilingLineWidthUD"}},
        {"廻り縁",
         "imcmbEdgeColor",
         {nullptr, "cmbHEdgeLineType", "txtHEdgeLineWidth", "cmbHEdgeLineWidthUD"},
         {nullptr, "cmbREdgeLineType", "txtREdgeLineWidth", "cmbREdgeLineWidthUD"}},
    };
    for (const CategoryRow& c : categories) {
        rowStart(row, QString::fromUtf8(c.Name), c.Colour);
        side(row, 2, c.Plan);
        side(row++, 3, c.Elevation);
    }

    grid->addWidget(label(QStringLiteral("同時計測機能　　　　　平面立面共通"), frame), row++, 0, 1,
                    4);
    struct CompositeRow {
        const char* Name;
        const char* Colour;
        const char* Density;
    };
    // The order matters: the position in this table is also the index in the name of the row's
    // pattern list, so the first row gets cmbSyncHatch with index 0 and the last one index 4.
    // Reordering the rows would tie the patterns to other settings.
    const CompositeRow composites[] = {{"柱型", "imcmbPillarColor", "cmbPillar"},
                                       {"梁型", "imcmbBeamColor", "cmbBeam"},
                                       {"開口", "imcmbOpenColor", "cmbOpen"},
                                       {"バルコニー", "imcmbVerandaColor", "cmbVeranda"},
                                       {"屋上床", "imcmbParapetColor", "cmbParapet"}};
    // The limit has to follow the number of rows in the table above. The pattern list is placed
    // with cell and not with side, so it does not join the by-category group and stays enabled
    // under both schemes.
    for (int i = 0; i < 5; ++i) {
        rowStart(row, QString::fromUtf8(composites[i].Name), composites[i].Colour);
        side(row, 2, Side{composites[i].Density});
        cell(grid, row++, 3,
             {label(QStringLiteral("ハッチングパターン"), frame),
              patternList(forms::IndexedName(QStringLiteral("cmbSyncHatch"), i), frame)});
    }
    rowStart(row, QStringLiteral("手摺壁"), "imcmbRailColor");
    side(row++, 2, Side{nullptr, "cmbRailType", "txtRailLineWidth", "udRailLineWidth"});
    rowStart(row, QStringLiteral("パラペット"), "imcmbRoofParapetLineColor");
    side(row++, 2,
         Side{nullptr, "cmbRoofParapetLineType", "txtRoofParapetLineWidth",
              "udRoofParapetLineWidth"});

    // Not editable, unlike the word lists, so ReadPicker takes its current index as it stands and
    // there is no typed text to check.
    auto* marks = new QComboBox(frame);
    marks->setObjectName(QStringLiteral("cmbLocationMark"));
    for (const char16_t* symbol : EnvSetBindings::MarkSymbols) {
        marks->addItem(forms::QText(symbol));
    }
    grid->addWidget(label(QStringLiteral("個所マーク"), frame), row, 0);
    cell(grid, row, 1,
         {marks, label(QStringLiteral("色"), frame), colourList("imcmbLocationMarkColor", frame)});
    cell(grid, row++, 2,
         {label(QStringLiteral("大きさ"), frame),
          numberBox("txtLocationMarkSize", frame, QString(), 60)});
    grid->addWidget(label(QStringLiteral("建具記号の色"), frame), row, 0);
    cell(grid, row, 1, {colourList("imcmbFitsTextColor", frame)});
    cell(grid, row++, 2,
         {label(QStringLiteral("高さ"), frame),
          numberBox("txtFitsTextHeight", frame, QString(), 60)});
    // The counter now stands one past the last used row. Giving that empty row the stretch gathers
    // the spare height at the bottom, so the rows above stay close together.
    grid->setRowStretch(row, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    // An auto-default button in a dialog is pressed by Enter, so pressing Enter after typing a
    // number would otherwise act as OK or Cancel.
    ok->setAutoDefault(false);
    auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    cancel->setAutoDefault(false);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    outer->addLayout(buttons);
    SetCancelButton(cancel);

    // The sizes of the texts and marks the drawing shows: a whole number above 0 (a label of
    // height 0 is a label no one sees, and letters are no size). Every number box of the dialog
    // but the angle goes into a 16-bit whole number of the settings area, so a fraction is
    // refused rather than stored as another size ("2.4" kept as 2). The font names go into
    // fields of 64 bytes with their closing NUL, in code page 932.
    m_rules = new FieldRules(this);
    const std::pair<const char*, const char16_t*> sizes[] = {
        {"txtRoomNameTextHeight", u"部屋名の高さ"},
        {"txtCalcTextHeight", u"計算式の高さ"},
        {"txtFitsTextHeight", u"建具記号の高さ"},
        {"txtLocationMarkSize", u"位置記号の大きさ"},
    };
    for (const auto& [name, caption] : sizes) {
        // Each size box by the room-name height's rule, in its own words.
        const std::u16string refused = std::u16string(caption) + u"には1～10000の整数を入力して下さい";
        // Only the room-name height is registered through its record rule; the other three take a
        // copy of that rule's number part with their own message. For txtCalcTextHeight the
        // message becomes 計算式の高さには1～10000の整数を入力して下さい. The lambda holds the loop's string by
        // reference, so it is good only while this call runs.
        if (std::string_view(name) == "txtRoomNameTextHeight") {
            m_rules->Record(QString::fromLatin1(name), RecordFieldRules::RoomNameTextHeight(),
                            [&refused](FieldNumber::Rule& rule) { rule.WhenRefused(refused); });
        } else {
            FieldNumber::Rule rule = *RecordFieldRules::RoomNameTextHeight().Number;
            m_rules->Number(QString::fromLatin1(name), rule.WhenRefused(refused));
        }
    }
    // The line widths, as every line-width box takes them; the hatch angle in degrees, kept as
    // typed; the cursor size a whole number of at most three digits, as the box shows it (a
    // longer text is refused with the rule's words, never cut as typed). The rounding digits
    // and the hatch frame width have their own messages among the checks of OK.
    for (const Binding& b : EnvSetBindings::Bindings()) {
        if (b.Kind == PickerKind::Width) {
            m_rules->Record(QString::fromLatin1(b.Control), RecordFieldRules::LineWidth());
        } else if (b.Kind == PickerKind::Digits) {
            // The digit rule is looked up by control name, since the four digit boxes need not
            // share one rule. IsInputError skips this kind in its loop over the rules and takes
            // the messages from InputErrors.
            m_rules->Number(QString::fromLatin1(b.Control), EnvSetBindings::DigitRule(b.Control));
        }
    }
    m_rules->Number(QStringLiteral("txtAngle"),
                    FieldNumber::Rule::Decimal().Range(-360.0, 360.0).WhenNoNumber(
                        u"角度には数値を入力して下さい"));
    m_rules->Number(QStringLiteral("txtCursorSize"),
                    FieldNumber::Rule::Integer()
                        .Whole()
                        .GreaterThanZero()
                        .Range(1, 999)
                        .WhenNoNumber(u"カーソルサイズには数値を入力して下さい")
                        .WhenNotWhole(u"カーソルサイズには整数を入力して下さい")
                        .WhenNotPositive(u"カーソルサイズには0より大きい数値を入力して下さい。")
                        .WhenOutOfRange(u"カーソルサイズには1～999の数値を入力して下さい"));
    m_rules->Number(QStringLiteral("txtHWidth"), EnvSetBindings::HatchFrameWidthRule());
    m_rules->Record(QStringLiteral("cmbRoomNameTextFont"), RecordFieldRules::RoomNameFont());
    m_rules->Text(QStringLiteral("cmbCalcTextFont"), *RecordFieldRules::RoomNameFont().Text);
    // The density words and pattern names are stored as typed, in fields of the settings area
    // with their closing NUL; the line-type and frame lists keep the position of the entry
    // their text names, so a text that names none is refused among the checks of OK.
    for (const Binding& b : EnvSetBindings::Bindings()) {
        const QString name = QString::fromLatin1(b.Control);
        switch (b.Kind) {
        case PickerKind::Density:
        case PickerKind::Pattern:
        case PickerKind::SyncPattern: {
            // Every bound text position is a field of the area (the binding tests check it).
            const std::size_t room = static_cast<std::size_t>(
                DrawingSettingsArea::FieldAt(b.Position)
                    .value_or(RecordField{b.Control, b.Position, FieldKind::Str, 1})
                    .Width -
                1);
            // The room is counted in bytes, not characters: a field 32 bytes wide leaves 31, and a
            // character that takes two bytes in the code page uses two of them.
            m_rules->Text(name,
                          FieldText::Rule::Bytes(room).OneLine().Named(
                              b.Kind == PickerKind::Density ? u"粗さ" : u"ハッチングパターン"));
            break;
        }
        case PickerKind::LineType:
            // No byte limit is needed, because the text itself is not stored, only the position of
            // the entry it names. Whether it names one is checked in IsInputError.
            m_rules->Text(name, FieldText::Rule::Any().OneLine().Named(u"線種"));
            break;
        case PickerKind::Frame:
            m_rules->Text(name, FieldText::Rule::Any().OneLine().Named(u"枠"));
            break;
        default:
            break;
        }
    }
}

// Connects the controls to the working copy pv_nIntSettings, to the scheme switch and to OK and
// Cancel. The handlers change only the working copy; the drawing is untouched until cmdOK_Click
// writes it, and so Cancel has nothing to undo.
void frmCmdEnvSet::ConnectHandlers() {
    // Colour and line-type lists of the working copy take their choice at once; the spin
    // buttons and digit lists the number in their box.
    for (const Binding& b : EnvSetBindings::Bindings()) {
        // A negative entry means that the control has no place in the working copy. Its value is
        // read from the widget when OK is pressed.
        if (b.Entry < 0) {
            continue;
        }
        const auto entry = static_cast<std::size_t>(b.Entry);
        QWidget* widget = findChild<QWidget*>(QString::fromLatin1(b.Control));
        auto* combo = qobject_cast<QComboBox*>(widget);
        if (combo != nullptr && (b.Kind == PickerKind::Colour || b.Kind == PickerKind::LineType)) {
            // This signal also fires when code changes the list, not only on a choice by the user.
            // That is why setData blocks signals while it refills the line types. The index -1,
            // sent when a list is emptied or its choice cleared, is ignored so that the stored
            // number survives.
            connect(combo, &QComboBox::currentIndexChanged, this, [this, entry](int index) {
                if (index >= 0) {
                    pv_nIntSettings[entry] = static_cast<std::int16_t>(index);
                }
            });
        } else if (combo != nullptr && b.Kind == PickerKind::Digits) {
            // Takes the number written in the entry, not its position: an entry reading 3 stores 3
            // wherever it stands in the list. The signal fires only for a choice by the user, so
            // WritePicker does not set it off. A text that is no 16-bit number leaves the working
            // copy as it was.
            connect(combo, &QComboBox::activated, this, [this, entry, combo](int index) {
                if (auto value = EnvSetBindings::ToInt16(combo->itemText(index).toStdU16String())) {
                    pv_nIntSettings[entry] = *value;
                }
            });
        }
    }
    // The numbers are places in pv_nIntSettings: 10 for the room line width, 11 for the length
    // line width. The width boxes of the category rows have no handler here and are read when OK
    // stores the bindings.
    const std::pair<const char*, std::size_t> spins[] = {{"udRoom", 10}, {"udLengthLineTxt", 11}};
    for (const auto& [name, entry] : spins) {
        auto* spin = findChild<forms::UpDown*>(QString::fromLatin1(name));
        // Spin and entry are captured by value, as the handler outlives this loop. It reads the
        // buddy box, so it counts on the box already showing the new number when UpClick or
        // DownClick is called.
        auto take = [this, spin, entry = entry] {
            if (auto value = EnvSetBindings::ToInt16(spin->Buddy()->text().toStdU16String())) {
                pv_nIntSettings[entry] = *value;
            }
        };
        spin->UpClick = take;
        spin->DownClick = take;
    }
    for (int i = 0; i < 2; ++i) {
        auto* option =
            findChild<QRadioButton*>(forms::IndexedName(QStringLiteral("optSummaryType"), i));
        // The clicked signal is sent for the user's clicks but not for setChecked, so setData has
        // to call SetSummaryTypeEnabled itself after it has filled the controls.
        connect(option, &QRadioButton::clicked, this, [this] { SetSummaryTypeEnabled(); });
    }
    connect(findChild<QCheckBox*>(QStringLiteral("chkCalc")), &QCheckBox::clicked, this,
            [this] { SetSummaryTypeEnabled(); });
    connect(findChild<QPushButton*>(QStringLiteral("cmdOK")), &QPushButton::clicked, this,
            [this] { cmdOK_Click(); });
    connect(findChild<QPushButton*>(QStringLiteral("cmdCancel")), &QPushButton::clicked, this,
            [this] { cmdCancel_Click(); });
}

// ---- Opening ----------------------------------------------------------------------------

void frmCmdEnvSet::Open(bool bSystemMode) {
    // Load must come before setData, because OnLoad resets pv_bSystemMode to false and would wipe
    // out the mode just given. OK, Cancel and the close box only hide the form, which ends
    // ShowModal; the form is unloaded and destroyed here, so each opening starts with fresh
    // controls.
    auto dialog = std::make_unique<frmCmdEnvSet>();
    dialog->Load();
    dialog->setData(bSystemMode);
    dialog->ShowModal();
    dialog->Unload();
}

void frmCmdEnvSet::SetLegendMenuSink(std::function<void(bool enabled)> sink) {
    // The new sink replaces the earlier one, and an empty function switches the notice off.
    LegendMenuSink() = std::move(sink);
}

void frmCmdEnvSet::SetDrawingSettingsSink(
    std::function<void(const UserAreaBytes& before, const UserAreaBytes& after)> sink) {
    DrawingSettingsSink() = std::move(sink);
}

void frmCmdEnvSet::OnLoad() {
    pv_bSystemMode = false;
}

void frmCmdEnvSet::OnQueryUnload(bool& cancel, int unloadMode) {
    // The close box acts as Cancel: the dialog hides and the opener unloads it.
    if (unloadMode == forms::vbFormControlMenu) {
        // Refusing the unload keeps the form alive until Open has finished with it. Other unload
        // modes are left alone, so the Unload call in Open can go through.
        cancel = true;
        Hide();
    }
}

DocumentControl* frmCmdEnvSet::TargetDocument() {
    // In system mode the dialog edits the program's defaults, held in its own hidden document.
    // Otherwise it edits the drawing of the command's view or, without a view, the current
    // document. The result can be null, and callers have to check for that.
    if (pv_bSystemMode) {
        return m_vmTempDocument.get();
    }
    frmCADView* view = mdlCmdManager::State().ViewForm;
    return view != nullptr ? &view->Document() : CurrentDocument();
}

CVelmoraCtrl* frmCmdEnvSet::TargetControl() {
    if (pv_bSystemMode) {
        return m_vmTemp.get();
    }
    frmCADView* view = mdlCmdManager::State().ViewForm;
    // Unlike TargetDocument there is no fallback to the current document. Without a view the
    // line-type lists stay empty and cmdOK_Click applies no colours, even when it has a document
    // to write the settings to.
    return view != nullptr ? &view->VelmoraControl() : nullptr;
}

// ---- Moving states between the table and the widgets ----------------------------------

PickerState frmCmdEnvSet::ReadPicker(const Binding& b) {
    // Only the members that fit the kind of widget are filled: text and index for a list, text for
    // a box, the checked state for a button. The others keep their defaults, as does the whole
    // state when no control has that name.
    PickerState state;
    QWidget* widget = findChild<QWidget*>(QString::fromLatin1(b.Control));
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        state.Text = combo->currentText().toStdU16String();
        state.Index = combo->isEditable() ? ListPosition(*combo) : combo->currentIndex();
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        state.Text = edit->text().toStdU16String();
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        state.Checked = button->isChecked();
    }
    return state;
}

void frmCmdEnvSet::WritePicker(const Binding& b, const PickerState& state) {
    const QString name = QString::fromLatin1(b.Control);
    QWidget* widget = findChild<QWidget*>(name);
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        switch (b.Kind) {
        case PickerKind::Colour:
        case PickerKind::LineType:
        case PickerKind::Frame:
        case PickerKind::Mark:
            // These kinds store a position, so only the index is set, and -1 leaves the list
            // without a choice. For colours and line types this runs the handler from
            // ConnectHandlers, which writes the same index back into the working copy.
            combo->setCurrentIndex(state.Index);
            break;
        default:
            // The entry of that text is the chosen one, so that picking another entry
            // from the list always changes the text.
            combo->setCurrentIndex(FindExactly(*combo, forms::QText(state.Text)));
            // Must follow setCurrentIndex, which replaces the edit text and empties it when the
            // choice becomes -1. In the other order a stored text that the list lacks, such as a
            // font not installed on this computer, would vanish from the box.
            combo->setEditText(forms::QText(state.Text));
            break;
        }
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        edit->setText(forms::QText(state.Text));
    } else if (auto* radio = qobject_cast<QRadioButton*>(widget)) {
        // The scheme's option 1; option 0 takes the other state.
        auto* other =
            findChild<QRadioButton*>(forms::IndexedName(QStringLiteral("optSummaryType"), 0));
        (state.Checked ? radio : other)->setChecked(true);
    } else if (auto* check = qobject_cast<QCheckBox*>(widget)) {
        check->setChecked(state.Checked);
    }
}

// ---- setData, checks, scheme -------------------------------------------------------------

void frmCmdEnvSet::setData(bool bSystemMode) {
    // Set first, because TargetDocument and TargetControl choose between the hidden control and
    // the open drawing by this flag. In system mode the saved defaults are then loaded into the
    // hidden document, so the rest of the method reads both modes in the same way.
    pv_bSystemMode = bSystemMode;
    if (bSystemMode) {
        mdlCommon::LoadDrawingDefaults(*m_vmTempDocument);
    }
    DocumentControl* target = TargetDocument();
    // Without a document an empty area is used, so the controls still get filled from something
    // and the dialog can open.
    const UserAreaBytes area = target != nullptr ? target->ReadDrawingArea() : UserAreaBytes{};

    // The pattern names of HATCH.INI, up to the first empty key.
    pv_sHatchIni = WidePath(ProgramFile(u"HATCH.INI"));
    std::vector<std::u16string> patterns;
    // The keys are the numbers 0 to 100, so at most 101 names are read. A gap ends the list: with
    // keys 0, 1 and 3 present only the first two patterns are offered.
    for (int k = 0; k <= 100; ++k) {
        std::u16string name =
            mdlGeneral::GetIniString(pv_sHatchIni, u"ハッチングパターン名", runtime::CStr(k));
        if (name.empty()) {
            break;
        }
        patterns.push_back(std::move(name));
    }
    for (QComboBox* list : m_patternLists) {
        // Adding the first entry to an empty list selects it and overwrites the edit text, so the
        // text shown is saved and put back. The lists are not cleared here: setData counts on
        // running once per dialog, as in Open, since a second run would offer each pattern twice.
        const QString shown = list->currentText();
        for (const std::u16string& name : patterns) {
            list->addItem(forms::QText(name));
        }
        list->setEditText(shown);
    }

    // Read before the bindings are shown, as Show takes its integer values from this working copy
    // and not only from the area.
    pv_nIntSettings = EnvSetBindings::ReadIntSettings(area);

    QStringList lineTypes;
    if (CVelmoraCtrl* control = TargetControl()) {
        // The 16 definitions are added in the order of their numbers, so the position in the list
        // is the line-type number. Sorting these lists or leaving an entry out would change the
        // meaning of stored line types.
        for (std::int16_t n = 0; n < 16; ++n) {
            std::int16_t count = 0;
            std::int16_t pitch[20] = {};
            QString name;
            control->GetLineTypeDef(n, count, pitch, name);
            lineTypes << name;
        }
    }
    for (QComboBox* list : m_lineTypeLists) {
        // Filling a list is no choice of the user: the working copy stays.
        const QSignalBlocker quiet(list);
        // Clearing the list sends index -1, and adding the first name sends index 0. Without the
        // blocker the handler would put 0 into the working copy, and the loop over the bindings
        // below would then show line type 0 instead of the stored one.
        list->clear();
        list->addItems(lineTypes);
    }
    QStringList fonts;
    for (const QString& family : QFontDatabase::families()) {
        // On Windows a family name starting with @ is the vertical-writing variant of a font, so
        // these are left out of the choice.
        if (!family.startsWith(QLatin1Char('@'))) {
            fonts << family;
        }
    }
    fonts.sort();
    for (QComboBox* list : m_fontLists) {
        list->clear();
        list->addItems(fonts);
    }

    // Comes after all the lists are filled, because WritePicker can only select entries that
    // already exist. A position set in an empty list would be lost.
    for (const Binding& b : EnvSetBindings::Bindings()) {
        WritePicker(b, EnvSetBindings::Show(b, area, pv_nIntSettings, patterns));
    }
    SetSummaryTypeEnabled();
}

// Gives the text the drawing holds at the binding's position, or an empty one without a document
// or when the position is no text field. IsInputError runs before cmdOK_Click writes anything, so
// on the first OK this is still the text the dialog opened with.
std::u16string frmCmdEnvSet::StoredText(const Binding& binding) {
    DocumentControl* target = TargetDocument();
    const std::optional<RecordField> field = DrawingSettingsArea::FieldAt(binding.Position);
    if (target == nullptr || !field || field->Kind != FieldKind::Str) {
        return {};
    }
    return ReadStr(target->ReadDrawingArea(), *field);
}

bool frmCmdEnvSet::IsInputError() {
    // The result of FindBinding is dereferenced unchecked, so each name passed to this helper must
    // be in the binding table.
    auto text = [this](const char* name) {
        return ReadPicker(*EnvSetBindings::FindBinding(name)).Text;
    };
    // The five texts are passed by position: area, area calculation, length, length calculation,
    // then the hatch frame width. Swapping two of them would put the message under the wrong name.
    std::vector<std::u16string> messages = EnvSetBindings::InputErrors(
        {text("cmbAreaBeam"), text("cmbAreaCalBeam"), text("cmbLengthBeam"),
         text("cmbLengthCalBeam"), text("txtHWidth")});
    for (const FieldRules::Field& field : m_rules->Fields()) {
        const std::string name = field.Control.toStdString();
        const Binding* binding = EnvSetBindings::FindBinding(name);
        // The digits and the frame width have their messages among the checks above; a box the
        // scheme disables holds nothing the user typed.
        const QWidget* box = findChild<QWidget*>(field.Control);
        if (binding == nullptr || binding->Kind == PickerKind::Digits || name == "txtHWidth" ||
            box == nullptr || !box->isEnabled()) {
            continue;
        }
        const PickerState picked = ReadPicker(*binding);
        const std::u16string& typed = picked.Text;
        // A field has either a number rule or a text rule, and the presence of the number rule
        // decides which one reads the text. An empty message means accepted. The list checks below
        // run only while it is empty, so one field adds at most one message.
        std::u16string message = field.Number
                                     ? m_rules->ReadNumber(field.Control, typed).Message
                                     : m_rules->ReadText(field.Control, typed).Message;
        // A list that keeps an entry's position: a typed text that names no entry would be
        // dropped without a word (an empty one keeps the stored entry, as it always has).
        // The density words likewise: a word the hatch knows no density for draws it several
        // times coarser (the word the drawing holds stays acceptable, as it is shown).
        if (message.empty() && !typed.empty() && picked.Index < 0 &&
            (binding->Kind == PickerKind::LineType || binding->Kind == PickerKind::Frame ||
             (binding->Kind == PickerKind::Density && typed != StoredText(*binding)))) {
            message = (binding->Kind == PickerKind::LineType ? std::u16string(u"線種")
                       : binding->Kind == PickerKind::Frame  ? std::u16string(u"枠")
                                                             : std::u16string(u"粗さ")) +
                      u"は一覧から選択して下さい";
        }
        // A composite-measurement pattern is shown again only when HATCH.INI names it: any
        // other text would be stored and then shown as the default while the drawing keeps it.
        // The default itself is what the list shows for a name the file lacks (and all it can
        // show when the file names no pattern).
        if (message.empty() && !typed.empty() && binding->Kind == PickerKind::SyncPattern &&
            (binding->ShowDefault == nullptr || typed != binding->ShowDefault)) {
            // MatchFixedString without the case flag compares whole texts but ignores case, so a
            // pattern typed in other letter case still counts as listed. FindExactly, used to
            // select an entry, does tell the cases apart.
            const auto* list = qobject_cast<const QComboBox*>(box);
            if (list != nullptr &&
                list->findText(QString::fromStdU16String(typed), Qt::MatchFixedString) < 0) {
                message = u"ハッチングパターンは一覧から選択して下さい";
            }
        }
        // The area pattern likewise: a name HATCH.INI does not list draws no hatch, so the
        // area measurements would make no figure. The stored name stays acceptable, as the
        // list shows it even when the file names no pattern.
        if (message.empty() && !typed.empty() && binding->Kind == PickerKind::Pattern) {
            const auto* list = qobject_cast<const QComboBox*>(box);
            DocumentControl* target = TargetDocument();
            const std::u16string stored =
                target != nullptr
                    ? ReadStr(target->ReadDrawingArea(), DrawingSettingsArea::HatchPattern)
                    : std::u16string();
            if (list != nullptr && typed != stored &&
                list->findText(QString::fromStdU16String(typed), Qt::MatchFixedString) < 0) {
                message = u"ハッチングパターンは一覧から選択して下さい";
            }
        }
        if (!message.empty()) {
            messages.push_back(std::move(message));
        }
    }
    // All messages are shown one after another, so the user learns of each refused field in one
    // go. The dialog stays open, because cmdOK_Click returns when this method gives true.
    for (const std::u16string& message : messages) {
        forms::MsgBox(message, forms::vbOKOnly, u"check");
    }
    return !messages.empty();
}

void frmCmdEnvSet::SetSummaryTypeEnabled() {
    // The two groups are opposites: exactly one is enabled at a time. This also decides what
    // IsInputError checks, since it skips disabled controls. Disabled values are not dropped,
    // however: cmdOK_Click still hands each binding to Store.
    const bool byUnit =
        findChild<QRadioButton*>(forms::IndexedName(QStringLiteral("optSummaryType"), 0))
            ->isChecked();
    for (QWidget* w : m_byUnit) {
        w->setEnabled(byUnit);
    }
    for (QWidget* w : m_byCategory) {
        w->setEnabled(!byUnit);
    }
}

// ---- OK and Cancel -----------------------------------------------------------------------

void frmCmdEnvSet::cmdOK_Click() {
    namespace A = DrawingSettingsArea;
    DocumentControl* target = TargetDocument();
    // The checks come before the area is read or changed, so a refused OK leaves both the drawing
    // and the working copy as they were.
    if (IsInputError()) {
        return;
    }
    // The area is read afresh and changed in place, so settings that this dialog does not bind go
    // back as they were. The copy taken next is the earlier state handed to the drawing settings
    // sink.
    UserAreaBytes area = target != nullptr ? target->ReadDrawingArea() : UserAreaBytes{};
    const UserAreaBytes before = area;
    for (const Binding& b : EnvSetBindings::Bindings()) {
        EnvSetBindings::Store(b, ReadPicker(b), area, pv_nIntSettings);
    }
    // Follows the loop, so that each binding has had its turn at the working copy before its
    // numbers go into the area.
    EnvSetBindings::WriteIntSettings(pv_nIntSettings, area);
    if (target != nullptr) {
        target->WriteDrawingArea(area);
        const std::u16string density =
            ReadPicker(*EnvSetBindings::FindBinding("cmbHatchCoarseness")).Text;
        // Passes on the pattern and angle just stored. The hatch scale is the drawing's scale
        // times the factor of the density word: a scale of 100 with a factor of 0.5 would give 50.
        // The call uses the values in the updated area, so it has to come after the bindings are
        // stored.
        target->SetHatchInfo(
            pv_sHatchIni, ReadStr(area, A::HatchPattern), ReadDouble(area, A::HatchAngle),
            ReadDouble(area, A::Scale) * mdlCommon::GetHatchDensityFactor(density));
    }
    if (CVelmoraCtrl* control = TargetControl()) {
        // Makes the new colours take effect at once. Entry 3 of the working copy is the background
        // and goes to both the control and its drawing area; entries 4, 5 and 6 are the rubber
        // band, the cursor and the selection. In system mode this is the hidden control, so an
        // open drawing keeps its colours.
        control->SetBackColor(pv_nIntSettings[3]);
        control->SetDrawAreaColor(pv_nIntSettings[3]);
        control->SetRubberColor(pv_nIntSettings[4]);
        control->SetCursorColor(pv_nIntSettings[5]);
        control->SetSelectColor(pv_nIntSettings[6]);
        control->SetSelectAreaSize(ReadInt(area, A::SelectAperture));
    }
    if (LegendMenuSink()) {
        // The sink gets true when the stored scheme is not 0. This runs in system mode as well,
        // unlike the drawing settings sink below.
        LegendMenuSink()(ReadInt(area, A::AttributeScheme) != 0);
    }
    // Only a change to a real drawing is reported; editing the defaults in system mode concerns no
    // open drawing.
    if (!pv_bSystemMode && target != nullptr && DrawingSettingsSink()) {
        DrawingSettingsSink()(before, area);
    }
    // A failed save keeps the dialog open with the user's values (the message told why).
    if (pv_bSystemMode && target != nullptr && !mdlCommon::SaveDrawingDefaults(*target)) {
        // The area has already been written to the hidden document by now, so another OK starts
        // from these values, stores the boxes over them and tries the save again.
        return;
    }
    // Hiding ends ShowModal, and Open then unloads and destroys the form.
    Hide();
}

void frmCmdEnvSet::cmdCancel_Click() {
    // Nothing has to be restored: the changes so far live only in the widgets and the working
    // copy, and both go when Open destroys the form.
    Hide();
}
