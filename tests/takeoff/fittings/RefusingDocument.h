// A document whose writes to one element are refused, as a failing control would; it notes
// which elements took a write before the first refusal, so that a test can see a change was
// cut off midway. InstalledAsCurrent makes it the document the shared routines work on.
#pragma once

#include "../figures/edit/ForwardingDocument.h"

#include <vector>

namespace fittingstest {

class RefusingDocument : public figureedittest::ForwardingDocument {
public:
    RefusingDocument(DocumentControl& inner, std::int32_t refused)
        : ForwardingDocument(inner), m_refused(refused) {}
    bool WriteElementBytes(std::int32_t number, std::int32_t position,
                           std::span<const std::uint8_t> bytes) override {
        if (number == m_refused) {
            ++m_refusals;
            return false;
        }
        if (m_refusals == 0) {
            m_writtenBefore.push_back(number);
        }
        return ForwardingDocument::WriteElementBytes(number, position, bytes);
    }
    int Refusals() const { return m_refusals; }
    // The elements written before the first refusal, in order, repeats included.
    const std::vector<std::int32_t>& WrittenBefore() const { return m_writtenBefore; }

private:
    std::int32_t m_refused;
    int m_refusals = 0;
    std::vector<std::int32_t> m_writtenBefore;
};

// The routines that take no document (the removal of a fitting's deduction among them) use
// this one for the scope's lifetime.
class InstalledAsCurrent {
public:
    explicit InstalledAsCurrent(DocumentControl& doc) : m_previous(CurrentDocument()) {
        SetCurrentDocument(&doc);
    }
    ~InstalledAsCurrent() { SetCurrentDocument(m_previous); }
    InstalledAsCurrent(const InstalledAsCurrent&) = delete;
    InstalledAsCurrent& operator=(const InstalledAsCurrent&) = delete;

private:
    DocumentControl* m_previous;
};

} // namespace fittingstest
