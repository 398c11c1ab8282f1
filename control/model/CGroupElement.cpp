// The group-name record: construction, copy and its native record.
#include "model/CGroupElement.h"

#include "platform/bytes/ByteReader.h"
#include "platform/bytes/ByteWriter.h"

namespace {

// Header, id and the name's NUL: the record length is this plus the name's bytes.
constexpr std::size_t FixedRecordBytes = ElementRecordHeaderSize + 4 + 1;

} // namespace

CGroupElement::CGroupElement() : CDrawElement(ElementType::Group) {
    m_groupId = 0;
}

CGroupElement::CGroupElement(std::string name, std::int32_t id)
    : CDrawElement(ElementType::Group), m_name(std::move(name)), m_id(id) {
    TakeCurrentAttributes();
    m_groupId = 0;
    // A record longer than its length word can say could never be read back.
    SetValid(FixedRecordBytes + m_name.size() <= 0xFFFF);
}

int CGroupElement::GetData(std::string& name, std::int32_t& id) const {
    name = m_name;
    id = m_id;
    return 1;
}

std::unique_ptr<CGroupElement> CGroupElement::WithNameAndId(std::string name,
                                                           std::int32_t id) const {
    auto group = std::make_unique<CGroupElement>(std::move(name), id);
    group->CopyAttributesFrom(*this);
    return group;
}

std::unique_ptr<CDrawElement> CGroupElement::Clone(const ElementTransform&, double) const {
    auto copy = std::make_unique<CGroupElement>();
    copy->CopyAttributesFrom(*this);
    copy->m_name = m_name;
    copy->m_id = m_id;
    copy->m_valid = m_valid;
    return copy;
}

int CGroupElement::Write(ByteWriter& out) const {
    ByteWriter fields;
    fields.WriteI32(m_id);
    fields.WriteCString(m_name);
    return WriteRecord(out, fields.View());
}

int CGroupElement::Read(ByteReader& in) {
    return ReadRecord(in, [this](ByteReader& f) {
        const std::int32_t id = f.ReadI32();
        std::string name = f.ReadCString();
        if (!f.Ok()) {
            return false;
        }
        m_id = id;
        m_name = std::move(name);
        return true;
    });
}
