#pragma once
// Every record of a load as text, one record per line, in registry order:
// two loads gave the same data exactly when their dumps are equal. The
// optimized copy is checked against its data file this way, and the tests
// compare loads with expected dumps.

#include <string>

#include "model/registries.h"

struct CategoryLists;

// How the dump writes a number. The exact form keeps every bit, so that
// equal dumps mean equal numbers.
using DumpNumber = std::string (*)(double);
std::string exactNumber(double value);

std::string dumpRegistries(const Registries& data, DumpNumber number = exactNumber);
// The name lists of a load, each list under its file name.
std::string dumpCategoryLists(const CategoryLists& lists);
