// The auto-save dialog: its controls, the digit filter of the interval box and the OK check.
#include "settings/frmAutoSave.h"

#include "settings/SettingsMessages.h"

#include "document/mdlCommonSettings.h"

#include "framework/FieldNumber.h"
#include "framework/FieldRules.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/ModalSeam.h"
#include "platform/forms/qt/UpDown.h"
#include "platform/runtime/Runtime.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Shared by the rule and the spin button, so the button cannot step to a number that OK refuses.
// The range message spells out 999 and has to change with it.
constexpr int kMaxMinutes = 999;

// The interval in whole minutes; 0 saves at no interval.
FieldNumber::Rule IntervalRule() {
    // Both CheckInterval and the rule registered for the box come from here, so the two judge a
    // text alike.
    return FieldNumber::Rule::Long()
        .Range(0, kMaxMinutes)
        .WhenNoNumber(u"指定した値が不正です。")
        .WhenOutOfRange(u"設定値の範囲は0～999です。");
}

} // namespace

// Builds and wires the controls only; the stored settings are filled in by OnLoad.
frmAutoSave::frmAutoSave(QWidget* parent) : forms::Form(parent) {
    setObjectName(QStringLiteral("frmAutoSave"));
    setWindowTitle(QString::fromStdU16String(u"自動保存設定"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    forms::SetTwipsSize(*this, 3600, 2115);
    // Fixes the size that SetTwipsSize has just set, so it has to come after that call.
    setFixedSize(size());

    auto* frame = new QGroupBox(QString::fromStdU16String(u"自動保存"), this);
    frame->setObjectName(QStringLiteral("fraAutoSave"));
    forms::SetTwipsGeometry(*frame, 120, 60, 3360, 1020);
    // Index 0 means on and index 1 off; OnLoad, EnableInterval and cmdOK_Click rely on this order.
    const std::array<const char16_t*, 2> options{u"する", u"しない"};
    for (int i = 0; i < 2; ++i) {
        auto* option = new QRadioButton(QString::fromStdU16String(options[i]), frame);
        option->setObjectName(forms::IndexedName(QStringLiteral("optAutoSave"), i));
        forms::SetTwipsGeometry(*option, 240 + i * 1200, 300, 1080, 270);
        // Qt sends clicked for the user's clicks but not for setChecked, which is why OnLoad calls
        // EnableInterval itself.
        connect(option, &QRadioButton::clicked, this, [this, i]() { optAutoSave_Click(i); });
        m_optAutoSave[static_cast<std::size_t>(i)] = option;
    }
    m_txtInterval = new QLineEdit(QStringLiteral("0"), frame);
    m_txtInterval->setObjectName(QStringLiteral("txtInterval"));
    m_txtInterval->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    forms::SetTwipsGeometry(*m_txtInterval, 240, 630, 780, 315);
    m_udInterval = new forms::UpDown(frame);
    m_udInterval->setObjectName(QStringLiteral("UDInterval"));
    m_udInterval->SetBuddy(m_txtInterval);
    m_udInterval->SetRange(0, kMaxMinutes);
    // QRect::right() is the last column inside the box, so 1 more puts the button directly beside
    // it. The box must have its geometry before this line.
    m_udInterval->move(m_txtInterval->geometry().right() + 1, m_txtInterval->y() - 1);
    m_lblInterval = new QLabel(QString::fromStdU16String(u"分ごとに保存"), frame);
    m_lblInterval->setObjectName(QStringLiteral("lblInterval"));
    forms::SetTwipsGeometry(*m_lblInterval, 1320, 660, 1440, 255);
    connect(m_txtInterval, &QLineEdit::textChanged, this, [this]() { txtInterval_Change(); });
    // The box takes digits only as they are typed; OK reads it by the interval's rule.
    (new FieldRules(this))->Number(m_txtInterval->objectName(), IntervalRule());

    m_chkBackUp = new QCheckBox(QString::fromStdU16String(u"保存前バックアップを行う"), this);
    m_chkBackUp->setObjectName(QStringLiteral("chkBackUp"));
    forms::SetTwipsGeometry(*m_chkBackUp, 240, 1170, 3120, 270);

    m_cmdOK = new QPushButton(QStringLiteral("OK"), this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    forms::SetTwipsGeometry(*m_cmdOK, 1020, 1620, 1095, 375);
    m_cmdOK->setDefault(true);
    connect(m_cmdOK, &QPushButton::clicked, this, [this]() { cmdOK_Click(); });
    m_cmdCancel = new QPushButton(QString::fromStdU16String(u"ｷｬﾝｾﾙ"), this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    forms::SetTwipsGeometry(*m_cmdCancel, 2280, 1620, 1095, 375);
    m_cmdCancel->setAutoDefault(false);
    connect(m_cmdCancel, &QPushButton::clicked, this, [this]() { cmdCancel_Click(); });
    SetCancelButton(m_cmdCancel);
}

// One hook shared by all instances of the dialog, returned by reference so that it can be
// assigned. It is empty until then, so it must be tested before it is called.
std::function<void()>& frmAutoSave::ResetAutoSaveInfo() {
    static std::function<void()> hook;
    return hook;
}

// Looks at each character by itself, not at the text as a number: "12a3" gives 2. An empty text
// gives none.
std::optional<std::size_t> frmAutoSave::FirstNonDigit(const std::u16string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!runtime::IsNumeric(std::u16string_view(text).substr(i, 1))) {
            return i;
        }
    }
    return std::nullopt;
}

// Sets minutes only when the answer is Valid: "30" sets it to 30, while "1000" gives OutOfRange
// and leaves it alone. Any refusal other than the range counts as NotNumeric.
frmAutoSave::IntervalCheck frmAutoSave::CheckInterval(const std::u16string& text,
                                                      std::int32_t& minutes) {
    const FieldNumber::Reading value = FieldNumber::Read(text, IntervalRule());
    switch (value.Failure) {
    case FieldNumber::Refusal::None:
        minutes = value.Long();
        return IntervalCheck::Valid;
    case FieldNumber::Refusal::OutOfRange:
        return IntervalCheck::OutOfRange;
    default:
        return IntervalCheck::NotNumeric;
    }
}

void frmAutoSave::OnLoad() {
    bool autoSave = false;
    std::int32_t interval = 0;
    std::int16_t backUp = 0;
    mdlCommon::ReadAutoSaveSettings(autoSave, interval, backUp);
    m_chkBackUp->setChecked(backUp == 1);
    m_optAutoSave[autoSave ? 0 : 1]->setChecked(true);
    // Setting the text also raises txtInterval_Change, so the stored number passes through the
    // same filter as typed text.
    m_txtInterval->setText(QString::number(interval));
    EnableInterval();
}

// Switching automatic save off only disables the interval. Its number stays in the box, and
// cmdOK_Click still checks and stores it.
void frmAutoSave::EnableInterval() {
    const bool on = m_optAutoSave[0]->isChecked();
    m_txtInterval->setEnabled(on);
    m_udInterval->setEnabled(on);
    m_lblInterval->setEnabled(on);
}

void frmAutoSave::optAutoSave_Click(int /*index*/) {
    EnableInterval();
}

// Removes one character per call and lets the nested call take the next: "1a2b" becomes "12b",
// then "12", where FirstNonDigit finds nothing and the chain ends.
void frmAutoSave::txtInterval_Change() {
    const std::u16string text = m_txtInterval->text().toStdU16String();
    const std::optional<std::size_t> bad = FirstNonDigit(text);
    if (!bad) {
        return;
    }
    // Setting the text raises this handler again, which removes the next such character.
    std::u16string kept = text;
    kept.erase(*bad, 1);
    m_txtInterval->setText(QString::fromStdU16String(kept));
    // setText moves the cursor to the end, so it is put back where the character was removed. The
    // outermost call sets it last: for "1a2b" it ends at 1.
    m_txtInterval->setCursorPosition(static_cast<int>(*bad));
}

void frmAutoSave::cmdOK_Click() {
    // Finds the rule by the box's object name, so the name must be the one registered in the
    // constructor.
    const FieldNumber::Reading interval = FieldRules::Of(*this)->ReadNumber(
        m_txtInterval->objectName(), m_txtInterval->text().toStdU16String());
    if (!interval.Ok()) {
        forms::MsgBox(interval.Message, forms::vbOKOnly, u"エラー");
        m_txtInterval->setFocus();
        return;
    }
    const std::int32_t minutes = interval.Long();
    // If the write fails the dialog stays open with its entries, and the hook is not called.
    if (!mdlCommon::WriteAutoSaveSettings(m_optAutoSave[0]->isChecked(), minutes,
                                          m_chkBackUp->isChecked() ? 1 : 0)) {
        settings::ShowSystemIniNotWritten();
        return;
    }
    // Called after the write, so a hook that reads the settings again gets the new ones.
    if (ResetAutoSaveInfo()) {
        ResetAutoSaveInfo()();
    }
    Unload();
}

// Closes without writing, so the stored settings and the hook are left alone.
void frmAutoSave::cmdCancel_Click() {
    Unload();
}
