// The spin button: two arrow buttons stepping the number of a text box.
#include "platform/forms/qt/UpDown.h"

#include "platform/runtime/Runtime.h"

#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace forms {

UpDown::UpDown(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_up = new QToolButton(this);
    m_up->setArrowType(Qt::UpArrow);
    m_down = new QToolButton(this);
    m_down->setArrowType(Qt::DownArrow);
    for (QToolButton* button : {m_up, m_down}) {
        // Two buttons 11 pixels high, with no margins or spacing, exactly fill the fixed 16 by 22
        // size set below.
        button->setFixedSize(16, 11);
        // A click on an arrow leaves the keyboard focus where it was.
        button->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(button);
    }
    QObject::connect(m_up, &QToolButton::clicked, this, [this] { ClickUp(); });
    QObject::connect(m_down, &QToolButton::clicked, this, [this] { ClickDown(); });
    setFixedSize(16, 22);
}

// Ends given in reverse order are swapped, since std::clamp in Step needs min <= max. The box
// keeps its text until the next click.
void UpDown::SetRange(int min, int max) {
    m_min = std::min(min, max);
    m_max = std::max(min, max);
}

void UpDown::ClickUp() {
    Step(1);
    // Runs after Step, so the handler reads the new number; it also runs when the number stayed at
    // the range's end or no box is set.
    if (UpClick) {
        UpClick();
    }
}

void UpDown::ClickDown() {
    Step(-1);
    if (DownClick) {
        DownClick();
    }
}

void UpDown::Step(int delta) {
    if (m_buddy == nullptr) {
        return;
    }
    const runtime::Result<std::int32_t> number = runtime::CLng(m_buddy->text().toStdU16String());
    // With the range 0 to 10, "50" counts as 10, so a down click writes 9; unreadable text counts
    // as 0, so an up click writes 1.
    const int current = number ? std::clamp<int>(number.Value(), m_min, m_max) : m_min;
    const int next = std::clamp(current + delta, m_min, m_max);
    m_buddy->setText(QString::number(next));
}

} // namespace forms
