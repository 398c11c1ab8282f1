// The automatic snap dialog: three boxes read from and written to system.ini.
#include "settings/frmFileSnapSetting.h"

#include "settings/SettingsMessages.h"

#include "document/mdlCommonSettings.h"

#include "platform/forms/qt/Screen.h"
#include "platform/runtime/Runtime.h"

#include <QCheckBox>
#include <QPushButton>

#include <string>
#include <vector>

// Builds the window and its controls by hand. A box's place i is at once its place in captions, in
// m_ckSel and in the list exchanged with LoadSaveSnapSettings, so a new or moved caption also
// shifts what is stored for the others.
frmFileSnapSetting::frmFileSnapSetting(QWidget* parent) : forms::Form(parent) {
    setObjectName(QStringLiteral("frmFileSnapSetting"));
    setWindowTitle(QString::fromStdU16String(u"自動スナップ設定"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    forms::SetTwipsSize(*this, 2760, 1710);
    setFixedSize(size());

    const std::array<const char16_t*, 3> captions{u"交点", u"端点", u"中点"};
    for (int i = 0; i < 3; ++i) {
        auto* box = new QCheckBox(QString::fromStdU16String(captions[i]), this);
        box->setObjectName(forms::IndexedName(QStringLiteral("ckSel"), i));
        // The rows lie 330 twips apart, which puts the tops at 120, 450 and 780.
        forms::SetTwipsGeometry(*box, 240, 120 + i * 330, 1200, 270);
        box->setChecked(true);
        m_ckSel[static_cast<std::size_t>(i)] = box;
    }
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOk"));
    forms::SetTwipsGeometry(*ok, 1560, 120, 1035, 375);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this]() { cmdOk_Click(); });
    auto* cancel = new QPushButton(QString::fromStdU16String(u"ｷｬﾝｾﾙ"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    forms::SetTwipsGeometry(*cancel, 1560, 600, 1035, 375);
    // In a Qt dialog an auto-default button takes over Enter while it has the focus; without that,
    // Enter stays with OK.
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, [this]() { cmdCancel_Click(); });
    SetCancelButton(cancel);
}

void frmFileSnapSetting::OnLoad() {
    forms::SetMousePointer(forms::vbDefault);
    std::vector<std::u16string> values;
    mdlCommon::LoadSaveSnapSettings(true, values);
    // Runs over the boxes, not the values: with a list of just "0" the first box is off and the
    // other two are on, because a missing value counts as 1.
    for (std::size_t i = 0; i < m_ckSel.size(); ++i) {
        // The snap itself takes a kind as on only for 1; a box shows exactly that.
        const runtime::Result<std::int16_t> value =
            i < values.size() ? runtime::CInt(values[i]) : runtime::Result<std::int16_t>(1);
        m_ckSel[i]->setChecked(value.Ok() && value.Value() == 1);
    }
}

void frmFileSnapSetting::cmdOk_Click() {
    std::vector<std::u16string> values;
    for (QCheckBox* box : m_ckSel) {
        values.emplace_back(box->isChecked() ? u"1" : u"0");
    }
    // A failed write leaves the dialog open with the boxes as the user set them, so OK can be
    // tried again.
    if (!mdlCommon::LoadSaveSnapSettings(false, values)) {
        settings::ShowSystemIniNotWritten();
        return;
    }
    Unload();
}

void frmFileSnapSetting::cmdCancel_Click() {
    Unload();
}
