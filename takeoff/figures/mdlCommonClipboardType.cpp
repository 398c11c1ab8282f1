// The kind and base point of the copy on the control's clipboard, read from its marker point.
#include "figures/mdlCommonClipboardType.h"

#include "framework/frmCADView.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/DrawElement.h"
#include "automation/DrawElements.h"

#include "platform/runtime/Runtime.h"

namespace mdlCommon {

namespace {

// These spellings must match the text stored in the marker; correcting them would stop copies from
// being recognised.
const QString kCopyPoint = QStringLiteral("CLIPBORD_COPY_POINT");
const QString kDataType = QStringLiteral("CLIPBORD_DATA_TYPE");
constexpr std::int32_t kPointType = 1;

} // namespace

std::int16_t GetClipboardDataType(frmCADView& view, double& baseX, double& baseY) {
    CVelmoraCtrl& work = view.VMTmp();
    if (work.IsClipboardAvailable() == automation::False) {
        return 0;
    }
    // Elements left from earlier use would be counted and could supply a wrong marker.
    work.Clear();
    work.ClipboardPast(0.0, 0.0, 0.0, 1.0, automation::False, automation::False, automation::False);
    std::int16_t kind = 0;
    const auto all = work.GetDrawElements();
    const std::int32_t count = all ? all->GetCount() : 0;
    // A single element cannot be a marker together with copied content, so the loop is then
    // skipped and the kind stays 0.
    for (std::int32_t i = 0; count > 1 && i < count; ++i) {
        const auto element = all->GetItem(i);
        if (!element || element->GetType() != kPointType) {
            continue;
        }
        const QString first = element->GetUserAreaStr(0);
        if (!first.startsWith(kCopyPoint, Qt::CaseInsensitive)) {
            continue;
        }
        // "CLIPBORD_COPY_POINT=120,50" is cut down to "120,50", giving baseX 120 and baseY 50.
        QString point = first;
        point.remove(kCopyPoint, Qt::CaseInsensitive);
        point.remove(QLatin1Char('='));
        const QStringList parts = point.split(QLatin1Char(','));
        if (parts.size() >= 2) {
            const std::u16string xs = parts[0].toStdU16String();
            const std::u16string ys = parts[1].toStdU16String();
            // Both parts must be numeric before either is taken, so the base point is never half
            // replaced.
            if (runtime::IsNumeric(xs) && runtime::IsNumeric(ys)) {
                baseX = runtime::Val(xs).ValueOr(baseX);
                baseY = runtime::Val(ys).ValueOr(baseY);
            }
        }
        // The second text's position depends on the first one's length: 26 characters, as in
        // "CLIPBORD_COPY_POINT=120,50", put it at 105.
        const QString type =
            element->GetUserAreaStr(4 * static_cast<std::int32_t>(first.size()) + 1);
        if (type.startsWith(kDataType, Qt::CaseInsensitive)) {
            const QStringList words = type.split(QLatin1Char('='));
            const QString name = words.size() > 1 ? words[1] : QString();
            // The kind's name is compared with case, unlike the two prefixes.
            if (name == QLatin1String("Room")) {
                kind = 1;
            } else if (name == QLatin1String("BaseLine")) {
                kind = 2;
            }
        }
        // The first marker decides, even if its point or kind could not be read.
        break;
    }
    work.Clear();
    return kind;
}

} // namespace mdlCommon
