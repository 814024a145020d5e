// How a point of the tool path is shown when the part turns on a rotary B axis: the point is
// turned about the axis line by the angle the axis has moved since the origin was set. The plot
// and the DXF output show B moves the same way.
#pragma once

#include "plot/b_axis_settings.h"
#include "plot/geometry.h"

// sPoint (mm) turned by dAngle degrees about the axis line of sAxis; unchanged when the B axis
// is ignored.
SPoint3 RotateAboutBAxis(const BAxisSettings& sAxis, const SPoint3& sPoint, double dAngle);
