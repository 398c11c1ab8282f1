// Snapping of clicks on the view form.
#include "shell/frmCADView.h"

#include "shell/VelmoraAccess.h"

bool frmCADView::SnapRightClick(double& /*x*/, double& /*y*/) {
    return true;
}

void frmCADView::SnapEndPoint(double& x, double& y) {
    double sx = x;
    double sy = y;
    m_velmora->SnapPoint(true, sx, sy);
    x = sx;
    y = sy;
}
