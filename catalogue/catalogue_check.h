// A catalogue read as merantok reads it, against what its author meant: the
// problems found, and the catalogue put right. Pure functions of the file's
// bytes and the decimal separator, so that every front end can call them;
// the same check fed piece by piece, for files of any size, is the stream's
// (catalogue_stream.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "catalogue/catalogue_stream.h"
#include "catalogue/line_check.h"

namespace merantok::maker {

// Every problem, in line order.
std::vector<Tfinding> CheckCatalogue(std::string_view bytes, char decimal_separator);

struct Tfixed {
  std::string text;               // the catalogue, every line ended with CR LF
  std::vector<Tfinding> unfixed;  // what it could not put right, in line order
};

// The catalogue put right line by line, one output line per input line. A
// line it cannot put right becomes a comment that quotes it; a problem of the
// whole file (no power limit, too many values or lines) stays as it is.
// Comments and remarks are kept in place.
Tfixed FixCatalogue(std::string_view bytes, char decimal_separator);

}  // namespace merantok::maker
