// The readable form of an entity list, as varnet-gen --dump-json prints it: the list's
// controller type and every entity with its position, type, name, record size and the fields
// its record holds, named as the entity's class names them. README lists the names.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string>

class TEntityManager;

nlohmann::ordered_json JsonOfEntityList(const std::string& sFile, const TEntityManager& cList);
