#pragma once
// The lines as written for a Herkunft history, read from the data file at
// the time the history is shown: the registries keep line numbers only.

#include "loader/data_source.h"
#include "model/registries.h"
#include "report/herkunft.h"

// Reads the file the registries were loaded from and fills every step's
// line (report/herkunft.h, addSourceLines). When that file changed since
// the load, or cannot be read, sets the history's warning instead, so that
// no step shows a line that is not the one the value was read from. The
// files in `edited` are read from there: the lines the edited data came from.
void addSourceLines(Herkunft& herkunft, const Registries& data, const FileBytes* edited = nullptr);
