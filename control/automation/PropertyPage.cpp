// The property-page frame: bindings, checks, builders, the colour list and the sheet.
#include "automation/PropertyPage.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/ControlInternals.h"
#include "automation/ListText.h"
#include "automation/PropertyPages.h"
#include "automation/VelmoraModule.h"

#include "draw/TextFonts.h"

#include "platform/automation/DispatchTable.h"
#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/ModalSeam.h"
#include "platform/gdi/FontFaces.h"
#include "platform/gdi/qt/QtImageDeviceContext.h"
#include "platform/text/Cp932.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using automation::MemberKind;
using automation::Variant;
using automation::VarType;

namespace {

// Moves values between the control's automation properties and the widgets of its property pages,
// and runs the sheet that holds those pages. The builders create a widget and record a binding
// that names its property; Open fills the lists and reads the bound properties, Validate checks
// typed text, and Write sends values back as property puts. The sheet opens a page as it is added,
// and on OK or Apply it validates every page before it writes one. Bindings hold plain pointers to
// widgets owned by their Qt parents, and m_Reading keeps a page's own filling from counting as a
// change.
constexpr int kColorItemHeight = 14;
constexpr char16_t kFaceName[] = u"ＭＳ Ｐゴシック";

QString FromUtf16(const std::u16string& text) {
    return QString::fromStdU16String(text);
}

// A colour item: a filled rectangle, nothing for selection or focus.
class ColorItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The item has no text; AddColor put its colour in the user role. In a 14-pixel row the
        // inset leaves a 12-pixel bar, so neighbouring colours stay apart.
        const auto color = static_cast<gdi::ColorRef>(index.data(Qt::UserRole).toUInt());
        painter->fillRect(option.rect.adjusted(2, 1, -2, -1), gdi::ToQColor(color));
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(kColorItemHeight);
        return size;
    }
};

// An integer as the page reads it from an edit: blanks around, an optional sign, digits.
std::optional<int> ParseInteger(const QString& text) {
    bool ok = false;
    // The parse fails on an empty text, on "1.5" and on a number too large for int, and each of
    // these gives nullopt. Base 10 is explicit, so "010" reads as ten.
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

// Gives the value of item k, counted from 0, in a comma-separated list. For "3,5,8" and k = 1 the
// loop moves start past the first comma to 2, the next comma is at 3, and "5" is converted. A list
// with too few items gives 0; the last item has no comma after it and runs to the end of the text.
std::int32_t GetListValue(int k, const QString& text) {
    if (k > 0 && text.isEmpty()) {
        return 0;
    }
    qsizetype start = 0;
    for (int i = 0; i < k; ++i) {
        const qsizetype comma = text.indexOf(u',', start);
        if (comma < 0) {
            return 0;
        }
        start = comma + 1;
    }
    qsizetype end = text.indexOf(u',', start);
    if (end < 0) {
        end = text.size();
    }
    return ListItemValue(text.mid(start, end - start).toStdString());
}

QString IntegerRangeMessage(int min, int max) {
    return QStringLiteral("%1 から %2 までの整数を入力してください。").arg(min).arg(max);
}

QString IntegerMessage() {
    return QStringLiteral("整数を入力してください。");
}

QString TextLengthMessage(int maxBytes) {
    return QStringLiteral("%1 バイト以内で入力してください。").arg(maxBytes);
}

// ---- Colour list ----

CColorComboBox::CColorComboBox(QWidget* parent) : QComboBox(parent) {
    setItemDelegate(new ColorItemDelegate(this));
    setMinimumWidth(80);
}

void CColorComboBox::AddColor(gdi::ColorRef color) {
    // Stored as uint because both ColorAt and the delegate read it back with toUInt.
    addItem(QString(), QVariant::fromValue(static_cast<uint>(color)));
}

// An index without an item, such as -1, yields an invalid QVariant and so 0, which is also the
// value of black. Callers that must tell the two apart test the index first, as paintEvent does.
gdi::ColorRef CColorComboBox::ColorAt(int index) const {
    return static_cast<gdi::ColorRef>(itemData(index, Qt::UserRole).toUInt());
}

// The style draws the frame and arrow, then the current colour is filled into the edit field,
// since the items have no text to show. With no current item the field stays blank.
void CColorComboBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText.clear();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    if (currentIndex() >= 0) {
        const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                    QStyle::SC_ComboBoxEditField, this);
        painter.fillRect(field.adjusted(1, 2, -1, -2), gdi::ToQColor(ColorAt(currentIndex())));
    }
}

// ---- Page ----

CPropertyPage::CPropertyPage(CVelmoraCtrl& control, QString caption, QWidget* parent)
    : QWidget(parent), m_Control(control), m_Caption(std::move(caption)) {
    // The pages' face is drawn with its installed stand-in.
    QFont face(QString::fromStdU16String(gdi::ResolveDrawFace(kFaceName).family));
    face.setPointSize(9);
    setFont(face);
}

CPropertyPage::~CPropertyPage() = default;

const CDrawSettings& CPropertyPage::Settings() const {
    return Internals(m_Control).Settings();
}

// Rebuilds the lists whose items come from the drawing state. Items keep the order of the palette
// and line-type tables, so an item's index is the table index that the bound property holds.
// Clearing a list also drops its selection, which is why Open reads the properties only
// afterwards.
void CPropertyPage::FillStateLists() {
    const CDrawSettings& s = Settings();
    for (CColorComboBox* box : m_ColorLists) {
        box->clear();
        for (const gdi::ColorRef c : s.m_Palette) {
            box->AddColor(c);
        }
    }
    for (QComboBox* box : m_LineTypeLists) {
        box->clear();
        for (const LineTypeDef& type : s.m_LineTypes) {
            box->addItem(QString::fromStdU16String(cp932::ToWide(type.m_Name)));
        }
    }
}

// Loads the page from the control. The lists must be filled before the reads, because a combo box
// cannot select an index it does not have yet. OnInitDialog runs after the reads and can use the
// loaded values; changes it makes to the widgets do not count as modifications, since m_Reading is
// still set.
void CPropertyPage::Open() {
    m_Reading = true;
    FillStateLists();
    for (Binding& b : m_Bindings) {
        Read(b);
    }
    OnInitDialog();
    m_Reading = false;
    m_Modified = false;
    WatchChanges();
}

// Connects the change signals of the bound widgets once, so opening a page again does not connect
// them twice. A binding added after the first Open is therefore not watched. Member bindings are
// watched too, although Read and Write pass over them.
void CPropertyPage::WatchChanges() {
    if (m_Watching) {
        return;
    }
    m_Watching = true;
    const auto changed = [this] { MarkModified(); };
    for (const Binding& b : m_Bindings) {
        for (QWidget* w : b.widgets) {
            if (auto* box = qobject_cast<QComboBox*>(w)) {
                QObject::connect(box, &QComboBox::currentIndexChanged, this, changed);
            } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
                QObject::connect(edit, &QLineEdit::textChanged, this, changed);
            } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
                QObject::connect(button, &QAbstractButton::toggled, this, changed);
            }
        }
    }
}

void CPropertyPage::MarkModified() {
    if (m_Reading) {
        return;
    }
    m_Modified = true;
    // The handler is empty until the sheet sets one, and a page must work without it.
    if (m_OnChange) {
        m_OnChange();
    }
}

// The returned reference points into m_Bindings and is good only until the next Bind, which may
// move the vector's elements. Callers finish setting limits or widgets before they bind again.
CPropertyPage::Binding& CPropertyPage::Bind(Kind kind, const char* property, QWidget* widget) {
    Binding b;
    b.kind = kind;
    b.property = property != nullptr ? property : "";
    if (widget != nullptr) {
        b.widgets.push_back(widget);
    }
    m_Bindings.push_back(std::move(b));
    return m_Bindings.back();
}

// Fetches the property by name and shows it in the widget. If the get fails, the widget keeps what
// it had. The static casts rely on the builders having paired each kind with its widget type.
void CPropertyPage::Read(Binding& b) {
    if (b.property.empty()) {
        return;
    }
    Variant value;
    if (automation::Invoke(m_Control, b.property, MemberKind::PropertyGet, {}, value) != 0) {
        return;
    }
    switch (b.kind) {
    case Kind::Index:
        // A value that does not convert becomes -1, which leaves the list with no selection.
        static_cast<QComboBox*>(b.widgets[0])->setCurrentIndex(value.ToI4().value_or(-1));
        break;
    case Kind::Check:
        static_cast<QCheckBox*>(b.widgets[0])->setChecked(value.ToI4().value_or(0) != 0);
        break;
    case Kind::Radio: {
        const int index = value.ToI4().value_or(-1);
        // The position of a button in the binding is the property value it stands for, so the
        // order given to BindRadio matters.
        for (std::size_t i = 0; i < b.widgets.size(); ++i) {
            static_cast<QRadioButton*>(b.widgets[i])->setChecked(static_cast<int>(i) == index);
        }
        break;
    }
    case Kind::Number: {
        // Angles come as doubles and are edited in whole degrees.
        const double number = value.ToR8().value_or(0.0);
        // Rounding keeps float noise out of the edit: 45.000001 shows as 45, and 12.5 as 13.
        static_cast<QLineEdit*>(b.widgets[0])
            ->setText(QString::number(static_cast<long long>(std::llround(number))));
        break;
    }
    case Kind::Text: {
        const QString text = FromUtf16(value.ToBStr().value_or(std::u16string()));
        if (auto* box = qobject_cast<QComboBox*>(b.widgets[0])) {
            // A face that is not in the list gives -1 and so an empty selection. Write recognises
            // that state and leaves the property alone.
            box->setCurrentIndex(box->findText(text));
        } else {
            static_cast<QLineEdit*>(b.widgets[0])->setText(text);
        }
        break;
    }
    case Kind::Member:
        break;
    }
}

// Checks the text of one binding and, when it is refused, reports it and puts the user back in the
// edit. Lists, check boxes and radio buttons can hold only values they offer, so they pass at
// once.
bool CPropertyPage::Check(const Binding& b) {
    if (b.kind != Kind::Number && b.kind != Kind::Member && b.kind != Kind::Text) {
        return true;
    }
    auto* edit = qobject_cast<QLineEdit*>(b.widgets[0]);
    if (edit == nullptr) {
        return true; // a font list: its items are what the property takes
    }
    QString message;
    if (b.kind == Kind::Text) {
        // The limit counts CP932 bytes, not characters: with a limit of 10, five full-width
        // characters of two bytes each fit and a sixth makes 12. A limit of 0 or less means the
        // length is not checked.
        if (b.maxBytes > 0 && cp932::ByteLength(edit->text().toStdU16String()) >
                                  static_cast<std::size_t>(b.maxBytes)) {
            message = TextLengthMessage(b.maxBytes);
        }
    } else {
        const std::optional<int> value = ParseInteger(edit->text());
        if (!value) {
            message = IntegerMessage();
        } else if (*value < b.min || *value > b.max) {
            message = IntegerRangeMessage(b.min, b.max);
        }
    }
    if (message.isEmpty()) {
        return true;
    }
    forms::MsgBox(message.toStdU16String(), forms::vbExclamation);
    edit->setFocus();
    // Selecting the whole text lets the next keystroke replace the refused entry.
    edit->selectAll();
    return false;
}

// Stops at the first refusal, so the user gets one message at a time, in the order the bindings
// were made.
bool CPropertyPage::Validate() {
    for (const Binding& b : m_Bindings) {
        if (!Check(b)) {
            return false;
        }
    }
    return true;
}

// Sends one widget's value to its property. It does no range check of its own, so Validate has to
// come first, as in Apply.
void CPropertyPage::Write(const Binding& b) {
    if (b.property.empty()) {
        return;
    }
    const automation::DispatchTable& table = m_Control.GetDispatchTable();
    // The getter's entry is looked up for its result type, which the put below must be given. A
    // name without a getter is skipped.
    const automation::MemberInfo* info =
        table.Find(table.GetIdOfName(b.property), MemberKind::PropertyGet);
    if (info == nullptr) {
        return;
    }
    Variant value;
    switch (b.kind) {
    case Kind::Index:
        value = Variant::I4(static_cast<QComboBox*>(b.widgets[0])->currentIndex());
        break;
    case Kind::Check:
        // Automation's TRUE is -1, not 1.
        value = Variant::Boolean(static_cast<QCheckBox*>(b.widgets[0])->isChecked() ? -1 : 0);
        break;
    case Kind::Radio: {
        int index = -1;
        for (std::size_t i = 0; i < b.widgets.size(); ++i) {
            if (static_cast<QRadioButton*>(b.widgets[i])->isChecked()) {
                index = static_cast<int>(i);
            }
        }
        // With no button checked there is no value to send, and the property keeps its own.
        if (index < 0) {
            return;
        }
        value = Variant::I4(index);
        break;
    }
    case Kind::Number:
        // The fallback of 0 is not reached from Apply, which has already refused text that does
        // not parse.
        value =
            Variant::I4(ParseInteger(static_cast<QLineEdit*>(b.widgets[0])->text()).value_or(0));
        break;
    case Kind::Text: {
        QString text;
        if (auto* box = qobject_cast<QComboBox*>(b.widgets[0])) {
            if (box->currentIndex() < 0) {
                return; // no face chosen: the property keeps its own
            }
            text = box->currentText();
        } else {
            text = static_cast<QLineEdit*>(b.widgets[0])->text();
        }
        value = Variant::BStr(text.toStdU16String());
        break;
    }
    case Kind::Member:
        return;
    }
    // Edits and lists produce 32-bit integers while the property may have another type: an angle
    // typed as 45 goes out as the double 45.0. A value that cannot be converted is not sent.
    std::optional<Variant> typed = value.ChangeType(info->m_ResultType);
    if (!typed) {
        return;
    }
    Variant ignored;
    Variant args[1] = {*typed};
    automation::Invoke(m_Control, b.property, MemberKind::PropertyPut, args, ignored);
}

// Validates the whole page before the first write, so a refused field leaves all the page's
// properties untouched. The writes then cover every binding with a property, not only the edited
// ones.
bool CPropertyPage::Apply() {
    if (!Validate()) {
        return false;
    }
    for (const Binding& b : m_Bindings) {
        Write(b);
    }
    m_Modified = false;
    return true;
}

// ---- Builders ----

QGridLayout* CPropertyPage::AddGroup(QGridLayout* pageGrid, int row, int column,
                                     const QString& title, int rowSpan, int columnSpan) {
    // The group box belongs to the page and the grid to the box, so the caller uses the returned
    // grid but must not delete it.
    auto* box = new QGroupBox(title, this);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setVerticalSpacing(3);
    pageGrid->addWidget(box, row, column, rowSpan, columnSpan);
    return grid;
}

namespace {
void AddLabel(QGridLayout* grid, int row, const QString& label, QWidget* parent) {
    if (!label.isEmpty()) {
        grid->addWidget(new QLabel(label, parent), row, 0);
    }
}
} // namespace

CColorComboBox* CPropertyPage::AddColorList(QGridLayout* grid, int row, const QString& label,
                                            const char* property) {
    auto* box = new CColorComboBox(this);
    // Widgets carry the name of their property as object name, so they can be found with
    // findChild.
    box->setObjectName(QString::fromUtf8(property));
    m_ColorLists.push_back(box);
    AddLabel(grid, row, label, this);
    grid->addWidget(box, row, 1);
    Bind(Kind::Index, property, box);
    return box;
}

QComboBox* CPropertyPage::AddList(QGridLayout* grid, int row, const QString& label,
                                  const char* property, const QStringList& items) {
    auto* box = new QComboBox(this);
    box->setObjectName(QString::fromUtf8(property));
    box->addItems(items);
    AddLabel(grid, row, label, this);
    grid->addWidget(box, row, 1);
    Bind(Kind::Index, property, box);
    return box;
}

// The list is created empty and registered; FillStateLists gives it its items at Open. Items added
// by hand before that would be cleared.
QComboBox* CPropertyPage::AddLineTypeList(QGridLayout* grid, int row, const QString& label,
                                          const char* property) {
    QComboBox* box = AddList(grid, row, label, property, {});
    m_LineTypeLists.push_back(box);
    return box;
}

QComboBox* CPropertyPage::AddFontList(QGridLayout* grid, int row, const QString& label,
                                      const char* property) {
    auto* box = new QComboBox(this);
    box->setObjectName(QString::fromUtf8(property));
    // The one-pixel image serves only as a device context to list the fonts from; nothing is drawn
    // on it.
    const gdi::QtImageDeviceContext dc(1, 1);
    const CFontList fonts(dc);
    for (int i = 0; i < fonts.GetCount(); ++i) {
        box->addItem(QString::fromStdU16String(cp932::ToWide(fonts.GetFaceName(i))));
    }
    AddLabel(grid, row, label, this);
    grid->addWidget(box, row, 1);
    Bind(Kind::Text, property, box);
    return box;
}

// Makes an integer edit with two separate ranges: min to max is what Check accepts, spinMin to
// spinMax is how far the arrows step. The arrows are left out when spinMin is not below spinMax.
QLineEdit* CPropertyPage::AddNumber(QGridLayout* grid, int row, const QString& label,
                                    const char* property, int min, int max, int spinMin,
                                    int spinMax) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromUtf8(property));
    edit->setMaximumWidth(70);
    AddLabel(grid, row, label, this);
    grid->addWidget(edit, row, 1);
    if (spinMin < spinMax) {
        grid->addWidget(
            MakeUpDown(edit, QStringLiteral("spn") + QString::fromUtf8(property), spinMin, spinMax),
            row, 2);
    }
    Binding& b = Bind(Kind::Number, property, edit);
    b.min = min;
    b.max = max;
    return edit;
}

QLineEdit* CPropertyPage::AddText(QGridLayout* grid, int row, const QString& label,
                                  const char* property, int maxBytes) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromUtf8(property));
    AddLabel(grid, row, label, this);
    grid->addWidget(edit, row, 1);
    Bind(Kind::Text, property, edit).maxBytes = maxBytes;
    return edit;
}

QCheckBox* CPropertyPage::AddCheck(QGridLayout* grid, int row, const QString& text,
                                   const char* property) {
    auto* check = new QCheckBox(text, this);
    check->setObjectName(QString::fromUtf8(property));
    // The box carries its own text, so it spans the label, editor and arrow columns.
    grid->addWidget(check, row, 0, 1, 3);
    Bind(Kind::Check, property, check);
    return check;
}

// An edit the user never sees, for a text property that is set from code. It is read, watched and
// written like a visible one, so changing its text marks the page modified.
QLineEdit* CPropertyPage::AddHidden(const char* property) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromUtf8(property));
    edit->setVisible(false);
    Bind(Kind::Text, property, edit);
    return edit;
}

// Binds a group of buttons as one property, whose value is the position of the checked button. The
// binding starts without a widget and the buttons are appended in the given order.
void CPropertyPage::BindRadio(const std::vector<QRadioButton*>& buttons, const char* property) {
    Binding& b = Bind(Kind::Radio, property, nullptr);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        buttons[i]->setObjectName(
            forms::IndexedName(QString::fromUtf8(property), static_cast<int>(i)));
        b.widgets.push_back(buttons[i]);
    }
}

// Gives an edit without a property a range check. Validate covers it, but its value is neither
// loaded nor stored through the binding.
void CPropertyPage::CheckNumber(QLineEdit* edit, int min, int max) {
    Binding& b = Bind(Kind::Member, nullptr, edit);
    b.min = min;
    b.max = max;
}

QWidget* CPropertyPage::MakeUpDown(QLineEdit* edit, const QString& name, int min, int max) {
    auto* holder = new QWidget(this);
    holder->setObjectName(name);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Text that is not an integer counts as min before the step. With a range of 0 to 10, an empty
    // edit goes to 1 on up and stays at 0 on down, and a typed 50 comes back to 10 on either
    // arrow.
    auto step = [edit, min, max](int by) {
        const int current = ParseInteger(edit->text()).value_or(min);
        edit->setText(QString::number(std::clamp(current + by, min, max)));
    };
    for (const auto& [arrow, by] : {std::pair{Qt::UpArrow, 1}, std::pair{Qt::DownArrow, -1}}) {
        auto* button = new QToolButton(holder);
        button->setObjectName(name + (by > 0 ? QStringLiteral("Up") : QStringLiteral("Down")));
        button->setArrowType(arrow);
        button->setFixedSize(16, 10);
        QObject::connect(button, &QToolButton::clicked, holder, [step, by = by] { step(by); });
        column->addWidget(button);
    }
    return holder;
}

// ---- Pages by identifier ----

std::unique_ptr<CPropertyPage> CreatePropertyPage(std::string_view progId, CVelmoraCtrl& control,
                                                  QWidget* parent) {
    // The position of an identifier in this list decides the page class, so reordering the list
    // would open the wrong pages. ShowPropertyPages passes the result straight to AddPage, which
    // needs a page; an identifier added to the list therefore needs a branch here as well.
    const auto& ids = VelmoraPropertyPages();
    if (progId == ids[0]) {
        return std::make_unique<CPropPageDisp>(control, parent);
    }
    if (progId == ids[1]) {
        return std::make_unique<CPropPageLineWidth>(control, parent);
    }
    if (progId == ids[2]) {
        return std::make_unique<CPropPageEdit>(control, parent);
    }
    if (progId == ids[3]) {
        return std::make_unique<CPropPageDim>(control, parent);
    }
    if (progId == ids[4]) {
        return std::make_unique<CPropPageText>(control, parent);
    }
    return nullptr;
}

// ---- Sheet ----

CPropertySheet::CPropertySheet(QWidget* parent)
    : forms::Form(parent), m_Tabs(new QTabWidget(this)) {
    setObjectName(QStringLiteral("frmPropertySheet"));
    setWindowTitle(QStringLiteral("プロパティ"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_Tabs);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* apply = new QPushButton(QStringLiteral("適用(&A)"), this);
    apply->setObjectName(QStringLiteral("cmdApply"));
    for (QPushButton* b : {ok, cancel, apply}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    SetCancelButton(cancel);
    // The sheet stays open when a page refuses its input, so nothing typed is lost.
    QObject::connect(ok, &QPushButton::clicked, this, [this] {
        if (ApplyAll()) {
            Hide();
        }
    });
    // Cancel drops only what has not been applied; values already sent with Apply stay in the
    // control.
    QObject::connect(cancel, &QPushButton::clicked, this, [this] { Hide(); });
    // Apply is offered once a page has changed, as in any properties dialog.
    apply->setEnabled(false);
    m_Apply = apply;
    QObject::connect(apply, &QPushButton::clicked, this, [this] { ApplyAll(); });
}

// Takes over the page: the tab widget becomes its Qt parent and deletes it, while m_Pages keeps
// plain pointers in tab order. The change handler is set after Open, so loading the page cannot
// enable the Apply button.
void CPropertySheet::AddPage(std::unique_ptr<CPropertyPage> page) {
    CPropertyPage* p = page.release();
    p->Open();
    p->SetChangeHandler([this] { m_Apply->setEnabled(true); });
    m_Tabs->addTab(p, p->Caption());
    m_Pages.push_back(p);
}

// Gives null for an index outside the pages.
CPropertyPage* CPropertySheet::Page(int index) const {
    return index >= 0 && index < PageCount() ? m_Pages[static_cast<std::size_t>(index)] : nullptr;
}

bool CPropertySheet::ApplyAll() {
    for (std::size_t i = 0; i < m_Pages.size(); ++i) {
        // The page shows before its message, so the user sees what is refused.
        if (!m_Pages[i]->Validate()) {
            m_Tabs->setCurrentIndex(static_cast<int>(i));
            return false;
        }
    }
    // By now all pages have passed, so a bad number on the third page has kept the first two from
    // being written. Apply validates again, on the same texts.
    for (CPropertyPage* page : m_Pages) {
        page->Apply();
    }
    // Done after the writes, so the button ends up disabled even if a page reported a change while
    // it was applied.
    m_Apply->setEnabled(false);
    return true;
}

// The sheet lives on the stack and deletes its pages when it goes. The pages hold a reference to
// the control, which must outlast this call.
void ShowPropertyPages(CVelmoraCtrl& control, QWidget* parent) {
    CPropertySheet sheet(parent);
    for (std::string_view id : VelmoraPropertyPages()) {
        sheet.AddPage(CreatePropertyPage(id, control, &sheet));
    }
    sheet.ShowModal();
}
