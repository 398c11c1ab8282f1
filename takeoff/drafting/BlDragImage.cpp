// The dragged image of auxiliary lines and its turn and mirror steps.
#include "drafting/BlDragImage.h"

#include "automation/CVelmoraCtrl.h"

// Keeps the transform of the dragged image and shows or removes the image in the control. The
// angle is the sum of a mirror part and a turn part, kept apart so that mirror steps and turns can
// be mixed in any order; Fold adds them and brings a sum such as 180 + 195 = 375 back to 15.
// Hiding or stopping leaves the transform readable, and only mode 0 resets it.
void BlDragImage::Fold() {
    m_angle = m_flipAngle + m_turnAngle;
    if (m_angle > 359.999) {
        m_angle -= 360.0;
    } else if (m_angle < -0.001) {
        m_angle += 360.0;
    }
}

void BlDragImage::Update(CVelmoraCtrl& control, std::int16_t mode,
                         const std::vector<std::int32_t>& elements, double value) {
    switch (mode) {
    case 0:
        m_angle = m_flipAngle = m_turnAngle = 0.0;
        m_rev = false;
        m_flipStep = 0;
        // The old image has to go first: Show does nothing while one is up, so the new elements
        // would not appear.
        Hide(control);
        m_elements = elements;
        Show(control);
        return;
    case 1:
        m_turnAngle += 15.0;
        Fold();
        break;
    case 2:
        // The steps give mirror with 180, no mirror with 180, mirror with 0, no mirror with 0.
        // Steps 2 and 0 change only the mirror flag, so the angle needs no Fold.
        m_flipStep = static_cast<std::int16_t>((m_flipStep + 1) % 4);
        if (m_flipStep == 1) {
            m_flipAngle += 180.0;
            m_rev = true;
            Fold();
        } else if (m_flipStep == 3) {
            m_flipAngle -= 180.0;
            m_rev = true;
            Fold();
        } else {
            m_rev = false;
        }
        break;
    case 3:
        m_turnAngle = value;
        Fold();
        break;
    case -1:
        Hide(control);
        m_elements.clear();
        return;
    default:
        return;
    }
    // A hidden image only has its transform changed; the next Show uses it.
    if (m_shown) {
        Hide(control);
        Show(control);
    }
}

void BlDragImage::Show(CVelmoraCtrl& control) {
    if (m_elements.empty() || m_shown) {
        return;
    }
    control.SetDrag(static_cast<std::int32_t>(m_elements.size()), m_elements.data(), m_baseX,
                    m_baseY, m_angle, 1.0, automation::ToBool(m_rev));
    m_shown = true;
}

void BlDragImage::Hide(CVelmoraCtrl& control) {
    if (m_shown) {
        control.ResetDrag();
        m_shown = false;
    }
}
