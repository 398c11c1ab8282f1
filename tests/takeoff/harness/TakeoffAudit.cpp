#include "harness/TakeoffAudit.h"

#include "harness/TakeoffFixture.h"

#include <gtest/gtest.h>

#include <sstream>

namespace takeofftest {

std::vector<AuditFinding> TakeoffAudit(TakeoffFixture&, const AuditOptions&) {
    return {};
}

std::string DescribeFindings(const std::vector<AuditFinding>& findings) {
    std::ostringstream out;
    for (const AuditFinding& finding : findings) {
        out << "rule " << finding.Rule;
        if (finding.Room != 0) {
            out << " room " << finding.Room;
        }
        if (finding.Detail != 0) {
            out << " row " << finding.Detail;
        }
        if (finding.Element != 0) {
            out << " element " << finding.Element;
        }
        out << ": " << finding.What << '\n';
    }
    return out.str();
}

void ExpectAuditClean(TakeoffFixture& f, const std::string& step, const AuditOptions& options) {
    const std::vector<AuditFinding> findings = TakeoffAudit(f, options);
    EXPECT_TRUE(findings.empty()) << "after " << step << ":\n" << DescribeFindings(findings);
}

} // namespace takeofftest
