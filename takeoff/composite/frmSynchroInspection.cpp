// The composite measurement dialog: kinds, pages and finish grids, the check of OK and the
// values kept in FormData.ini.
#include "composite/frmSynchroInspection.h"

#include "document/DrawingSettingsArea.h"
#include "document/ProgramFolder.h"
#include "document/mdlCommonSettings.h"
#include "framework/FieldRules.h"
#include "framework/mdlGeneral.h"
#include "settings/frmCmdEnvSet.h"

#include "platform/forms/qt/Form.h"
#include "platform/forms/qt/ModalSeam.h"
#include "platform/forms/qt/Screen.h"
#include "platform/forms/qt/SpreadGrid.h"
#include "platform/runtime/Runtime.h"

#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QTabBar>

#include <filesystem>
#include <fstream>

// Static, so it outlives the dialog. cmdRet_Click raises it in mode 1 when a chosen finish
// measures lengths; Cancel leaves it as it is.
bool frmSynchroInspection::g_bElevationLength = false;

namespace {

// Twips per pixel, used to turn Qt's pixel sizes back into twips: a width of 780 pixels is 11700.
constexpr int Twips = 15;
constexpr int FinishColumns = 7;
constexpr char16_t Section[] = u"frmSynchroInspection";

std::u16string Text(const QLineEdit* box) {
    return box->text().toStdU16String();
}

// The tabs of each kind: caption and page.
struct Tab {
    const char16_t* caption;
    int page;
};
// The outer index is the number of the kind's radio button, and the page is an index into fraSet.
// Kinds share pages: 11 serves columns, beams and the outer side of handrail walls, and 12 serves
// both the inner side of handrail walls and the roof parapet coping. A change to a shared page
// shows in each of those kinds.
const std::vector<std::vector<Tab>>& KindTabs() {
    static const std::vector<std::vector<Tab>> tabs = {
        {{u"寸法入力", 0}, {u"仕上選択", 11}},
        {{u"寸法入力", 1}, {u"仕上選択", 11}},
        {{u"抱き設定", 3}},
        {{u"寸法入力", 2},
         {u"壁外側", 11},
         {u"壁内側", 12},
         {u"笠木", 13},
         {u"見付", 14},
         {u"手摺開口", 7}},
        {{u"寸法入力", 6}, {u"バルコニー床", 15}, {u"バルコニー上裏", 16}},
        {{u"屋上床", 4}, {u"屋上パラペット", 5}, {u"屋上パラペット笠木", 12}},
    };
    return tabs;
}

// The defaults of the values kept in FormData.ini, by key (empty for the option keys).
constexpr const char16_t* Defaults[19] = {u"500", u"500",  u"500", u"500", u"500", u"500", u"200",
                                          u"",    u"1000", u"200", u"500", u"",    u"200", u"",
                                          u"500", u"",     u"",    u"",    u""};

bool IsOptionKey(int key) {
    // Keys 7, 11, 13 and 15 hold a choice between two measuring shapes, and 16 to 18 the choice
    // between reference and range. These are exactly the null slots of the box tables in
    // LoadFormData and SaveFormData, which use a box for every other key without testing it.
    return key == 7 || key == 11 || key == 13 || key == 15 || key >= 16;
}

} // namespace

frmSynchroInspection::frmSynchroInspection(QWidget* parent) : forms::Form(parent) {
    setObjectName(QStringLiteral("frmSynchroInspection"));
    setWindowTitle(forms::QText(u"同時計測"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFont(QFont(forms::QText(u"ＭＳ Ｐゴシック"), 9));
    // Creating and filling the controls raises their change signals; the flag keeps the kind, tab
    // and part handlers quiet until all pages exist.
    m_building = true;
    BuildPages();
    m_building = false;
    // The size is set after the pages are built because resizeEvent moves the buttons, grids and
    // boxes through their pointers.
    forms::SetTwipsSize(*this, 11700, 7500);
    m_rules = new FieldRules(this);
    DeclareRules();
}

void frmSynchroInspection::DeclareRules() {
    // Every box and opening-list column the user types a number into, with the rule of its
    // member kind; the heights depend on the drawing's length term decimals, so the rules are
    // declared again whenever the dialog is loaded or checked.
    for (const synchro::SynchroField& field : synchro::SynchroFields(
             mdlCommon::GetDecimals(DrawingSettingsArea::LengthTermDecimals))) {
        m_rules->Number(QString::fromLatin1(field.Control), field.Rule, field.Column);
    }
}

// Creates every page once, stacked at the same place; ShowPage later decides which one is seen.
// The pages come before the controls on them, as each control needs its page as parent.
void frmSynchroInspection::BuildPages() {
    const char16_t* kinds[6] = {u"柱型の計測",   u"梁型の計測",       u"開口の配置",
                                u"手摺壁の計測", u"バルコニーの計測", u"屋上パラペットの計測"};
    for (int k = 0; k < 6; ++k) {
        optMenu[k] = new QRadioButton(forms::QText(kinds[k]), this);
        optMenu[k]->setObjectName(forms::IndexedName(QStringLiteral("optMenu"), k));
        forms::SetTwipsGeometry(*optMenu[k], 120, 240 + k * 420, 2300, 330);
        connect(optMenu[k], &QRadioButton::toggled, this, [this, k](bool on) {
            // The signal comes for the button going off as well as for the one going on; only the
            // latter switches the kind.
            if (on) {
                optMenu_Click(k);
            }
        });
    }
    for (int m = 0; m < 2; ++m) {
        fraMsg[m] = new QGroupBox(this);
        fraMsg[m]->setObjectName(forms::IndexedName(QStringLiteral("fraMsg"), m));
        forms::SetTwipsGeometry(*fraMsg[m], 120, 2880, 2300, 1500);
        auto* text = new QLabel(
            m == 0 ? forms::QText(u"・ﾊﾞﾙｺﾆｰ床は外側を計測してください。\n\n・軒天を計上してください。")
                   : forms::QText(u"開口のみの場合は部位選択しないでください。"),
            fraMsg[m]);
        text->setWordWrap(true);
        forms::SetTwipsGeometry(*text, 90, 180, 2120, 1260);
        text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }

    tabSetting = new QTabBar(this);
    tabSetting->setObjectName(QStringLiteral("tabSetting"));
    tabSetting->setExpanding(false);
    forms::SetTwipsGeometry(*tabSetting, 2535, 120, 8925, 360);
    connect(tabSetting, &QTabBar::currentChanged, this, [this](int index) {
        // Qt reports a tab change while optMenu_Click removes and adds tabs, and passes -1 when no
        // tab is left. Neither is a choice by the user.
        if (!m_building && index >= 0) {
            tabSetting_Click();
        }
    });

    auto box = [](QWidget* parent, const QString& name, const char16_t* text, int x, int y,
                  int w = 855) {
        auto* e = new QLineEdit(forms::QText(text), parent);
        e->setObjectName(name);
        e->setAlignment(Qt::AlignRight);
        forms::SetTwipsGeometry(*e, x, y, w, 330);
        return e;
    };
    auto label = [](QWidget* parent, const char16_t* text, int x, int y, int w = 1500) {
        auto* l = new QLabel(forms::QText(text), parent);
        forms::SetTwipsGeometry(*l, x, y, w, 300);
        return l;
    };
    auto option = [](QWidget* parent, const QString& name, const char16_t* text, int x, int y,
                     int w = 1300) {
        auto* o = new QRadioButton(forms::QText(text), parent);
        o->setObjectName(name);
        forms::SetTwipsGeometry(*o, x, y, w, 300);
        return o;
    };
    auto indexed = [](const char* name, int i) {
        return forms::IndexedName(QString::fromLatin1(name), i);
    };

    const char16_t* captions[17] = {
        u"柱型の計測",   u"梁型の計測",   u"手摺壁の計測", u"仕上げ表選択", u"仕上げ表選択",
        u"仕上げ表選択", u"手摺壁の計測", u"仕上げ表選択", nullptr,         nullptr,
        nullptr,         u"仕上げ表選択", u"仕上げ表選択", u"仕上げ表選択", u"仕上げ表選択",
        u"仕上げ表選択", u"仕上げ表選択"};
    for (int p = 0; p < 17; ++p) {
        // Pages 8, 9 and 10 have no caption and are not created. Their fraSet entries stay null,
        // which is why loops over fraSet test for null.
        if (captions[p] == nullptr) {
            continue;
        }
        fraSet[p] = new QGroupBox(forms::QText(captions[p]), this);
        fraSet[p]->setObjectName(indexed("fraSet", p));
        forms::SetTwipsGeometry(*fraSet[p], 2655, 540, 8685, 6150);
    }

    // Column: the front face width and the two side depths, then the count.
    label(fraSet[0], u"計測面の幅", 360, 600);
    txtSet[0] = box(fraSet[0], indexed("txtSet", 0), u"", 1980, 560);
    label(fraSet[0], u"左側面の出", 360, 1080);
    txtSet[1] = box(fraSet[0], indexed("txtSet", 1), u"", 1980, 1040);
    label(fraSet[0], u"右側面の出", 360, 1560);
    txtSet[2] = box(fraSet[0], indexed("txtSet", 2), u"", 1980, 1520);
    label(fraSet[0], u"箇所", 360, 2040);
    // The count boxes start at 1 and are not among the values kept in FormData.ini.
    txtSet[3] = box(fraSet[0], indexed("txtSet", 3), u"1", 1980, 2000);
    // Beam: the vertical dimension and the widths above and below the section.
    label(fraSet[1], u"計測面の高さ", 360, 600);
    txtSet[5] = box(fraSet[1], indexed("txtSet", 5), u"", 1980, 560);
    label(fraSet[1], u"上端の巾", 360, 1080);
    txtSet[6] = box(fraSet[1], indexed("txtSet", 6), u"", 1980, 1040);
    label(fraSet[1], u"下端の巾", 360, 1560);
    txtSet[7] = box(fraSet[1], indexed("txtSet", 7), u"", 1980, 1520);
    label(fraSet[1], u"箇所", 360, 2040);
    // The box indexes do not follow the layout: the beam's count is 4 and its dimensions are 5 to
    // 7. LoadFormData and SaveFormData pair the boxes with their keys by these indexes, so they
    // cannot be renumbered alone.
    txtSet[4] = box(fraSet[1], indexed("txtSet", 4), u"1", 1980, 2000);
    // Handrail wall.
    label(fraSet[2], u"手摺壁高", 360, 600);
    txtSet[8] = box(fraSet[2], indexed("txtSet", 8), u"", 1980, 560);
    label(fraSet[2], u"スラブ厚", 360, 1080);
    txtSet[9] = box(fraSet[2], indexed("txtSet", 9), u"", 1980, 1040);
    label(fraSet[2], u"見付長", 360, 1560);
    txtSet[11] = box(fraSet[2], indexed("txtSet", 11), u"", 1980, 1520);
    label(fraSet[2], u"箇所", 6640, 5580, 400);
    txtSet[10] = box(fraSet[2], indexed("txtSet", 10), u"1", 7110, 5535);
    // Qt makes radio buttons exclusive among those with the same parent. Each pair of choices
    // therefore needs a group box of its own, or picking one would clear a choice of another pair.
    fraRef[0] = new QGroupBox(forms::QText(u"計測方法"), fraSet[2]);
    fraRef[0]->setObjectName(indexed("fraRef", 0));
    forms::SetTwipsGeometry(*fraRef[0], 360, 2400, 3000, 1000);
    optRef[0] = option(fraRef[0], indexed("optRef", 0), u"参照計測", 180, 280);
    optRenge[0] = option(fraRef[0], indexed("optRenge", 0), u"範囲計測", 180, 620);
    auto* area = new QGroupBox(forms::QText(u"範囲指定"), fraSet[2]);
    forms::SetTwipsGeometry(*area, 9360, 600, 2000, 1000);
    optArea[0] = option(area, indexed("optArea", 0), u"矩形指定", 180, 280);
    optArea[1] = option(area, indexed("optArea", 1), u"点列指定", 180, 620);
    // Balcony.
    label(fraSet[6], u"壁厚", 360, 600);
    txtSet[12] = box(fraSet[6], indexed("txtSet", 12), u"", 1980, 560);
    label(fraSet[6], u"箇所", 6640, 5580, 400);
    txtSet[13] = box(fraSet[6], indexed("txtSet", 13), u"1", 7110, 5535);
    fraRef[2] = new QGroupBox(forms::QText(u"計測方法"), fraSet[6]);
    fraRef[2]->setObjectName(indexed("fraRef", 2));
    forms::SetTwipsGeometry(*fraRef[2], 360, 1200, 3000, 1000);
    optRenge[2] = option(fraRef[2], indexed("optRenge", 2), u"範囲計測", 180, 280);
    optRef[2] = option(fraRef[2], indexed("optRef", 2), u"参照計測", 180, 620);
    auto* area2 = new QGroupBox(forms::QText(u"範囲指定"), fraSet[6]);
    forms::SetTwipsGeometry(*area2, 3600, 1200, 3000, 1000);
    optArea2[0] = option(area2, indexed("optArea2", 0), u"矩形指定", 180, 280);
    optArea2[1] = option(area2, indexed("optArea2", 1), u"点列指定", 180, 620);

    // The finish pages: a part list and its grid.
    const int gridPage[10] = {11, 12, 13, 14, 15, 16, 4, 3, 5, 7};
    // Ties part list i and grid i to a page: grid 6 is on the roof floor page 4, grid 7 on the
    // opening page 3 and grid 9 on the handrail opening page 7.
    for (int i = 0; i < 10; ++i) {
        QGroupBox* page = fraSet[gridPage[i]];
        label(page, u"部位", 240, 300, 500);
        cmbPos[i] = new QComboBox(page);
        cmbPos[i]->setObjectName(indexed("cmbPos", i));
        forms::SetTwipsGeometry(*cmbPos[i], 780, 240, 2400, 330);
        connect(cmbPos[i], &QComboBox::currentIndexChanged, this, [this, i](int index) {
            // Filling a list and resetting it to no choice also change its index; the flag and the
            // -1 test leave only real choices.
            if (!m_building && index >= 0) {
                cmbPos_Click(i);
            }
        });
        vaSpread1[i] = new forms::SpreadGrid(page);
        vaSpread1[i]->setObjectName(indexed("vaSpread1", i));
        forms::SetTwipsGeometry(*vaSpread1[i], 120, 660, 8445, 4000);
        vaSpread1[i]->Click = [this, i](int col, int row) { vaSpread1_Click(i, col, row); };
        // Only grid 9 feeds the opening list, so a double click has a meaning there alone.
        if (i == 9) {
            vaSpread1[i]->DblClick = [this](int col, int row) { vaSpread1_DblClick(9, col, row); };
        }
    }
    // The opening list, on the same page as grid 9: five rows for openings in a handrail wall,
    // each with a clear button in column 5.
    vaSpread1[10] = new forms::SpreadGrid(fraSet[7]);
    vaSpread1[10]->setObjectName(indexed("vaSpread1", 10));
    forms::SetTwipsGeometry(*vaSpread1[10], 120, 4575, 8445, 1500);
    vaSpread1[10]->ButtonClicked = [this](int col, int row, int) {
        if (col == 5 && row >= 1 && row <= 5) {
            // The shown texts and the stored finish are cleared together, since Inputs passes both
            // on. The emptied column 4 also marks the row as free for the next double click.
            vaSpread1[10]->ClearRange(1, row, 4, row, true);
            m_openingRows[static_cast<std::size_t>(row - 1)] = {};
        }
    };

    // Opening: reveal width, method with W and H, count.
    label(fraSet[3], u"抱き巾", 3480, 300, 700);
    txtWidth = box(fraSet[3], QStringLiteral("txtWidth"), u"", 4200, 240);
    fraOpeningMethod = new QGroupBox(fraSet[3]);
    fraOpeningMethod->setObjectName(QStringLiteral("fraOpeningMethod"));
    forms::SetTwipsGeometry(*fraOpeningMethod, 120, 5280, 3375, 700);
    optInspect2[0] = option(fraOpeningMethod, indexed("optInspect2", 0), u"矩形計測", 120, 90);
    optInspect2[1] = option(fraOpeningMethod, indexed("optInspect2", 1), u"点列計測", 120, 370);
    label(fraOpeningMethod, u"W", 1560, 120, 250);
    txtRect[0] = box(fraOpeningMethod, indexed("txtRect", 0), u"2", 1800, 80, 600);
    label(fraOpeningMethod, u"H", 2460, 120, 250);
    txtRect[1] = box(fraOpeningMethod, indexed("txtRect", 1), u"2", 2700, 80, 600);
    lblNum = label(fraSet[3], u"箇所", 6870, 5805, 400);
    lblNum->setObjectName(QStringLiteral("lblNum"));
    txtNum = box(fraSet[3], QStringLiteral("txtNum"), u"1", 7320, 5760);
    for (int i = 0; i < 2; ++i) {
        connect(optInspect2[i], &QRadioButton::toggled, this,
                [this](bool) { SetOpeningMethodWidth(); });
    }
    // Roof floor: the method and the reference frame.
    auto* inspect = new QGroupBox(fraSet[4]);
    forms::SetTwipsGeometry(*inspect, 120, 5620, 2600, 480);
    optInspect[0] = option(inspect, indexed("optInspect", 0), u"矩形計測", 120, 120, 1200);
    optInspect[1] = option(inspect, indexed("optInspect", 1), u"点列計測", 1320, 120, 1200);
    fraRef[1] = new QGroupBox(forms::QText(u"計測方法"), fraSet[4]);
    fraRef[1]->setObjectName(indexed("fraRef", 1));
    forms::SetTwipsGeometry(*fraRef[1], 2880, 5520, 2800, 580);
    optRef[1] = option(fraRef[1], indexed("optRef", 1), u"参照計測", 120, 230, 1250);
    optRenge[1] = option(fraRef[1], indexed("optRenge", 1), u"範囲計測", 1400, 230, 1250);
    // Roof parapet height.
    label(fraSet[5], u"パラペット高さ", 3480, 300, 1300);
    txtHeight = box(fraSet[5], QStringLiteral("txtHeight"), u"", 4800, 240);

    // Connecting the reference button is enough: it shares a group box with the range button, so
    // choosing either one toggles it.
    connect(optRef[2], &QRadioButton::toggled, this, [this](bool) { EnableBalconyArea(); });
    connect(optRef[1], &QRadioButton::toggled, this, [this](bool) { EnableRoofInspect(); });

    cmdEnv = new QPushButton(forms::QText(u"環境設定"), this);
    cmdEnv->setObjectName(QStringLiteral("cmdEnv"));
    connect(cmdEnv, &QPushButton::clicked, this, [this] { cmdEnv_Click(); });
    const char16_t* rets[2] = {u"OK", u"キャンセル"};
    // The buttons get no position here; resizeEvent ties them to the lower edge of the form.
    for (int i = 0; i < 2; ++i) {
        cmdRet[i] = new QPushButton(forms::QText(rets[i]), this);
        cmdRet[i]->setObjectName(indexed("cmdRet", i));
        connect(cmdRet[i], &QPushButton::clicked, this, [this, i] { cmdRet_Click(i); });
    }
    SetCancelButton(cmdRet[1]);
}

// Lays the dialog out again from its size in twips. At 11700 by 7500 the OK button goes to 9030,
// 6855 and each page becomes 8805 wide and 6150 high.
void frmSynchroInspection::resizeEvent(QResizeEvent* event) {
    forms::Form::resizeEvent(event);
    const int w = width() * Twips;
    const int h = height() * Twips;
    // A minimized or very small form keeps its last layout. The largest amount taken off below is
    // 3630 from the height, so above 4000 every size stays positive.
    if (isMinimized() || w <= 4000 || h <= 4000) {
        return;
    }
    forms::SetTwipsGeometry(*cmdRet[0], w - 2670, h - 645, 1215, 435);
    forms::SetTwipsGeometry(*cmdRet[1], w - 1400, h - 645, 1215, 435);
    forms::SetTwipsGeometry(*cmdEnv, 2535, h - 645, 1215, 435);
    forms::SetTwipsGeometry(*tabSetting, 2535, 120, w - 2655, 420);
    for (QGroupBox* page : fraSet) {
        if (page != nullptr) {
            forms::SetTwipsGeometry(*page, 2655, 540, w - 2895, h - 1350);
        }
    }
    for (int i = 0; i < 10; ++i) {
        // The rest of the page below the grid is kept for other controls, and some pages need more
        // of it. On page 7 with a height of 7500, grid 9 runs from 660 to 4530 and the opening
        // list starts at 4575.
        int gh = h - 2300;
        if (i == 6) {
            gh = h - 2535;
        } else if (i == 7) {
            gh = h - 2900;
        } else if (i == 9) {
            gh = h - 3630;
        }
        forms::SetTwipsGeometry(*vaSpread1[i], 120, 660, w - 3135, gh);
    }
    forms::SetTwipsGeometry(*vaSpread1[10], 120, h - 2925, w - 3135, 1500);
    // Width and height of a page as set above; the count boxes are placed from its lower right
    // corner so that they follow it.
    const int pw = w - 2895, ph = h - 1350;
    forms::SetTwipsGeometry(*txtNum, pw - 1365, ph - 390, 855, 330);
    forms::SetTwipsGeometry(*lblNum, pw - 1815, ph - 345, 400, 300);
    for (const int i : {10, 13}) {
        forms::SetTwipsGeometry(*txtSet[i], pw - 1575, ph - 615, 855, 330);
    }
}

// The order matters: the kind is set first, then the lists are filled, the choices cleared and the
// kept values loaded last, over the zeros ResetSelections leaves in m_formData.
void frmSynchroInspection::OnLoad() {
    DeclareRules();
    // A button that is already checked sends no toggle signal, so on a repeated load the handler
    // is called directly; otherwise checking the button calls it.
    if (optMenu[0]->isChecked()) {
        optMenu_Click(0);
    } else {
        optMenu[0]->setChecked(true);
    }
    LoadPartLists();
    ResetSelections();
    LoadFormData();
    // Each load starts at the standard width but keeps the current height.
    forms::SetTwipsSize(*this, 11700, height() * Twips);
    m_settings.bRef = false;
    // The pointer is saved before it is changed; cmdRet_Click puts it back when the dialog closes.
    m_savedPointer = forms::MousePointer();
    forms::SetMousePointer(forms::vbDefault);
    pb_Ok = false;
}

void frmSynchroInspection::OnQueryUnload(bool& cancel, int unloadMode) {
    // The close box is a Cancel.
    if (unloadMode == forms::vbFormControlMenu) {
        cancel = true;
        cmdRet_Click(1);
    }
}

// Empties a finish grid and sets its columns: 1 to 5 are shown and locked, 6 holds the finish code
// and 7 the value that tells how the finish is measured. The last two are hidden because only the
// code reads them.
void frmSynchroInspection::InitFinishGrid(int index) {
    forms::SpreadGrid& grid = *vaSpread1[static_cast<std::size_t>(index)];
    grid.SetMaxCols(FinishColumns);
    grid.SetMaxRows(0);
    const char16_t* heads[5] = {u"ﾘｽﾄｺｰﾄﾞ", u"場所", u"材料", u"規格", u"単位"};
    const double widths[5] = {8, 5, 25, 25, 5};
    for (int c = 1; c <= 5; ++c) {
        grid.SetText(c, 0, heads[c - 1]);
        grid.SetColWidth(c, widths[c - 1]);
        grid.SetColLock(c, true);
    }
    grid.SetColHidden(6, true);
    grid.SetColHidden(7, true);
    // Several rows must be selectable at once, as SelectGroup marks all rows of one finish.
    grid.SetOperationMode(forms::SpreadOperationMode::MultiSelect);
    grid.ClearSelection();
}

void frmSynchroInspection::InitOpeningList() {
    forms::SpreadGrid& list = *vaSpread1[10];
    list.SetMaxCols(5);
    list.SetMaxRows(5);
    const char16_t* heads[5] = {u"Ｗ", u"Ｈ", u"個所", u"仕上", u" "};
    const double widths[5] = {7, 7, 7, 44, 5};
    for (int c = 1; c <= 5; ++c) {
        list.SetText(c, 0, heads[c - 1]);
        list.SetColWidth(c, widths[c - 1]);
    }
    // The finish in column 4 is set only by a double click in grid 9, so typing is barred there;
    // width, height and count in columns 1 to 3 stay open.
    list.SetColLock(4, true);
    for (int r = 1; r <= 5; ++r) {
        list.SetCellType(5, r, forms::SpreadCellType::Button());
        list.SetText(5, r, u"クリア");
    }
    list.ClearSelection();
}

// Fills all ten part lists from the catalogue lines starting with A, in which field 1 is the
// part's code and field 2 its name. The finish grids are emptied too, because no part is chosen
// afterwards.
void frmSynchroInspection::LoadPartLists() {
    // The flag is put back to its former value instead of false, so a caller that has already
    // silenced the handlers stays protected.
    const bool building = m_building;
    m_building = true;
    m_partCodes.clear();
    for (int i = 0; i < 10; ++i) {
        cmbPos[i]->clear();
        InitFinishGrid(i);
    }
    for (const std::u16string& line : mdlCommon::g_sCatalogRows) {
        if (!line.starts_with(u"A")) {
            continue;
        }
        const std::vector<std::u16string> f = runtime::Split(line, u"\t");
        if (f.size() < 3) {
            continue;
        }
        // The code and the names are added in the same step, so position n in each list belongs to
        // m_partCodes[n]; cmbPos_Click depends on that. A line too short to have a name adds
        // neither.
        m_partCodes.push_back(f[1]);
        for (QComboBox* list : cmbPos) {
            list->addItem(forms::QText(f[2]));
        }
    }
    for (QComboBox* list : cmbPos) {
        // Qt selects the first item added to an empty list. Taking that back makes the user choose
        // a part, and the click handlers ignore a grid until then.
        list->setCurrentIndex(-1);
    }
    InitOpeningList();
    m_building = building;
}

// Drops all chosen finishes and the opening rows. It runs after LoadPartLists in OnLoad because
// the zeros go into rows that InitOpeningList sets up.
void frmSynchroInspection::ResetSelections() {
    m_chosen = {};
    m_openingRows = {};
    m_gridLengthKind = {};
    for (int r = 1; r <= 5; ++r) {
        for (int c = 1; c <= 3; ++c) {
            vaSpread1[10]->SetText(c, r, u"0");
        }
    }
    m_formData.fill(u"0");
}

// Switches the dialog to another kind: the lists are emptied, the tabs replaced, and the first
// page shown.
void frmSynchroInspection::optMenu_Click(int index) {
    if (m_building) {
        return;
    }
    LoadPartLists();
    // Set again after LoadPartLists, which restored it to false, because replacing the tabs would
    // otherwise call tabSetting_Click for each step.
    m_building = true;
    while (tabSetting->count() > 0) {
        tabSetting->removeTab(0);
    }
    for (const Tab& tab : KindTabs()[static_cast<std::size_t>(index)]) {
        tabSetting->addTab(forms::QText(tab.caption));
    }
    tabSetting->setCurrentIndex(0);
    m_building = false;
    // The tab handler was silenced, so the first page has to be shown here. Kind 4, the balcony,
    // starts with page 6.
    ShowPage(KindTabs()[static_cast<std::size_t>(index)].front().page);
    fraMsg[0]->setVisible(index == synchro::Balcony);
    fraMsg[1]->setVisible(index == synchro::Opening);
    fraRef[0]->setVisible(index == synchro::HandrailWall);
    fraRef[1]->setVisible(index == synchro::Roof);
    fraRef[2]->setVisible(index == synchro::Balcony);
}

// Shows one page of the stack and hides the others; the number must belong to a page that was
// created, or none is visible.
void frmSynchroInspection::ShowPage(int page) {
    for (std::size_t p = 0; p < fraSet.size(); ++p) {
        if (fraSet[p] != nullptr) {
            fraSet[p]->setVisible(static_cast<int>(p) == page);
        }
    }
}

// Follows a tab the user picked. The tab alone does not identify the page, since tab 1 is page 11
// for a column but page 5 for a roof, so the kind is read from the radio buttons first.
void frmSynchroInspection::tabSetting_Click() {
    int kind = 0;
    for (int k = 0; k < 6; ++k) {
        if (optMenu[k]->isChecked()) {
            kind = k;
        }
    }
    // The opening kind has a single tab, and optMenu_Click has already set up its page.
    if (kind == synchro::Opening) {
        return;
    }
    const auto& tabs = KindTabs()[static_cast<std::size_t>(kind)];
    const int index = std::max(0, tabSetting->currentIndex());
    if (index >= static_cast<int>(tabs.size())) {
        return;
    }
    ShowPage(tabs[static_cast<std::size_t>(index)].page);
    fraMsg[0]->setVisible(kind == synchro::Balcony);
    fraMsg[1]->setVisible(false);
    // The frame for reference or range belongs to the first tab of its kind, where the measuring
    // is set up, and is hidden on the finish tabs.
    fraRef[0]->setVisible(kind == synchro::HandrailWall && index == 0);
    fraRef[1]->setVisible(kind == synchro::Roof && index == 0);
    fraRef[2]->setVisible(kind == synchro::Balcony && index == 0);
}

// Shows the finishes of the chosen part. The catalogue lines starting with B that name the part
// are gathered first, then written to the grid with adjacent lines of the same finish joined into
// a group.
void frmSynchroInspection::cmbPos_Click(int index) {
    const int position = cmbPos[index]->currentIndex();
    if (position < 0 || position >= static_cast<int>(m_partCodes.size())) {
        return;
    }
    const std::u16string part = m_partCodes[static_cast<std::size_t>(position)];
    // Kept for GroupRow, because the grid has no column with the part code alone.
    m_gridPart[index] = part;
    std::vector<int>& groups = m_groups[index];
    groups.clear();
    InitFinishGrid(index);
    forms::SpreadGrid& grid = *vaSpread1[index];
    std::vector<std::vector<std::u16string>> rows;
    bool shortLine = false;
    for (const std::u16string& line : mdlCommon::g_sCatalogRows) {
        if (!line.starts_with(u"B")) {
            continue;
        }
        std::vector<std::u16string> f = runtime::Split(line, u"\t");
        // Field 1 is the part the finish belongs to. The length is tested first so that a line
        // without that field is not read past its end.
        if (f.size() < 2 || f[1] != part) {
            continue;
        }
        if (f.size() < 8) {
            // A row without all its fields cannot be measured: it is left out, and said so.
            shortLine = true;
            continue;
        }
        rows.push_back(std::move(f));
    }
    // Drawing is held back while the rows are filled and switched on again once they are complete.
    grid.SetReDraw(false);
    grid.SetMaxRows(static_cast<int>(rows.size()));
    std::u16string previous;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const auto& f = rows[r];
        const int row = static_cast<int>(r) + 1;
        const std::u16string key = f[1] + f[2];
        // A new part and finish code starts a group: its first row is noted, gets a line above it
        // and alone shows the code. Codes X, X, Y in rows 1 to 3 give the starts 1 and 3. Only
        // adjacent rows are joined; a code that returns later opens a new group.
        if (r == 0 || key != previous) {
            groups.push_back(row);
            grid.SetBorder(1, row, 5, row, forms::SpreadBorderTop, true);
            grid.SetText(1, row, key);
        }
        previous = key;
        // Catalogue fields in the order of grid columns 2 to 7: place, material, standard and unit
        // come from fields 3 to 6, the hidden finish code from field 2 and the hidden measuring
        // value from field 7.
        const int fields[6] = {3, 4, 5, 6, 2, 7};
        for (int c = 0; c < 6; ++c) {
            grid.SetText(c + 2, row, f[static_cast<std::size_t>(fields[c])]);
        }
    }
    grid.SetReDraw(true);
    // Whether the finish measures lengths on an elevation drawing is taken over only when OK
    // confirms the choice.
    m_gridLengthKind[index] = !rows.empty() && runtime::IsNumeric(rows[0][7]) &&
                              runtime::CDbl(rows[0][7]).ValueOr(0.0) == 2.0;
    // Reported once after the grid is filled, however many lines were left out.
    if (shortLine) {
        forms::MsgBox(u"仕上げ表に項目の足りない行があります。その行は表示しません。",
                      forms::vbOKOnly, u"check");
    }
}

// Finds the group a row lies in. The starts are in rising order, so the last one not beyond the
// row wins: with starts 1, 3 and 6, row 4 gives group 1. An empty grid gives -1.
int frmSynchroInspection::GroupOf(int index, int row) const {
    const std::vector<int>& groups = m_groups[index];
    int found = -1;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        if (groups[g] <= row) {
            found = static_cast<int>(g);
        }
    }
    return found;
}

// Marks every row of a finish. A group ends just before the next one starts, and the last group
// ends with the grid: with starts 1, 3 and 6 in 8 rows, group 1 is rows 3 to 5 and group 2 rows 6
// to 8. The group number must come from GroupOf, as it is not tested here.
void frmSynchroInspection::SelectGroup(int index, int group) {
    forms::SpreadGrid& grid = *vaSpread1[index];
    const std::vector<int>& groups = m_groups[index];
    const int first = groups[static_cast<std::size_t>(group)];
    const int last = static_cast<std::size_t>(group) + 1 < groups.size()
                         ? groups[static_cast<std::size_t>(group) + 1] - 1
                         : grid.MaxRows();
    grid.ClearSelection();
    for (int r = first; r <= last; ++r) {
        grid.SetRowSelected(r, true);
    }
}

synchro::SynchroMember frmSynchroInspection::GroupRow(int index, int group) const {
    const forms::SpreadGrid& grid = *vaSpread1[index];
    // The finish is taken from the first row of its group, whichever of its rows was clicked.
    const int row = m_groups[index][static_cast<std::size_t>(group)];
    synchro::SynchroMember m;
    m.sPartsCode = m_gridPart[index];
    m.sPlace = grid.GetText(2, row);
    m.sMaterial = grid.GetText(3, row);
    m.sStanderd = grid.GetText(4, row);
    m.sUnit = grid.GetText(5, row);
    m.sFinishCode = grid.GetText(6, row);
    return m;
}

void frmSynchroInspection::vaSpread1_Click(int index, int /*col*/, int row) {
    forms::SpreadGrid& grid = *vaSpread1[index];
    const int group = row >= 1 ? GroupOf(index, row) : -1;
    // A click on the heading, or in a grid without a chosen part, selects nothing. Without a part,
    // m_groups may still hold the starts of the last one, so the list has to be asked as well.
    if (cmbPos[index]->currentIndex() < 0 || row < 1 || group < 0) {
        grid.ClearSelection();
        return;
    }
    SelectGroup(index, group);
    // In grids 0 to 8 a click is the choice. In grid 9 it only marks the rows, and the double
    // click puts the finish into the opening list.
    if (index <= 8) {
        m_chosen[index] = GroupRow(index, group);
    }
}

// Puts the finish of the clicked row into the first free row of the opening list.
void frmSynchroInspection::vaSpread1_DblClick(int index, int /*col*/, int row) {
    forms::SpreadGrid& grid = *vaSpread1[index];
    const int group = row >= 1 ? GroupOf(index, row) : -1;
    if (cmbPos[index]->currentIndex() < 0 || row < 1 || group < 0) {
        grid.ClearSelection();
        return;
    }
    forms::SpreadGrid& list = *vaSpread1[10];
    int n = 0;
    // A row is free while its finish text in column 4 is empty. The loop stops at the first such
    // row, so a row cleared in the middle is filled again before later ones.
    for (int r = 1; r <= 5 && n == 0; ++r) {
        if (list.GetText(4, r).empty()) {
            n = r;
        }
    }
    // With all five rows taken there is only a beep, and the list and the selection stay as they
    // were.
    if (n == 0) {
        forms::Beep();
        return;
    }
    SelectGroup(index, group);
    // Grid rows count from 1 and the stored rows from 0, so list row 3 is entry 2. The count is
    // set to 1, while width and height are left for the user to type.
    m_openingRows[static_cast<std::size_t>(n - 1)] = GroupRow(index, group);
    list.SetText(3, n, u"1");
    list.SetText(4, n, m_openingRows[static_cast<std::size_t>(n - 1)].sMaterial);
}

void frmSynchroInspection::SetOpeningMethodWidth() {
    // W and H are needed only for a rectangle. Their captions begin at 1560 inside the frame, so
    // at a width of 1455 they and their boxes are cut off from view.
    const int w = optInspect2[0]->isChecked() ? 3375 : 1455;
    const QRect g = fraOpeningMethod->geometry();
    forms::SetTwipsGeometry(*fraOpeningMethod, g.x() * Twips, g.y() * Twips, w, g.height() * Twips);
}

void frmSynchroInspection::EnableBalconyArea() {
    // Rectangle or point row is a question only when a range is measured; with a reference both
    // buttons are greyed and keep their setting.
    const bool range = !optRef[2]->isChecked();
    optArea2[0]->setEnabled(range);
    optArea2[1]->setEnabled(range);
}

void frmSynchroInspection::EnableRoofInspect() {
    const bool range = !optRef[1]->isChecked();
    optInspect[0]->setEnabled(range);
    optInspect[1]->setEnabled(range);
}

void frmSynchroInspection::cmdEnv_Click() {
    frmCmdEnvSet env;
    env.Load();
    env.setData(false);
    env.ShowModal();
    env.Unload();
}

// Collects the state of the whole dialog as it stands, numbers still as typed text. Judging them
// is left to CheckInput, so boxes of kinds not being measured are passed on as well.
synchro::SynchroInputs frmSynchroInspection::Inputs() const {
    synchro::SynchroInputs in;
    for (int k = 0; k < 6; ++k) {
        if (optMenu[k]->isChecked()) {
            in.Kind = static_cast<std::int16_t>(k);
        }
    }
    for (std::size_t i = 0; i < txtSet.size(); ++i) {
        // Each entry is read without a null test, so a box added to txtSet must also be created in
        // BuildPages.
        in.txtSet[i] = Text(txtSet[i]);
    }
    in.txtWidth = Text(txtWidth);
    in.txtNum = Text(txtNum);
    in.txtRect = {Text(txtRect[0]), Text(txtRect[1])};
    in.txtHeight = Text(txtHeight);
    // Of each pair only the first button is read; false stands for the second one, the point row.
    in.OpeningRect = optInspect2[0]->isChecked();
    in.HandrailRect = optArea[0]->isChecked();
    in.BalconyRect = optArea2[0]->isChecked();
    in.RoofRect = optInspect[0]->isChecked();
    in.HandrailRef = optRef[0]->isChecked();
    in.RoofRef = optRef[1]->isChecked();
    in.BalconyRef = optRef[2]->isChecked();
    in.Grids = m_chosen;
    in.OpeningRows = m_openingRows;
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 3; ++c) {
            // The list counts rows and columns from 1 and the inputs from 0, so entry [0][2] is
            // the count in row 1, column 3.
            in.OpeningCells[r][c] = vaSpread1[10]->GetText(c + 1, r + 1);
        }
    }
    in.LengthTermDecimals = mdlCommon::GetDecimals(DrawingSettingsArea::LengthTermDecimals);
    return in;
}

// OK checks the inputs, shows all messages, and closes the dialog only when the check has passed.
// Cancel skips all of this and neither saves values nor raises g_bElevationLength.
void frmSynchroInspection::cmdRet_Click(int index) {
    if (index == 1) {
        pb_Ok = false;
    } else {
        DeclareRules();
        std::vector<std::u16string> messages;
        std::vector<std::string> zeroed;
        // The checked values go into m_settings, which GetData hands to the caller.
        const bool passed = synchro::CheckInput(Inputs(), m_settings, messages, &zeroed);
        for (const std::u16string& m : messages) {
            forms::MsgBox(m, forms::vbOKOnly);
        }
        // A W or H that is no factor shows the 0 its message speaks of; the next OK takes it.
        for (const std::string& box : zeroed) {
            // The check names the boxes by object name, so the names given in BuildPages have to
            // match; a name that is not found is passed over.
            if (auto* e = findChild<QLineEdit*>(QString::fromStdString(box))) {
                e->setText(QStringLiteral("0"));
            }
        }
        pb_Ok = passed;
        // Returning before EndShow keeps the dialog open with the input for correction.
        if (!passed) {
            return;
        }
        // Values are kept for the next use only from an input that passed the check.
        SaveFormData();
        if (m_mode == 1) {
            for (std::size_t i = 0; i < m_gridLengthKind.size(); ++i) {
                // Looking at a length finish is not enough: the grid's part must be of that sort
                // and a finish must have been chosen in the grid.
                if (m_gridLengthKind[i] && m_chosen[i].Chosen()) {
                    g_bElevationLength = true;
                }
            }
        }
    }
    // Reached by Cancel and by a passed OK, so the caller's pointer comes back on both ways out.
    forms::SetMousePointer(m_savedPointer);
    EndShow(index == 0 ? ResultOK : ResultCancel);
}

// Limits the kinds to those of the calling mode: 0 allows openings, handrail walls, balconies and
// roofs, 1 allows columns, beams and openings. It belongs after the load, since OnLoad goes back
// to kind 0. Another mode only beeps and leaves the kinds alone.
bool frmSynchroInspection::setData(std::int16_t nMode) {
    m_mode = nMode;
    if (nMode == 0) {
        optMenu[0]->setEnabled(false);
        optMenu[1]->setEnabled(false);
        for (int k = 2; k < 6; ++k) {
            optMenu[k]->setEnabled(true);
        }
        optMenu[2]->setChecked(true);
        // Mode 0 ends on the roof kind: this check replaces the opening kind checked just before,
        // and each of the two runs optMenu_Click if it changes the choice.
        optMenu[5]->setChecked(true);
    } else if (nMode == 1) {
        optMenu[0]->setChecked(true);
        for (int k = 0; k < 6; ++k) {
            optMenu[k]->setEnabled(k <= 2);
        }
    } else {
        forms::Beep();
    }
    return true;
}

// Copies the settings whether or not OK was pressed; pb_Ok tells if they come from a passed check.
bool frmSynchroInspection::GetData(synchro::SynchroSettings& settings) const {
    settings = m_settings;
    return true;
}

std::u16string frmSynchroInspection::FormDataPath() {
    std::u16string folder = ProgramFolder().u16string();
    // The separator is added only when the folder does not already end in one, as a root folder
    // does.
    if (!folder.ends_with(u"/") && !folder.ends_with(u"\\")) {
        folder += u"/";
    }
    return folder + u"FormData.ini";
}

namespace {

// Makes sure the file is there, creating it empty when missing and leaving an existing one
// untouched. The error code form of the test keeps a path that cannot be examined from throwing.
std::filesystem::path EnsureFile(const std::u16string& path) {
    const std::filesystem::path p(path);
    std::error_code ec;
    if (!std::filesystem::exists(p, ec)) {
        std::ofstream create(p, std::ios::binary);
    }
    return p;
}

} // namespace

// Reads keys 0 to 18 into m_formData and the controls. The box table gives the control of each
// number key and must stay the same as the one in SaveFormData, or values would return to other
// boxes.
void frmSynchroInspection::LoadFormData() {
    const std::u16string path = FormDataPath();
    EnsureFile(path);
    QLineEdit* boxes[19] = {txtSet[0],  txtSet[1], txtSet[2],  txtSet[5], txtSet[6],
                            txtSet[7],  txtWidth,  nullptr,    txtSet[8], txtSet[9],
                            txtSet[11], nullptr,   txtSet[12], nullptr,   txtHeight,
                            nullptr,    nullptr,   nullptr,    nullptr};
    std::array<QRadioButton*, 2> options[4] = {optInspect2, optArea, optArea2, optInspect};
    const int refKind[3] = {0, 2, 1}; // keys 16, 17, 18: handrail, balcony, roof
    for (int key = 0; key < 19; ++key) {
        m_formData[key].clear();
        const std::u16string value = mdlGeneral::GetIniString(path, Section, runtime::CStr(key));
        if (!IsOptionKey(key)) {
            // A text that is not a number is replaced by the key's default, so an unreadable key 8
            // puts 1000 into the handrail wall height.
            m_formData[key] = runtime::IsNumeric(value) ? value : std::u16string(Defaults[key]);
            boxes[key]->setText(forms::QText(m_formData[key]));
            continue;
        }
        m_formData[key] = value;
        const std::u16string upper = runtime::UCase(value);
        if (key < 16) {
            // Picks the pair for the key in the order of the options table: 7 opening, 11 handrail
            // wall, 13 balcony, 15 roof.
            const int o = key == 7 ? 0 : key == 11 ? 1 : key == 13 ? 2 : 3;
            // Only the word false, in upper or lower case, chooses the point row. A missing or
            // different value falls to the rectangle.
            options[o][upper == u"FALSE" ? 1 : 0]->setChecked(true);
        } else {
            const int k = refKind[key - 16];
            // Here the default is the other way round: only true chooses the reference, and
            // everything else means range. Both buttons are set, so one of them is checked even on
            // the first load.
            const bool ref = upper == u"TRUE";
            optRef[k]->setChecked(ref);
            optRenge[k]->setChecked(!ref);
        }
    }
    // A button already in the loaded state sends no toggle signal, so the parts that depend on the
    // choices are brought into line here.
    SetOpeningMethodWidth();
    EnableBalconyArea();
    EnableRoofInspect();
}

// Writes all 19 keys back, those of the kinds not measured included, using the same key order as
// LoadFormData.
void frmSynchroInspection::SaveFormData() {
    const std::u16string path = FormDataPath();
    EnsureFile(path);
    QLineEdit* boxes[19] = {txtSet[0],  txtSet[1], txtSet[2],  txtSet[5], txtSet[6],
                            txtSet[7],  txtWidth,  nullptr,    txtSet[8], txtSet[9],
                            txtSet[11], nullptr,   txtSet[12], nullptr,   txtHeight,
                            nullptr,    nullptr,   nullptr,    nullptr};
    const QRadioButton* firsts[4] = {optInspect2[0], optArea[0], optArea2[0], optInspect[0]};
    const int refKind[3] = {0, 2, 1};
    for (int key = 0; key < 19; ++key) {
        if (!IsOptionKey(key)) {
            // Kept for the next use only when its rule takes it: a box of a kind not measured
            // may hold anything, and keeps the value loaded from the file.
            const std::u16string text = Text(boxes[key]);
            if (m_rules->ReadNumber(boxes[key]->objectName(), text).Ok()) {
                m_formData[key] = text;
            }
        } else if (key < 16) {
            // The same pairing of key and buttons as when loading, here over the first button of
            // each pair: checked is written as true, the point row as false.
            const int o = key == 7 ? 0 : key == 11 ? 1 : key == 13 ? 2 : 3;
            m_formData[key] = firsts[o]->isChecked() ? u"true" : u"false";
        } else {
            m_formData[key] = optRef[refKind[key - 16]]->isChecked() ? u"true" : u"false";
        }
        // Each key is written even when its box was refused; the value then is the one m_formData
        // already held.
        mdlGeneral::WriteIniString(path, Section, runtime::CStr(key), m_formData[key]);
    }
}
