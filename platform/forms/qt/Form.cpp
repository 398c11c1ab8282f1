// Form life cycle over QDialog: load, modal and modeless show, hide, unload with its handlers.
#include "platform/forms/qt/Form.h"

#include "platform/forms/Twips.h"
#include "platform/forms/qt/ModalSeam.h"
#include "platform/forms/qt/ToolWindows.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QEventLoop>

#include <vector>

namespace forms {

namespace {

std::vector<Form*>& Registry() {
    static std::vector<Form*> forms;
    return forms;
}

} // namespace

Form::Form(QWidget* parent) : QDialog(parent) {
    Registry().push_back(this);
}

const std::vector<Form*>& Form::AllForms() {
    return Registry();
}

Form::~Form() {
    std::erase(Registry(), this);
    // A modal show that still waits on this form must not wait for ever.
    for (QEventLoop* loop : m_modalLoops) {
        loop->quit();
    }
}

void Form::Load() {
    if (m_loaded) {
        return;
    }
    m_loaded = true;
    OnLoad();
}

void Form::ShowModal() {
    Load();
    m_result = ResultCancel;
    // The tool windows keep clear of the dialog while it is shown.
    const ModalWindowShown shown(*this);
    ModalSeam::Current().ShowModal(*this);
}

void Form::ShowModeless() {
    Load();
    m_result = ResultCancel;
    setWindowModality(Qt::NonModal);
    show();
    raise();
}

void Form::Hide() {
    hide();
}

void Form::EndShow(int result) {
    m_result = result;
    Hide();
}

bool Form::Unload() {
    if (!m_loaded) {
        return true;
    }
    if (!RunUnloadHandlers(vbFormCode)) {
        return false;
    }
    hide();
    return true;
}

bool Form::RunUnloadHandlers(int unloadMode) {
    bool cancel = false;
    OnQueryUnload(cancel, unloadMode);
    if (cancel) {
        return false;
    }
    OnUnload(cancel);
    if (cancel) {
        return false;
    }
    m_loaded = false;
    return true;
}

void Form::setVisible(bool visible) {
    QDialog::setVisible(visible);
    if (!visible) {
        for (QEventLoop* loop : m_modalLoops) {
            loop->quit();
        }
    }
}

void Form::closeEvent(QCloseEvent* event) {
    // The close box answers Cancel, also when the form's handlers keep it loaded.
    m_result = ResultCancel;
    if (m_loaded && !RunUnloadHandlers(vbFormControlMenu)) {
        event->ignore();
        return;
    }
    event->accept();
}

void Form::reject() {
    // Esc: the toolkit presses the form's Cancel button and otherwise does nothing (QDialog
    // would close the form).
    if (m_cancelButton != nullptr && m_cancelButton->isEnabled() && m_cancelButton->isVisible()) {
        m_result = ResultCancel;
        m_cancelButton->click();
    }
}

QString IndexedName(const QString& name, int index) {
    return name + QLatin1Char('(') + QString::number(index) + QLatin1Char(')');
}

void SetTwipsGeometry(QWidget& widget, int left, int top, int width, int height) {
    widget.setGeometry(PixelsFromTwips(left), PixelsFromTwips(top), PixelsFromTwips(width),
                       PixelsFromTwips(height));
}

void SetTwipsSize(QWidget& widget, int width, int height) {
    widget.resize(PixelsFromTwips(width), PixelsFromTwips(height));
}

} // namespace forms
