#include "generators/headless_entities.h"

#include "cam/entity_list_file.h"
#include "cam/spline_cut.h"
#include "cam/tool_change.h"

// One line per entity type with a class; a type without one reports that it is not available.
void RegisterHeadlessEntities(TEntityRegistry& cRegistry) {
    RegisterHeadless<TCAMToolChange>(cRegistry, kEntityToolChange);
    RegisterHeadless<SCAMSplineCut>(cRegistry, kEntitySplineCut);
}
