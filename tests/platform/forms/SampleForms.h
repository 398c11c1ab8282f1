// Small forms built the way the program's dialog forms are: controls named by objectName,
// setData before the modal show, buttons that end the showing with the form's result, GetData
// after it, and a check that refuses bad input with a message box.
#pragma once

#include "platform/forms/qt/Form.h"
#include "platform/forms/qt/ModalSeam.h"
#include "platform/runtime/Runtime.h"

#include <QLineEdit>
#include <QPushButton>

// A value dialog: "OK" accepts a number in txtValue, refuses anything else with a message.
class frmValueEdit : public forms::Form {
public:
    frmValueEdit() {
        setObjectName(QStringLiteral("frmValueEdit"));
        m_txtValue = new QLineEdit(this);
        m_txtValue->setObjectName(QStringLiteral("txtValue"));
        m_cmdOK = new QPushButton(QStringLiteral("OK"), this);
        m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
        m_cmdCancel = new QPushButton(QString::fromUtf8("ｷｬﾝｾﾙ"), this);
        m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
        SetCancelButton(m_cmdCancel);
        forms::SetTwipsGeometry(*m_txtValue, 120, 120, 1500, 300);
        forms::SetTwipsGeometry(*m_cmdOK, 120, 600, 900, 375);
        forms::SetTwipsGeometry(*m_cmdCancel, 1140, 600, 900, 375);
        forms::SetTwipsSize(*this, 2400, 1200);
        QObject::connect(m_cmdOK, &QPushButton::clicked, [this] { cmdOK_Click(); });
        QObject::connect(m_cmdCancel, &QPushButton::clicked, [this] { cmdCancel_Click(); });
    }

    void setData(double value) {
        m_value = value;
        m_txtValue->setText(QString::fromStdU16String(runtime::CStr(value)));
    }
    bool GetData(double& value) const {
        value = m_value;
        return IsOK();
    }

    int m_loadCount = 0;
    int m_unloadCount = 0;
    bool m_refuseClose = false;
    std::vector<int> m_queryUnloadModes;

protected:
    void OnLoad() override { ++m_loadCount; }
    void OnQueryUnload(bool& cancel, int unloadMode) override {
        m_queryUnloadModes.push_back(unloadMode);
        if (m_refuseClose && unloadMode == forms::vbFormControlMenu) {
            cancel = true;
            Hide(); // the program's tool windows hide instead of closing
        }
    }
    void OnUnload(bool&) override { ++m_unloadCount; }

private:
    void cmdOK_Click() {
        const std::u16string text = m_txtValue->text().toStdU16String();
        if (!runtime::IsNumeric(text)) {
            forms::MsgBox(u"数値を入力して下さい", forms::vbOKOnly, u"Check");
            m_txtValue->setFocus();
            return;
        }
        m_value = runtime::CDbl(text).Value();
        EndShow(ResultOK);
    }
    void cmdCancel_Click() { EndShow(ResultCancel); }

    QLineEdit* m_txtValue = nullptr;
    QPushButton* m_cmdOK = nullptr;
    QPushButton* m_cmdCancel = nullptr;
    double m_value = 0.0;
};
