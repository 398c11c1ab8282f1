// The group-name record (type 16): it names a group and holds the id that the members carry in
// their header. It is bookkeeping only: never drawn, never selected, no extent, and it belongs to
// no group itself.
#pragma once

#include "model/CDrawElement.h"

#include <string>

class CGroupElement : public CDrawElement {
public:
    // Empty record for the readers; valid.
    CGroupElement();
    // Takes the current colour, line type, width, layer and line factor; group id 0. Valid
    // unless the name is too long for the record's 16-bit length word.
    CGroupElement(std::string name, std::int32_t id);

    // Name (CP932) and id. 1.
    int GetData(std::string& name, std::int32_t& id) const;
    const std::string& GetName() const { return m_name; }
    std::int32_t GetId() const { return m_id; }

    // A copy under another name and id that keeps the attributes, group id, tag and user data
    // (pasted and decomposed group records get fresh ids); invalid when the name is too long.
    std::unique_ptr<CGroupElement> WithNameAndId(std::string name, std::int32_t id) const;

    // A copy with the name, id, attributes and user data; the transform is not used.
    std::unique_ptr<CDrawElement> Clone(const ElementTransform& transform,
                                        double angle) const override;
    int Write(ByteWriter& out) const override;
    int Read(ByteReader& in) override;

private:
    std::string m_name;
    std::int32_t m_id = 0;
};
