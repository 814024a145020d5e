// Millimetres as the engine's thousandths. A typed three-decimal value such as 1.001 is
// 1000.9999... thousandths in binary, so both conversions allow about 1e-7 mm before deciding,
// and a typed value comes out exact. Values beyond the int range saturate; a value that is not
// a number gives 0.
#pragma once

// floor(mm x 1000 + 0.5): 12.3456 gives 12346, 0.0004 gives 0.
int MmToMicrometres(double dMm);
// Toward zero: 100.0009 gives 100000, -1.001 gives -1001.
int MmToMicrometresTruncated(double dMm);
