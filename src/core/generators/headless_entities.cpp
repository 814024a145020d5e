/*
 * Fills an entity registry so that entities can be created without windows, tying each type
 * constant to the class that implements it. A new entity class needs its own line here.
 */
#include "generators/headless_entities.h"

#include "cam/drilled_holes.h"
#include "cam/entity_list_file.h"
#include "cam/manual_code.h"
#include "cam/mill_speed_feed.h"
#include "cam/milled_hole.h"
#include "cam/pocket.h"
#include "cam/spline_cut.h"
#include "cam/tool_change.h"
#include "generators/engraving.h"
#include "generators/hpgl_import_dialog.h"

// One line per entity type with a class; a type without one reports that it is not available.
void RegisterHeadlessEntities(TEntityRegistry& cRegistry) {
    RegisterHeadless<TCAMMillSpeedFeed>(cRegistry, kEntitySpeedFeed);
    RegisterHeadless<TCAMToolChange>(cRegistry, kEntityToolChange);
    RegisterHeadless<TCAMPocket>(cRegistry, kEntityPocket);
    RegisterHeadless<TCAMHoleDrilled>(cRegistry, kEntityHoleArray);
    RegisterHeadless<TCAMHoleDrilledPCD>(cRegistry, kEntityHolesOnPCD);
    RegisterHeadless<TCAMHoleMilled>(cRegistry, kEntityMilledHole);
    RegisterHeadless<SCAMSplineCut>(cRegistry, kEntitySplineCut);
    RegisterHeadless<SCAMManualCode>(cRegistry, kEntityManualCode);
    RegisterHeadless<TCAMEngraving>(cRegistry, kEntityEngraving);
    // The HPGL import is registered through a factory of its own instead of the template, and each
    // call of it makes a separate THeadlessHPGLImport owned by the caller.
    cRegistry.Register(kEntityHPGLImport, [] { return std::make_unique<THeadlessHPGLImport>(); });
}
