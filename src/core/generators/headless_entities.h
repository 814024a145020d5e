// The entity dialogs without windows, for running an entity list where there is no display
// (varnet-gen, tests, fuzzing): every type that has an entity class generates from its record;
// none is edited.
#pragma once

#include "cam/entity_operations.h"
#include "generators/header_operations.h"

// Registers the window-free dialog of every entity type that has a class.
void RegisterHeadlessEntities(TEntityRegistry& cRegistry);

class THeadlessEntityDialogs {
public:
    THeadlessEntityDialogs() { RegisterHeadlessEntities(cRegistry); }
    THeadlessEntityDialogs(const THeadlessEntityDialogs&) = delete;
    THeadlessEntityDialogs& operator=(const THeadlessEntityDialogs&) = delete;

    TManagerHeader& Header() { return cHeader; }
    TEntityRegistry& Registry() { return cRegistry; }

private:
    TWindowlessHeader cHeaderForm;
    THeaderOperations<TWindowlessHeader> cHeader{cHeaderForm};
    TEntityRegistry cRegistry;
};
