// The control's persisted properties as the host sees them: the exchange hook, the block the
// host keeps with its form, and the modified mark that tells it to save again.
#include "automation/CVelmoraCtrl.h"
#include "automation/ControlInternals.h"
#include "automation/ControlSite.h"
#include "automation/PropertyBag.h"

#include "draw/ViewTransform.h"

void CVelmoraCtrl::DoPropExchange(PropExchange& px) {
    ExchangeDrawProperties(px, m_Settings);
}

std::vector<std::uint8_t> CVelmoraCtrl::SaveProperties() {
    PropertyBag bag;
    PropBagExchange px(bag, PropExchange::Mode::Save);
    DoPropExchange(px);
    SetModifiedFlag(false);
    return bag.ToBytes();
}

bool CVelmoraCtrl::LoadProperties(std::span<const std::uint8_t> block, QString* error) {
    std::string reason;
    std::optional<PropertyBag> bag = PropertyBag::FromBytes(block, &reason);
    if (!bag) {
        if (error) {
            *error = QString::fromStdString(reason);
        }
        return false;
    }
    PropBagExchange px(*bag, PropExchange::Mode::Load);
    DoPropExchange(px);
    SetModifiedFlag(false);
    return true;
}

void CVelmoraCtrl::ResetProperties() {
    PropertyBag none;
    PropBagExchange px(none, PropExchange::Mode::Reset);
    DoPropExchange(px);
    SetModifiedFlag(false);
}

void CVelmoraCtrl::MovePointerTo(double x, double y) {
    gdi::Point device;
    if (m_Site != nullptr && WorldToDevicePoint(m_Settings, x, y, device) != 0) {
        m_Site->SetPointerPos(device.x, device.y);
    }
}
