#pragma once
// Turns the panel plan into the layout document (ui.json).

#include "json_writer.h"
#include "plan.h"

namespace panelgen {

Json makeLayoutDocument(const Plan& plan);

} // namespace panelgen
