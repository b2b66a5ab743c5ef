/*
 * Defines the program-wide registries together with shared state that starts out empty, false or
 * zero.
 */
#include "model/registries.h"

Registries Data;

std::string Datei;
bool Analyse = false;
bool Button = false;
bool Horde1 = false;
bool Horde2 = false;
bool Einheit2 = false;
bool Anzeigen = false;
bool bAutocomplete1 = false;
bool bAutocomplete2 = false;
bool bAutocomplete3 = false;
bool bAutocomplete4 = false;
int Level = 0;
