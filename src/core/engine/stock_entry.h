// Where a straight move enters a stock block, for the check of rapids against the stock.
#pragma once

#include "plot/geometry.h"
#include "plot/stock_drawing.h"

#include <optional>

// The point (mm) at which the straight path from sFrom to sTo first reaches the inside of the
// stock block, for a path that starts outside the block or on its surface. A path that only
// runs along the surface, ends on it or starts inside enters nothing; neither does a block of
// no thickness or of another stock type.
std::optional<SPoint3> FindStockEntry(const SPoint3& sFrom, const SPoint3& sTo,
                                      const SStockSettings& sStock);
