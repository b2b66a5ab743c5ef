#pragma once
// The string tables of a mod beside its INI files: ".str" (text) and ".csf"
// (the compiled form). Each yields label and text pairs in file order.

#include <string>
#include <string_view>
#include <vector>

#include "model/records.h"

// A ".str" file: a label line, the text in double quotes (over several
// lines if need be; \n, \t, \" and \\ are escapes; "= sound" after the
// closing quote is ignored), then END. ";" and "//" start comments.
std::vector<TStringEntry> readStrTable(std::string_view bytes);

// A ".csf" file, little-endian. Returns the entries read before a fault; a
// truncated or foreign file sets `problem` to a German text naming the byte
// offset.
std::vector<TStringEntry> readCsfTable(std::string_view bytes, std::string& problem);
