#pragma once
// Links the records of one load after the scan: warhead damage merged into
// the weapons, stance and level modifiers, command buttons, child objects
// completed from their parents, experience levels in rank order.

#include "model/registries.h"

void resolveReferences(Registries& data);
