#include "framework/DialogTemplate.h"

namespace vlt {

DialogBaseUnits BaseUnitsForPointSize(int pointSize) {
    // The metrics of the shell dialog font at 96 dots per inch, which the templates assume.
    if (pointSize <= 8)
        return {6, 13};
    if (pointSize == 9)
        return {7, 15};
    if (pointSize == 10)
        return {7, 16};
    return {8, 19};
}

int DluToPixelsX(int dlu, const DialogBaseUnits& units) {
    return (dlu * units.x + 2) / 4;
}
int DluToPixelsY(int dlu, const DialogBaseUnits& units) {
    return (dlu * units.y + 4) / 8;
}

} // namespace vlt
