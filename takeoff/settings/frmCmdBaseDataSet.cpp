// The basic information dialog: its controls, the table that binds them to the drawing
// settings area, and the checks of OK.
#include "settings/frmCmdBaseDataSet.h"

#include "document/DocumentControl.h"
#include "document/DrawingSettingsArea.h"
#include "document/mdlCommonFileGuards.h"
#include "document/mdlCommonStartupDrawing.h"

#include "framework/FieldRanges.h"
#include "framework/FieldRules.h"
#include "framework/FieldText.h"
#include "framework/mdlGlobal.h"

#include "platform/forms/qt/ModalSeam.h"
#include "platform/runtime/Runtime.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <array>

namespace {

QString ToQ(const std::u16string& text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

std::u16string FromQ(const QString& text) {
    return text.toStdU16String();
}

constexpr std::array<frmCmdBaseDataSet::Binding, 4> BindingTable{{
    {"txtConstructionName", &DrawingSettingsArea::ConstructionName},
    {"txtDrawName", &DrawingSettingsArea::DrawingName},
    {"txtHeight", &DrawingSettingsArea::StoreyHeight},
    {"txtMemo", &DrawingSettingsArea::Memo},
}};

} // namespace

std::span<const frmCmdBaseDataSet::Binding> frmCmdBaseDataSet::Bindings() {
    return BindingTable;
}

frmCmdBaseDataSet::frmCmdBaseDataSet(QWidget* parent) : forms::Form(parent) {
    setObjectName(QStringLiteral("frmCmdBaseDataSet"));
    setWindowTitle(QStringLiteral("基本情報"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    auto* grid = new QGridLayout;
    auto addRow = [&](int row, const QString& caption, QWidget* box, const QString& unit = {}) {
        grid->addWidget(new QLabel(caption, this), row, 0, Qt::AlignLeft | Qt::AlignTop);
        grid->addWidget(box, row, 1);
        if (!unit.isEmpty()) {
            grid->addWidget(new QLabel(unit, this), row, 2);
        }
    };
    txtConstructionName = new QLineEdit(QStringLiteral("TEST"), this);
    txtConstructionName->setObjectName(QStringLiteral("txtConstructionName"));
    txtConstructionName->setEnabled(false);
    txtConstructionName->setReadOnly(true); // shown: the construction name is not typed here
    txtDrawName = new QLineEdit(this);
    txtDrawName->setObjectName(QStringLiteral("txtDrawName"));
    txtHeight = new QLineEdit(this);
    txtHeight->setObjectName(QStringLiteral("txtHeight"));
    txtHeight->setAlignment(Qt::AlignRight);
    txtMemo = new QPlainTextEdit(this);
    txtMemo->setObjectName(QStringLiteral("txtMemo"));
    txtMemo->setFixedHeight(72);
    // What each field takes: the texts what their fields of the drawing's settings hold (their
    // width less the closing NUL), the storey height a height the rooms can take as theirs.
    m_rules = new FieldRules(this);
    m_rules->Text(QStringLiteral("txtDrawName"),
                  FieldText::Rule::Bytes(
                      static_cast<std::size_t>(DrawingSettingsArea::DrawingName.Width - 1))
                      .OneLine()
                      .Named(u"図面名"));
    m_rules->Number(QStringLiteral("txtHeight"), FieldRanges::MillimetreHeight()
                                                     .WhenEmpty(u"階高の入力は必須です")
                                                     .WhenNotNumeric(u"階高は数値で入力して下さい"));
    m_rules->Text(
        QStringLiteral("txtMemo"),
        FieldText::Rule::Bytes(static_cast<std::size_t>(DrawingSettingsArea::Memo.Width - 1))
            .Named(u"備考"));
    addRow(0, QStringLiteral("工事名称"), txtConstructionName);
    addRow(1, QStringLiteral("図面名"), txtDrawName);
    addRow(2, QStringLiteral("階高"), txtHeight, QStringLiteral("mm"));
    addRow(3, QStringLiteral("備考"), txtMemo);
    grid->setColumnMinimumWidth(1, 260);

    auto* mode = new QGroupBox(QStringLiteral("図面モード"), this);
    mode->setObjectName(QStringLiteral("fraDrawingMode"));
    optPlane = new QRadioButton(QStringLiteral("平面図モード"), mode);
    optPlane->setObjectName(QStringLiteral("optPlane"));
    optElevational = new QRadioButton(QStringLiteral("立面図モード"), mode);
    optElevational->setObjectName(QStringLiteral("optElevational"));
    auto* modeRow = new QHBoxLayout(mode);
    modeRow->addWidget(optPlane);
    modeRow->addWidget(optElevational);
    modeRow->addStretch();

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setAutoDefault(false);
    cmdCancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    SetCancelButton(cmdCancel);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);

    auto* column = new QVBoxLayout(this);
    column->addLayout(grid);
    column->addWidget(mode);
    column->addLayout(buttons);
    column->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(optPlane, &QRadioButton::clicked, this, [this] { optPlane_Click(); });
    connect(optElevational, &QRadioButton::clicked, this, [this] { optElevational_Click(); });
}

QString frmCmdBaseDataSet::BoxText(const char* name) const {
    const QWidget* box = findChild<QWidget*>(QString::fromLatin1(name));
    if (const auto* line = qobject_cast<const QLineEdit*>(box)) {
        return line->text();
    }
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(box)) {
        return plain->toPlainText();
    }
    return {};
}

void frmCmdBaseDataSet::SetBoxText(const char* name, const std::u16string& text) {
    QWidget* box = findChild<QWidget*>(QString::fromLatin1(name));
    if (auto* line = qobject_cast<QLineEdit*>(box)) {
        line->setText(ToQ(text));
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) {
        plain->setPlainText(ToQ(text));
    }
}

void frmCmdBaseDataSet::Form_Load() {
    // The mode may change only while no room has been defined on the drawing.
    std::int32_t roomElements = 0;
    UserAreaBytes area;
    if (m_doc != nullptr) {
        std::int16_t layer = 0;
        bool active = false;
        bool visible = false;
        bool selectable = false;
        if (m_doc->GetLayerNameInfo(u"Room", layer, active, visible, selectable)) {
            roomElements = static_cast<std::int32_t>(m_doc->LayerElements(layer).size());
        }
        area = m_doc->ReadDrawingArea();
    }
    pb_nDrawingMode = ReadInt(area, DrawingSettingsArea::DrawingMode) == 1 ? 1 : 0;
    (pb_nDrawingMode == 1 ? optElevational : optPlane)->setChecked(true);
    optPlane->setEnabled(roomElements == 0);
    optElevational->setEnabled(roomElements == 0);

    for (const Binding& binding : Bindings()) {
        const RecordField& field = *binding.Field;
        std::u16string text;
        if (field.Kind == FieldKind::Double) {
            text = runtime::CStr(ReadDouble(area, field));
        } else {
            text = ReadStr(area, field);
        }
        SetBoxText(binding.Control, text);
    }
    // The construction name comes from the data folder, not from the drawing; a drawing just
    // made from an image or a PDF page has no name yet, whatever Str 90 holds.
    SetBoxText("txtConstructionName", mdlGlobal::g_sConstructionName);
    if (mdlGlobal::g_bNewNeedScaleCorrection) {
        SetBoxText("txtDrawName", u"");
    }
    m_shownName = FromQ(txtDrawName->text());
}

void frmCmdBaseDataSet::cmdOK_Click() {
    const std::u16string name = FromQ(txtDrawName->text());
    const std::u16string height = FromQ(txtHeight->text());
    auto refuse = [](const char16_t* message, QWidget* focus) {
        forms::MsgBox(message, forms::vbOKOnly, u"Check");
        focus->setFocus(Qt::OtherFocusReason);
    };
    // A drawing bound to a file keeps the file's name: the name shown for it, left as it was,
    // is no name typed (a file name the field could not hold shows cut or with "?").
    const bool nameKept = !mdlGlobal::g_sDrawingFile.empty() && name == m_shownName;
    // A name of blanks only is taken as empty: it cannot name a drawing file.
    const std::int16_t nameCheck = nameKept ? 0 : mdlCommon::CheckDrawingName(name);
    if (name.empty() || nameCheck == -1) {
        refuse(u"図面名の入力は必須です", txtDrawName);
        return;
    }
    // A drawing bound to a file is named by its file: a name typed over the file's is said to
    // be no name the drawing can take here, never dropped without a word.
    if (!mdlGlobal::g_sDrawingFile.empty() && name != m_shownName) {
        refuse(u"ファイルから開いた図面の図面名はファイル名です。図面名を変えるには「名前を付けて保存」で保存して下さい。",
               txtDrawName);
        txtDrawName->setText(QString::fromStdU16String(m_shownName));
        return;
    }
    const FieldNumber::Reading storey = m_rules->ReadNumber(QStringLiteral("txtHeight"), height);
    if (storey.Failure == FieldNumber::Refusal::Empty ||
        storey.Failure == FieldNumber::Refusal::NotNumeric) {
        refuse(storey.Message.c_str(), txtHeight);
        return;
    }
    if (nameCheck == 1) {
        refuse(u"図面名に禁止文字が使用されています", txtDrawName);
        return;
    }
    if (!storey.Ok()) {
        refuse(storey.Message.c_str(), txtHeight);
        return;
    }
    // The texts go into fixed fields of the drawing's settings: a character they cannot hold,
    // or a text longer than its field, is refused.
    const std::pair<QWidget*, std::u16string> texts[] = {{txtDrawName, name},
                                                         {txtMemo, FromQ(BoxText("txtMemo"))}};
    for (const auto& [box, text] : texts) {
        if (box == txtDrawName && nameKept) {
            continue;
        }
        const FieldText::Reading held = m_rules->ReadText(box->objectName(), text);
        if (!held.Ok()) {
            refuse(held.Message.c_str(), box);
            return;
        }
    }
    // A drawing opened from or saved as a file stays that file's drawing: its name is the
    // file's, whatever the field shows (a name the field could not hold whole is shown cut).
    // Only a drawing without a file takes its name from here.
    if (mdlGlobal::g_sDrawingFile.empty()) {
        mdlGlobal::g_sDrawingName = name;
        mdlCommon::SetDrawingCaption(name + u".QDX");
    }
    EndShow(ResultOK);
}

void frmCmdBaseDataSet::cmdCancel_Click() {
    EndShow(ResultCancel);
}

void frmCmdBaseDataSet::optPlane_Click() {
    pb_nDrawingMode = 0;
}

void frmCmdBaseDataSet::optElevational_Click() {
    pb_nDrawingMode = 1;
}

void frmCmdBaseDataSet::StoreInto(UserAreaBytes& area) const {
    for (const Binding& binding : Bindings()) {
        const RecordField& field = *binding.Field;
        std::u16string text = FromQ(BoxText(binding.Control));
        // A drawing bound to a file keeps the file's name (OK takes no other): its settings
        // say so too, as the drawing reopened from the file will, and not a name typed here.
        if (&field == &DrawingSettingsArea::DrawingName && !mdlGlobal::g_sDrawingFile.empty() &&
            !mdlGlobal::g_sDrawingName.empty()) {
            text = mdlGlobal::g_sDrawingName;
        }
        if (field.Kind == FieldKind::Double) {
            WriteDouble(area, field, runtime::CDbl(text).ValueOr(0.0));
        } else {
            WriteStr(area, field, text);
        }
    }
    WriteInt(area, DrawingSettingsArea::DrawingMode, pb_nDrawingMode);
}
