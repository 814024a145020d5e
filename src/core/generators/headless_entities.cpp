#include "generators/headless_entities.h"

#include "cam/entity_list_file.h"
#include "cam/manual_code.h"
#include "cam/mill_speed_feed.h"
#include "cam/pocket.h"
#include "cam/spline_cut.h"
#include "cam/tool_change.h"
#include "generators/hpgl_import_dialog.h"

// One line per entity type with a class; a type without one reports that it is not available.
void RegisterHeadlessEntities(TEntityRegistry& cRegistry) {
    RegisterHeadless<TCAMMillSpeedFeed>(cRegistry, kEntitySpeedFeed);
    RegisterHeadless<TCAMToolChange>(cRegistry, kEntityToolChange);
    RegisterHeadless<TCAMPocket>(cRegistry, kEntityPocket);
    RegisterHeadless<SCAMSplineCut>(cRegistry, kEntitySplineCut);
    RegisterHeadless<SCAMManualCode>(cRegistry, kEntityManualCode);
    cRegistry.Register(kEntityHPGLImport, [] { return std::make_unique<THeadlessHPGLImport>(); });
}
