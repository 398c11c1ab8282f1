// The control's properties that hand out element objects and element collections: one element
// by number, and the collections of all elements, the selection, a layer, a group, a tag and
// the element mask. None opens a bracket or draws; while the control prints they give Nothing.
#include "automation/CVelmoraCtrl.h"
#include "automation/ControlInternals.h"
#include "automation/ControlMembers.h"
#include "automation/DrawElement.h"
#include "automation/DrawElements.h"
#include "automation/MemberBinding.h"

#include "model/CDrawElement.h"

// Answers requests for elements with objects built on the control and its database m_Db. A single
// element is looked up by number first and then addressed by its slot index, while each collection
// comes from the DrawElements factory that fits its filter. Numbers count from 1 and indices from
// 0, so element 1 sits at index 0. Three const helpers read m_Db directly and, unlike the getters,
// do not ask whether the control is printing.
std::shared_ptr<DrawElement> CVelmoraCtrl::GetDrawElement(std::int32_t nElmNo) {
    if (IsPrinting() || m_Db.GetElement(ElementNumber{nElmNo}) == nullptr) {
        return nullptr;
    }
    return DrawElement::ForSlot(*this, ToIndex(ElementNumber{nElmNo}).value);
}

// Fills two parallel vectors in ascending number order: numbers[k] and layers[k] describe the same
// element. What the caller left in them is dropped, and a count of zero leaves both empty.
void CVelmoraCtrl::GetLiveElementLayers(std::vector<std::int32_t>& numbers,
                                        std::vector<std::int16_t>& layers) const {
    numbers.clear();
    layers.clear();
    const std::int32_t count = m_Db.GetCount();
    for (std::int32_t i = 0; i < count; ++i) {
        const ElementIndex index{i};
        // A deleted slot keeps its place in the count, so the numbers after it do not shift: with
        // three slots and the second deleted, numbers becomes 1, 3.
        const CDrawElement* element =
            m_Db.IsDeletedIndex(index) ? nullptr : m_Db.GetElementAt(index);
        if (element != nullptr) {
            numbers.push_back(i + 1);
            layers.push_back(static_cast<std::int16_t>(element->GetLayer()));
        }
    }
}

std::uint64_t CVelmoraCtrl::GetContentRevision() const {
    return m_Db.GetContentRevision();
}

std::int32_t CVelmoraCtrl::GetUndoTarget() const {
    return m_Db.FindUndoTarget();
}

std::shared_ptr<DrawElements> CVelmoraCtrl::GetDrawElements() {
    return IsPrinting() ? nullptr : DrawElements::AllOf(*this);
}

std::shared_ptr<DrawElements> CVelmoraCtrl::GetSelectElements() {
    return IsPrinting() ? nullptr : DrawElements::SelectionOf(*this);
}

std::shared_ptr<DrawElements> CVelmoraCtrl::GetLayerElements(std::int16_t nLayerNo) {
    return IsPrinting() ? nullptr : DrawElements::LayerOf(*this, nLayerNo);
}

std::shared_ptr<DrawElements> CVelmoraCtrl::GetGroupElements(QString cGroupName) {
    return IsPrinting() ? nullptr : DrawElements::GroupOf(*this, cGroupName);
}

std::shared_ptr<DrawElements> CVelmoraCtrl::GetTagsElements(std::int32_t nTag) {
    return IsPrinting() ? nullptr : DrawElements::TagOf(*this, nTag);
}

std::shared_ptr<DrawElements> CVelmoraCtrl::GetMaskedElements() {
    return IsPrinting() ? nullptr : DrawElements::MaskedOf(*this);
}

void RegisterCollectionMembers(MemberRegistrar<CVelmoraCtrl>& r) {
    using C = CVelmoraCtrl;
    // The signature text has to agree with the getter's parameter: I4 for int32, I2 for int16,
    // BSTR for QString.
    r.PropertyGet<&C::GetDrawElement>("DrawElement", 193, "DISPATCH (I4 nElmNo)");
    r.PropertyGet<&C::GetDrawElements>("DrawElements", 24, "DISPATCH");
    r.PropertyGet<&C::GetSelectElements>("SelectElements", 25, "DISPATCH");
    r.PropertyGet<&C::GetGroupElements>("GroupElements", 192, "DISPATCH (BSTR cGroupName)");
    r.PropertyGet<&C::GetLayerElements>("LayerElements", 210, "DISPATCH (I2 nLayerNo)");
    r.PropertyGet<&C::GetTagsElements>("TagsElements", 290, "DISPATCH (I4 nTag)");
    r.PropertyGet<&C::GetMaskedElements>("MaskedElements", 217, "DISPATCH");
}
