// The run's design types: what the dialogue and the catalogue hand the
// search, and what the search hands the report for an accepted divider.
#pragma once

namespace merantok {

// The six design values, stored as the dialogue converted them: volts, a
// fraction, ohms.
struct Tdesign {
  float Vin = 0;
  float Vout = 0;
  float Accuracy = 0;
  float Rload = 0;
  float RiMax = 0;
  float RiMin = 0;
};

// The limits the catalogue's "P" and "T" lines set.
struct Tlimits {
  float Pmax = 0;        // watts
  float TolPercent = 0;  // percent
};

// Everything a search reads besides the table.
struct Tsearch {
  Tdesign design;
  Tlimits limits;
};

// The quantities an accepted combination reports.
struct Tdivider {
  float Vo, Voload, Id, Ri, SpreadUp, SpreadDown;
};

}  // namespace merantok
