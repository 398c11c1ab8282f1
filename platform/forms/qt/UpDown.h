// The forms toolkit's spin button bound to a text box: a pair of arrow buttons beside the box,
// each click raising or lowering the whole number in the box by one within a range, then
// telling the owner (its UpClick and DownClick handlers).
#pragma once

#include <QWidget>

#include <functional>

class QLineEdit;
class QToolButton;

namespace forms {

class UpDown : public QWidget {
public:
    explicit UpDown(QWidget* parent = nullptr);

    // The box whose number the arrows change.
    void SetBuddy(QLineEdit* buddy) { m_buddy = buddy; }
    QLineEdit* Buddy() const { return m_buddy; }
    void SetRange(int min, int max);

    // A click on the upper or lower arrow, as the user makes it. A box that holds no whole
    // number counts as the range's lower end.
    void ClickUp();
    void ClickDown();

    std::function<void()> UpClick;
    std::function<void()> DownClick;

private:
    void Step(int delta);

    QLineEdit* m_buddy = nullptr;
    QToolButton* m_up = nullptr;
    QToolButton* m_down = nullptr;
    int m_min = 0;
    int m_max = 10;
};

} // namespace forms
