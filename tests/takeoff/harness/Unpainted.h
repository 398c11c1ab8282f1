// Windows shown without being painted: while a scope lives, the offscreen platform's expose and
// update requests reach no window, so a form shown and answered by script is laid out, polished
// and driven as ever, but never drawn. For long runs that read the forms only through their
// widgets (the random sessions open the lists hundreds of times); what a form looks like is
// checked by the tests that render it.
//
//     takeofftest::Unpainted unpainted;
//     ... forms shown through the scripted seam ...
#pragma once

#include <QObject>

namespace takeofftest {

class Unpainted : public QObject {
public:
    Unpainted();
    ~Unpainted() override;
    Unpainted(const Unpainted&) = delete;
    Unpainted& operator=(const Unpainted&) = delete;

    // How many paints it kept from happening, to see that it does something.
    int Kept() const { return m_kept; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int m_kept = 0;
};

} // namespace takeofftest
