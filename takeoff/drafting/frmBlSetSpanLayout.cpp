// The span editor's window: its panels, the preview with its boxes and lines placed for any
// number of lines, the scroll bars that move the preview, and the tab order.
#include "drafting/frmBlSetSpan.h"

#include "framework/FieldRules.h"

#include "document/mdlDevelopToolsPick.h"

#include "framework/frmCADView.h"
#include "framework/mdlCmdManager.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>

namespace {

// Pixels of the designed layout.
constexpr int kMenuWidth = 129;   // the side panel, 1935 twips
constexpr int kHscrHeight = 49;   // the bottom panel, 735 twips
constexpr int kBarThickness = 20; // 300 twips
// At 15 twips to the pixel, 200 twips are 13.3, cut to 13.
constexpr int kShrink = 13;       // the editor is 200 twips smaller than the view each way
// At the smallest size the side panel is 440 - 49 = 391 pixels high, and its lowest button ends at
// (4920 + 375) / 15 = 353, so all buttons stay reachable.
constexpr int kMinWidth = 640;
constexpr int kMinHeight = 440;

// Templates inside the preview.
constexpr int kXNameLeft = 120;
constexpr int kXNameTop = 3344;
constexpr int kXSpanLeft = 160;
constexpr int kXSpanTop = 3368;
constexpr int kYNameLeft = 64;
constexpr int kYNameTop = 3312;
constexpr int kYSpanLeft = 8;
constexpr int kYSpanTop = 3296;
// The middle of the first X name box: 120 + 49 / 2 gives 144. Lines and boxes advance by the same
// step, so moving one constant alone puts every line off its box.
constexpr int kXLineX = 144;
constexpr int kYLineY = 3320;
constexpr int kYLineLeft = 112;

// Room kept around the schematic when it is scrolled to an end: the last X name box ends this
// far from the side panel, the top Y name box stands this far below the window's top edge and
// the X span boxes end this far above the bottom panel.
constexpr int kRightMargin = 10;
constexpr int kTopMargin = 20;
constexpr int kBottomMargin = 10;
// 3368 + 18 = 3386, the lower edge of the X span boxes, which are the lowest boxes in the preview.
constexpr int kContentBottom = kXSpanTop + frmBlSetSpan::kBoxHeight;
constexpr int kScrollStep = 20;

// Red sits in the lowest byte, the reverse of Qt's own packed order: 0x0000FF is pure red here.
QColor ColorOf(std::uint32_t colorRef) {
    return QColor(static_cast<int>(colorRef & 0xFF), static_cast<int>((colorRef >> 8) & 0xFF),
                  static_cast<int>((colorRef >> 16) & 0xFF));
}

// Lines that stand out from the preview's background.
QColor LineColorOn(const QColor& background) {
    return background.lightness() < 128 ? QColor(Qt::white) : QColor(Qt::black);
}

QPushButton* PanelButton(QWidget* parent, const char* name, const char16_t* caption, int left,
                         int top, int width) {
    auto* button = new QPushButton(QString::fromStdU16String(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    // In a QDialog, Enter presses an auto-default button. Here Enter belongs to the preview boxes,
    // where BoxEnter handles it.
    button->setAutoDefault(false);
    forms::SetTwipsGeometry(*button, left, top, width, 375);
    return button;
}

QLabel* PanelLabel(QWidget* parent, const QString& name, const QString& caption, int left, int top,
                   int width, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setAlignment(align);
    forms::SetTwipsGeometry(*label, left, top, width, 255);
    return label;
}

// The font is set in pixels, not points, because the box is a fixed 49 x 18 pixels whatever the
// screen's resolution.
void SetBoxStyle(BlTextBox& box) {
    QFont font = box.font();
    font.setPixelSize(11);
    box.setFont(font);
    box.setTextMargins(0, 0, 0, 0);
    box.setAlignment(Qt::AlignCenter);
    box.resize(frmBlSetSpan::kBoxWidth, frmBlSetSpan::kBoxHeight);
}

} // namespace

frmBlSetSpan::frmBlSetSpan(QWidget* parent) : BlDialog(parent) {
    setObjectName(QStringLiteral("frmBlSetSpan"));
    setWindowTitle(QString::fromStdU16String(u"通り芯新規作成"));

    pctInf = new QWidget(this);
    pctInf->setObjectName(QStringLiteral("pctInf"));
    pctInf->setGeometry(0, 0, kPreviewWidth, kPreviewHeight);
    // A plain child widget paints its palette's Window colour only with this set; the background
    // chosen in OnLoad depends on it.
    pctInf->setAutoFillBackground(true);

    picMenu = new QWidget(this);
    picMenu->setObjectName(QStringLiteral("picMenu"));
    picMenu->setAutoFillBackground(true);
    // A child of the side panel, so it lies along the panel's left edge and its geometry is in
    // panel coordinates. The group boxes start at 435 twips, 29 pixels, and so clear its 20.
    VScrBar = new QScrollBar(Qt::Vertical, picMenu);
    VScrBar->setObjectName(QStringLiteral("VScrBar"));

    frmInf = new QGroupBox(QString::fromStdU16String(u"基本情報"), picMenu);
    frmInf->setObjectName(QStringLiteral("frmInf"));
    forms::SetTwipsGeometry(*frmInf, 435, 120, 1335, 1935);
    for (int axis = 0; axis < 2; ++axis) {
        const int top = axis == 0 ? 360 : 840;
        PanelLabel(frmInf, forms::IndexedName(QStringLiteral("Label1"), axis),
                   QString::fromStdU16String(axis == 0 ? u"X芯 ：" : u"Y芯 ："), 120, top, 540);
        lblNum[static_cast<std::size_t>(axis)] =
            PanelLabel(frmInf, forms::IndexedName(QStringLiteral("lblNum"), axis), QString(), 600,
                       top, 390, Qt::AlignRight | Qt::AlignVCenter);
        PanelLabel(frmInf, forms::IndexedName(QStringLiteral("lblUnit"), axis),
                   QString::fromStdU16String(u"本"), 1020, top, 240);
        lblName[static_cast<std::size_t>(axis)] =
            PanelLabel(frmInf, forms::IndexedName(QStringLiteral("lblName"), axis), QString(), 600,
                       top + 240, 660);
    }
    cmdResetNum = PanelButton(frmInf, "cmdResetNum", u"再設定", 180, 1440, 975);

    frmEdit = new QGroupBox(QString::fromStdU16String(u"通り芯 調整"), picMenu);
    frmEdit->setObjectName(QStringLiteral("frmEdit"));
    forms::SetTwipsGeometry(*frmEdit, 435, 2280, 1335, 1695);
    CmdNameChange = PanelButton(frmEdit, "CmdNameChange", u"名称変更", 180, 240, 975);
    cmdAdd = PanelButton(frmEdit, "cmdAdd", u"芯 追加", 180, 720, 975);
    cmdDel = PanelButton(frmEdit, "cmdDel", u"芯 削除", 180, 1200, 975);
    cmdOK = PanelButton(picMenu, "cmdOK", u"確定", 435, 4440, 1335);
    cmdCancel = PanelButton(picMenu, "cmdCancel", u"取消", 435, 4920, 1335);
    SetCancelButton(cmdCancel);

    picHscr = new QWidget(this);
    picHscr->setObjectName(QStringLiteral("picHscr"));
    picHscr->setAutoFillBackground(true);
    HScrBar = new QScrollBar(Qt::Horizontal, picHscr);
    HScrBar->setObjectName(QStringLiteral("HScrBar"));

    connect(cmdOK, &QPushButton::clicked, this, [this]() { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this]() { Abandon(); });
    connect(cmdAdd, &QPushButton::clicked, this, [this]() { cmdAdd_Click(); });
    connect(cmdDel, &QPushButton::clicked, this, [this]() { cmdDel_Click(); });
    connect(CmdNameChange, &QPushButton::clicked, this, [this]() { CmdNameChange_Click(); });
    connect(cmdResetNum, &QPushButton::clicked, this, [this]() { cmdResetNum_Click(); });
    connect(HScrBar, &QScrollBar::valueChanged, this, [this]() { HScrollMove(); });
    connect(VScrBar, &QScrollBar::valueChanged, this, [this]() { VScrollMove(); });

    // The designed templates: element 0 of every array.
    const auto placeTemplate = [this](std::vector<BlTextBox*>& boxes, const char* array, int left,
                                      int top) {
        auto* box = new BlTextBox(pctInf);
        box->setObjectName(forms::IndexedName(QString::fromLatin1(array), 0));
        SetBoxStyle(*box);
        box->move(left, top);
        boxes.push_back(box);
    };
    placeTemplate(txtXName, "txtXName", kXNameLeft, kXNameTop);
    placeTemplate(txtXSpan, "txtXSpan", kXSpanLeft, kXSpanTop);
    placeTemplate(txtYName, "txtYName", kYNameLeft, kYNameTop);
    placeTemplate(txtYSpan, "txtYSpan", kYSpanLeft, kYSpanTop);
    // Every box of an array is read by the rule of its template (element 0), which is the box
    // of the first span or line of the axis: a span is a whole number above 0, a name one line
    // of characters the code page holds (checked at OK).
    (new FieldRules(this))
        ->Text(txtXName[0]->objectName(), FieldText::Rule::Any().OneLine().Named(u"通り芯名称"))
        .Text(txtYName[0]->objectName(), FieldText::Rule::Any().OneLine().Named(u"通り芯名称"))
        .Number(txtXSpan[0]->objectName(), FieldNumber::Rule::Long().GreaterThanZero())
        .Number(txtYSpan[0]->objectName(), FieldNumber::Rule::Long().GreaterThanZero());
    // The templates are wired here exactly as Box wires the boxes it makes later; a new connection
    // has to go into both places.
    for (Axis axis : {XAxis(), YAxis()}) {
        for (bool span : {false, true}) {
            BlTextBox* box = (span ? *axis.Spans : *axis.Names)[0];
            connect(box, &QLineEdit::textChanged, this, [this]() { CheckInputValue(); });
            connect(box, &QLineEdit::editingFinished, this, [this]() { CheckInputValue(); });
            const bool isX = axis.Names == &txtXName;
            connect(box, &BlTextBox::enterPressed, this,
                    [this, isX, span]() { BoxEnter(isX ? XAxis() : YAxis(), span, 0); });
            box->installEventFilter(this);
        }
    }
    // The template lines lie under lines 1 and stay hidden: the lines made for the grid show.
    XLine.push_back(MakeLine("XLine", 0));
    XLine[0]->setGeometry(kXLineX, 3288, 1, kXNameTop - 3288);
    XLine[0]->hide();
    YLine.push_back(MakeLine("YLine", 0));
    YLine[0]->setGeometry(kYLineLeft, kYLineY, 168 - kYLineLeft, 1);
    YLine[0]->hide();

    QPalette palette = pctInf->palette();
    palette.setColor(QPalette::Window, Qt::black);
    pctInf->setPalette(palette);
    // The preview is far larger than the window and slides beneath the two panels, so they have to
    // be stacked above it.
    picMenu->raise();
    picHscr->raise();
    // SetFormSize takes kShrink off again, which makes the editor 800 x 600.
    SetFormSize(QSize(800, 600) + QSize(kShrink, kShrink));
}

// Prepares each showing: the count dialog is armed again and OK stays off until CheckInputValue
// has seen the boxes. Without a view form the size falls back to 800 x 600.
void frmBlSetSpan::OnLoad() {
    m_firstActivation = true;
    cmdOK->setEnabled(false);
    QSize viewOuter(800 + kShrink, 600 + kShrink);
    if (frmCADView* view = mdlCmdManager::State().ViewForm) {
        viewOuter = view->frameGeometry().size();
    }
    SetFormSize(viewOuter);
    const QColor background = ColorOf(mdlDevelopTools::GetBackColorRgb());
    QPalette palette = pctInf->palette();
    palette.setColor(QPalette::Window, background);
    // Set before any grid line is made, because MakeLine takes its colour from this palette. Lines
    // that already exist are recoloured in the loop below.
    pctInf->setPalette(palette);
    const QColor lineColor = LineColorOn(background);
    for (std::vector<QWidget*>* lines : {&XLine, &YLine}) {
        for (QWidget* line : *lines) {
            QPalette linePalette = line->palette();
            linePalette.setColor(QPalette::Window, lineColor);
            line->setPalette(linePalette);
        }
    }
}

// A line is a widget one pixel thick, filled with its background colour. The caller gives it its
// geometry, shows it and enters it in the array; the preview is its parent, and RemoveLines
// deletes it.
QWidget* frmBlSetSpan::MakeLine(const char* array, int index) {
    auto* line = new QWidget(pctInf);
    line->setObjectName(forms::IndexedName(QString::fromLatin1(array), index));
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, LineColorOn(pctInf->palette().color(QPalette::Window)));
    line->setPalette(palette);
    return line;
}

// The window is sized first, since Viewport and the scroll ranges are worked out from its current
// width and height. A view of 1200 x 900 gives an editor of 1187 x 887 and a viewport of 1058 x
// 838.
void frmBlSetSpan::SetFormSize(QSize viewOuter) {
    const int width = std::max(kMinWidth, viewOuter.width() - kShrink);
    const int height = std::max(kMinHeight, viewOuter.height() - kShrink);
    setFixedSize(width, height);
    picMenu->setGeometry(width - kMenuWidth, 0, kMenuWidth, height - kHscrHeight);
    picHscr->setGeometry(0, height - kHscrHeight, width, kHscrHeight);
    HScrBar->setGeometry(0, 0, width - kMenuWidth, kBarThickness);
    VScrBar->setGeometry(0, 0, kBarThickness, height - kHscrHeight);
    pctInf->move(-HScrBar->value(), -VScrBar->value());
    SetScrollVisible();
}

QSize frmBlSetSpan::Viewport() const {
    return QSize(width() - kMenuWidth, height() - kHscrHeight);
}

// Box 3 of the X names stands at 120 + 3 * 59 = 297 from the left. The Y step is negative, so box
// 3 of the Y names stands at 3312 - 3 * 32 = 3216, above the first. The box must already be in its
// array.
void frmBlSetSpan::PlaceBox(const Axis& axis, bool span, int index) {
    BlTextBox* box = (span ? *axis.Spans : *axis.Names)[static_cast<std::size_t>(index)];
    if (axis.Names == &txtXName) {
        box->move((span ? kXSpanLeft : kXNameLeft) + kXStep * index, span ? kXSpanTop : kXNameTop);
    } else {
        box->move(span ? kYSpanLeft : kYNameLeft, (span ? kYSpanTop : kYNameTop) + kYStep * index);
    }
}

// Makes every box up to `index`, not just that one, so an array has no gaps: asked for 5 with 3
// boxes present, it makes 3, 4 and 5. The pointer returned is good until RemoveBoxes deletes the
// box.
BlTextBox* frmBlSetSpan::Box(const Axis& axis, bool span, int index) {
    std::vector<BlTextBox*>& boxes = span ? *axis.Spans : *axis.Names;
    while (static_cast<int>(boxes.size()) <= index) {
        const int k = static_cast<int>(boxes.size());
        auto* box = new BlTextBox(pctInf);
        box->setObjectName(
            forms::IndexedName(QString::fromLatin1(span ? axis.SpanArray : axis.NameArray), k));
        SetBoxStyle(*box);
        const bool isX = axis.Names == &txtXName;
        connect(box, &QLineEdit::textChanged, this, [this]() { CheckInputValue(); });
        connect(box, &QLineEdit::editingFinished, this, [this]() { CheckInputValue(); });
        // `k` is captured by value, so each box reports its own place to BoxEnter.
        connect(box, &BlTextBox::enterPressed, this,
                [this, isX, span, k]() { BoxEnter(isX ? XAxis() : YAxis(), span, k); });
        box->installEventFilter(this);
        // Entered before it is placed, because PlaceBox looks the box up in the array.
        boxes.push_back(box);
        PlaceBox(axis, span, k);
        // A child added to a window already on the screen stays hidden until it is shown.
        box->show();
    }
    return boxes[static_cast<std::size_t>(index)];
}

// `from` is the number of boxes to keep, but never fewer than the template. The boxes are deleted
// at once, so this must not run from a signal of a box that it removes. Deleting a widget also
// takes it off its parent, so the preview won't delete it a second time.
void frmBlSetSpan::RemoveBoxes(const Axis& axis, bool span, int from) {
    std::vector<BlTextBox*>& boxes = span ? *axis.Spans : *axis.Names;
    const std::size_t keep = static_cast<std::size_t>(std::max(from, 1));
    while (boxes.size() > keep) {
        delete boxes.back();
        boxes.pop_back();
    }
}

// Element 0, the hidden template line, stays in each array.
void frmBlSetSpan::RemoveLines() {
    for (std::vector<QWidget*>* lines : {&XLine, &YLine}) {
        while (lines->size() > 1) {
            delete lines->back();
            lines->pop_back();
        }
    }
}

// Template 0 serves as the first box, so 4 lines need span boxes 1 and 2 and name boxes 1 to 3
// besides it.
void frmBlSetSpan::LoadInputBoxes() {
    for (Axis axis : {XAxis(), YAxis()}) {
        for (int i = 1; i <= *axis.Count - 2; ++i) {
            Box(axis, true, i)->show();
        }
        for (int i = 1; i <= *axis.Count - 1; ++i) {
            Box(axis, false, i)->show();
        }
    }
}

int frmBlSetSpan::LastXNameLeft() const {
    // An axis without lines counts as one line at the template's place. With 99 lines the last box
    // starts at 120 + 98 * 59 = 5902 and ends at 5951, within the preview's width of 6158.
    return kXNameLeft + kXStep * std::max(0, m_nXCnt - 1);
}

int frmBlSetSpan::LastYNameTop() const {
    // With 99 lines this is 3312 - 98 * 32 = 176, still below the preview's upper edge.
    return kYNameTop + kYStep * std::max(0, m_nYCnt - 1);
}

// Rebuilds all lines, since the length of the lines of one axis depends on the count of the other.
// Element k is line k counted from 1 and belongs to name box k - 1. With 3 X and 2 Y lines, `top`
// is 3280 and the X lines are 64 high; `right` is 287 and the Y lines are 175 wide.
void frmBlSetSpan::LoadGridLines() {
    RemoveLines();
    const int top = LastYNameTop();
    for (int k = 1; k <= m_nXCnt; ++k) {
        QWidget* line = MakeLine("XLine", k);
        line->setGeometry(kXLineX + kXStep * (k - 1), top, 1, kXNameTop - top);
        line->show();
        XLine.push_back(line);
    }
    const int right = LastXNameLeft() + kBoxWidth;
    for (int k = 1; k <= m_nYCnt; ++k) {
        QWidget* line = MakeLine("YLine", k);
        line->setGeometry(kYLineLeft, kYLineY + kYStep * (k - 1), right - kYLineLeft, 1);
        line->show();
        YLine.push_back(line);
    }
    // The boxes stay above the lines that run past them.
    for (std::vector<BlTextBox*>* boxes : {&txtXName, &txtXSpan, &txtYName, &txtYSpan}) {
        // A new child is stacked above its older siblings, so this has to follow every rebuild of
        // the lines.
        for (BlTextBox* box : *boxes) {
            box->raise();
        }
    }
}

// Tab visits the spans of X and Y, then the names, then the buttons. It runs again whenever boxes
// are added or removed, and needs the arrays to hold at least as many boxes as the counts say.
void frmBlSetSpan::SetTabOrder() {
    std::vector<QWidget*> order;
    for (int i = 0; i + 1 < m_nXCnt; ++i) {
        order.push_back(txtXSpan[static_cast<std::size_t>(i)]);
    }
    for (int j = 0; j + 1 < m_nYCnt; ++j) {
        order.push_back(txtYSpan[static_cast<std::size_t>(j)]);
    }
    for (int i = 0; i < m_nXCnt; ++i) {
        order.push_back(txtXName[static_cast<std::size_t>(i)]);
    }
    for (int j = 0; j < m_nYCnt; ++j) {
        order.push_back(txtYName[static_cast<std::size_t>(j)]);
    }
    for (QWidget* button : {static_cast<QWidget*>(cmdOK), static_cast<QWidget*>(cmdCancel),
                            static_cast<QWidget*>(CmdNameChange), static_cast<QWidget*>(cmdAdd),
                            static_cast<QWidget*>(cmdDel), static_cast<QWidget*>(cmdResetNum)}) {
        order.push_back(button);
    }
    // Each call puts one widget right behind its predecessor, so the chain has to be built from
    // front to back.
    for (std::size_t i = 1; i < order.size(); ++i) {
        QWidget::setTabOrder(order[i - 1], order[i]);
    }
}

void frmBlSetSpan::SetScrollRange() {
    const QSize view = Viewport();
    HScrBar->setSingleStep(kScrollStep);
    HScrBar->setPageStep(kScrollStep);
    VScrBar->setSingleStep(kScrollStep);
    VScrBar->setPageStep(kScrollStep);
    // In a viewport 671 wide, 20 X lines end at 1241 + 49, and with the margin the range is 1300 -
    // 671 = 629.
    const int hMax = std::max(0, LastXNameLeft() + kBoxWidth + kRightMargin - view.width());
    // Reads the enabled state that SetScrollVisible has just set, so it relies on being called
    // from there.
    HScrBar->setRange(0, HScrBar->isEnabled() ? hMax : 0);
    // The bottom of the schematic, where the first lines are, is in view at the maximum.
    const int vMax = kContentBottom + kBottomMargin - view.height();
    // Held at or below vMax: a schematic that fits gets an empty range and stays at the bottom. In
    // a viewport 551 high vMax is 2845; 10 Y lines give 3004, cut to 2845, while 30 give 2364 and
    // can scroll.
    const int vMin = std::min(vMax, LastYNameTop() - kTopMargin);
    VScrBar->setRange(vMin, vMax);
    // Each call returns the view to the first Y lines, also after lines were added or deleted.
    VScrBar->setValue(vMax);
    // The bars signal only when their value changes, so the preview is also moved directly here.
    HScrollMove();
    VScrollMove();
}

void frmBlSetSpan::SetScrollVisible() {
    const QSize view = Viewport();
    // The same sums as in SetScrollRange: a bar shows just when its range would not be empty. The
    // two have to be changed together.
    const bool wide = LastXNameLeft() + kBoxWidth + kRightMargin > view.width();
    const bool tall = LastYNameTop() - kTopMargin < kContentBottom + kBottomMargin - view.height();
    HScrBar->setVisible(wide);
    HScrBar->setEnabled(wide);
    VScrBar->setVisible(tall);
    VScrBar->setEnabled(tall);
    if (!wide) {
        HScrBar->setValue(0);
    }
    SetScrollRange();
}

void frmBlSetSpan::HScrollMove() {
    pctInf->move(-HScrBar->value(), pctInf->y());
}

void frmBlSetSpan::VScrollMove() {
    pctInf->move(pctInf->x(), -VScrBar->value());
}

// Leaves only the templates, with their connections, so that boxes can be built again for new
// counts.
void frmBlSetSpan::UnloadInputBoxes() {
    for (Axis axis : {XAxis(), YAxis()}) {
        RemoveBoxes(axis, true, 1);
        RemoveBoxes(axis, false, 1);
    }
    RemoveLines();
}

// Every preview box has this filter, so a box scrolls into view however it gets the focus: by Tab,
// Enter, a click or a refusal at OK. The event is passed on, so the box still handles it.
bool frmBlSetSpan::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        ShowBox(qobject_cast<QWidget*>(watched));
    }
    return BlDialog::eventFilter(watched, event);
}

// The box's geometry and the bar values share the preview's coordinates: a value is the preview
// pixel at the viewport's left or upper edge. A box already in view moves nothing.
void frmBlSetSpan::ShowBox(QWidget* box) {
    if (box == nullptr) {
        return;
    }
    const QSize view = Viewport();
    const QRect r = box->geometry();
    int h = HScrBar->value();
    int v = VScrBar->value();
    if (r.left() - h < 0) {
        h = r.left() - kRightMargin;
    } else if (r.right() + 1 - h > view.width()) {
        // QRect::right is the last pixel inside, hence the + 1. In a viewport 671 wide at value 0,
        // X name box 10 ends at 710 + 49 = 759, so the value becomes 759 + 10 - 671 = 98.
        h = r.right() + 1 + kRightMargin - view.width();
    }
    if (r.top() - v < 0) {
        v = r.top() - kTopMargin;
    } else if (r.bottom() + 1 - v > view.height()) {
        v = r.bottom() + 1 + kBottomMargin - view.height();
    }
    // std::clamp needs a lower bound no greater than the upper one, which SetScrollRange keeps for
    // both bars. Setting the value moves the preview through HScrollMove and VScrollMove.
    HScrBar->setValue(std::clamp(h, HScrBar->minimum(), HScrBar->maximum()));
    VScrBar->setValue(std::clamp(v, VScrBar->minimum(), VScrBar->maximum()));
}
