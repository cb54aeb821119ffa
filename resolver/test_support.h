// What the resolver's tests share: design values as the dialogue stores them,
// catalogues built as the run builds them, and the table of elements on every
// window edge of the fast search's screening.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/design.h"
#include "catalogue/element_table.h"
#include "catalogue/parallel_pairs.h"
#include "host/float_ops.h"

namespace merantok::test_support {

// Design values as the dialogue stores them from typed answers.
inline Tdesign Typed(float Vin, float Vout, float accuracy_percent, float Rload_k, float RiMax_k,
                     float RiMin_k) {
  return {Vin,
          Vout,
          Store(X(accuracy_percent) / 100),
          Store(X(Rload_k) * 1000),
          Store(X(RiMax_k) * 1000),
          Store(X(RiMin_k) * 1000)};
}

// MainTable, and PairTable, which holds the names of the pairs. Filling it
// again reuses both tables.
struct TtestCatalogue {
  std::unique_ptr<Txset> MainTable = CreateTable();
  std::unique_ptr<Txset> PairTable;

  const Txset& operator*() const { return *MainTable; }
  const Txset* operator->() const { return MainTable.get(); }

  // The singles, followed by every parallel pair of them as the run builds
  // it when `paralleled`.
  TtestCatalogue& Fill(const std::vector<int>& values, bool paralleled) {
    MainTable->count = 0;
    for (int v : values) AddSingle(*MainTable, v);
    if (paralleled) {
      if (!PairTable) PairTable = CreateTable();
      DeriveParallels(*MainTable, *PairTable);
      AppendCells(*MainTable, *PairTable);
    }
    return *this;
  }
};

inline TtestCatalogue Singles(const std::vector<int>& values) {
  TtestCatalogue catalogue;
  catalogue.Fill(values, false);
  return catalogue;
}

inline TtestCatalogue Paralleled(const std::vector<int>& values) {
  TtestCatalogue catalogue;
  catalogue.Fill(values, true);
  return catalogue;
}

// E12 values from 10 ohm to 82 kOhm: 48 singles, 741 elements with every pair.
inline std::vector<int> E12Decades() {
  const int e12[] = {10, 12, 15, 18, 22, 27, 33, 39, 47, 56, 68, 82};
  std::vector<int> values;
  for (int scale = 1; scale <= 1000; scale *= 10) {
    for (int v : e12) values.push_back(v * scale);
  }
  return values;
}

// A cell of any float value, named after its position.
inline void AddCell(Txset& table, float value, float powerR, std::uint8_t single) {
  const std::string number = std::to_string(table.count);
  table.cells[table.count] = {value, powerR, single, table.names.Keep("c", number, {}, {}, {})};
  ++table.count;
}

// Designs whose window for upper 1000 is bounded by the edges named: 0 the
// unloaded output high, 1 the loaded output low, 2 the internal resistance
// high, 3 the internal resistance low. Every edge lies at a positive finite
// value (an internal-resistance limit below 1000), so the screening is active.
struct TedgeCase {
  Tdesign design;
  std::vector<int> binding;
  const char* label;
};

inline std::vector<TedgeCase> WindowEdgeCases() {
  return {
      {Typed(12, 5, 1, 100, 0.9f, 0.3f), {0, 1}, "voltage window"},
      {Typed(12, 5, 1, 100, 0.419f, 0.416f), {2, 3}, "internal-resistance window"},
      {Typed(12, 5, 1, 100, 0.418f, 0.3f), {1, 2}, "loaded output and maximum"},
      {Typed(12, 5, 1, 100, 0.9f, 0.417f), {0, 3}, "unloaded output and minimum"},
      // The unloaded output of 1000 over 1000 is exactly 5 % high.
      {Typed(10.5f, 5, 5, 1000, 0.9f, 0.3f), {0, 1}, "exactly 5 % high"},
  };
}

// Elements a group of kEdgeGroup around each edge.
inline constexpr std::int32_t kEdgeGroup = 13;

// Upper 1000 first, then for each of the four edges in order the lower
// elements whose exact quantity lies on it: the float nearest to the edge and
// six ulps either side, where the stored arithmetic decides. Group g holds
// cells 1 + kEdgeGroup * g onwards.
inline std::unique_ptr<Txset> EdgeTable(const Tdesign& d) {
  const Ext Ru = 1000, Vin = X(d.Vin), Rload = X(d.Rload);
  const Ext high = X(d.Vout) * (1 + X(d.Accuracy));
  const Ext low = X(d.Vout) * (1 - X(d.Accuracy));
  // Vin R / (R + Ru) = high; Vin Rpar / (Rpar + Ru) = low with Rpar = R || Rload;
  // Ru R / (Ru + R) = RiMax and RiMin.
  const Ext Rpar = low * Ru / (Vin - low);
  const Ext edges[] = {high * Ru / (Vin - high), Rpar * Rload / (Rload - Rpar),
                       X(d.RiMax) * Ru / (Ru - X(d.RiMax)), X(d.RiMin) * Ru / (Ru - X(d.RiMin))};
  auto table = CreateTable();
  AddCell(*table, 1000, 1000, 1);
  for (const Ext edge : edges) {
    float value = static_cast<float>(edge);
    for (int step = 0; step < kEdgeGroup / 2; ++step) value = std::nextafter(value, 0.0f);
    for (int step = 0; step < kEdgeGroup; ++step) {
      AddCell(*table, value, value, 1);
      value = std::nextafter(value, 1e30f);
    }
  }
  return table;
}

}  // namespace merantok::test_support
