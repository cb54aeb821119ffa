#include "design/design_job.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "design/diagnosis.h"
#include "design/question.h"
#include "ranking/decimal.h"
#include "report_line/report_reader.h"
#include "resolver/divider.h"
#include "resolver/number_format.h"

namespace merantok::design {

namespace {

using report::Tdecimal;

// The program's rendering of a stored quantity, as its report prints one.
std::string Fixed(float value, int precision) {
  char text[kFixedRoom];
  return std::string(text, RenderFixed(text, value, 1, precision));
}

TdesignCatalogue Catalogue(const TdesignRequest& request) {
  const bool file = request.eseries.empty();
  TdesignCatalogue catalogue =
      file ? ReadCatalogue(request.catalogue_name, request.catalogue, request.decimal_separator)
           : SeriesCatalogue(request.eseries, request.from, request.to);
  if (request.Pmax) catalogue.limits.Pmax = *request.Pmax;
  if (request.TolPercent) catalogue.limits.TolPercent = *request.TolPercent;
  if (!(catalogue.limits.Pmax > 0)) {
    throw EDesignInput(file ? std::string(request.catalogue_name) +
                                  " gives no power limit: add a line such as P250 (250 mW) or "
                                  "give --power 250mW"
                            : std::string("--eseries needs --power, such as --power 250mW"));
  }
  if (!(catalogue.limits.TolPercent >= 0)) {
    throw EDesignInput("a negative tolerance means nothing: give --tolerance 1 or fix the T line");
  }
  if (catalogue.singles->count == 0) {
    throw EDesignInput(std::string(request.catalogue_name) + " holds no values");
  }
  return catalogue;
}

TrankedRow RowOf(const TdesignJob& job, const Tfound& found, int rank) {
  const TconfigFields fields = FieldsOf(found, job.legs);
  TrankedRow row;
  row.rank = rank;
  row.upper = fields.upper;
  row.lower = fields.lower;
  row.Vo = fields.Vo;
  row.Voload = fields.Voload;
  row.Id = fields.Id;
  row.Ri = fields.Ri;
  row.SpreadUp = fields.SpreadUp;
  row.SpreadDown = fields.SpreadDown;
  const report::Tconfig config = report::ConfigOf(fields);
  const Tdecimal& Vout = job.criteria.Vout;
  // The error in percent is only shown, never ranked on: a double is enough.
  if (Vout.Approximate() != 0) {
    char error[32];
    std::snprintf(error, sizeof error, "%+.3f",
                  (config.Voload - Vout).Approximate() / Vout.Approximate() * 100);
    row.error_percent = error;
  }
  // Voload x (100 + spread) is the end of the range times 100.
  const Tdecimal hundred = Tdecimal::Of("100");
  row.range_low = (config.Voload * (hundred + config.SpreadDown)).Divided(2).Text(5);
  row.range_high = (config.Voload * (hundred + config.SpreadUp)).Divided(2).Text(5);
  const Tcell& upper = job.legs.table.cells[found.upper];
  const Tcell& lower = job.legs.table.cells[found.lower];
  const Tmeasured m = MeasureDivider(upper, lower, job.search);
  row.Pupper = Fixed(m.Pupper, 6);
  row.Plower = Fixed(m.Plower, 6);
  row.parts = report::ResistorsIn(upper.name) + report::ResistorsIn(lower.name);
  const double spread = std::max(std::fabs(static_cast<double>(found.divider.SpreadUp)),
                                 std::fabs(static_cast<double>(found.divider.SpreadDown)));
  row.wide_spread = spread > 100 * static_cast<double>(job.search.design.Accuracy);
  row.line = found.line;
  return row;
}

TdiagnosisRows DiagnosisOf(const TdesignJob& job, Tstop* stop) {
  const Tdiagnosis diagnosis = Diagnose(job.legs, job.search, stop);
  TdiagnosisRows rows;
  std::copy(std::begin(diagnosis.rejected), std::end(diagnosis.rejected), rows.rejected);
  rows.accepted = diagnosis.accepted;
  for (const TnearMiss& miss : diagnosis.near_misses) {
    rows.near_misses.push_back(
        {std::string(job.legs.table.cells[miss.upper].name),
         std::string(job.legs.table.cells[miss.lower].name), miss.limit, miss.value, miss.threshold,
         miss.excess * 100, Fixed(miss.measured.Vo, 5), Fixed(miss.measured.Voload, 5),
         static_cast<double>(miss.measured.Id) * 1000, Fixed(miss.measured.Ri, 3)});
  }
  return rows;
}

TquestionShown QuestionOf(const Tsearch& search) {
  const Tdesign& d = search.design;
  return {d.Vin,
          d.Vout,
          static_cast<double>(d.Accuracy) * 100,
          d.Rload,
          d.RiMax,
          d.RiMin,
          search.limits.Pmax,
          search.limits.TolPercent,
          Fixed(search.limits.Pmax, 6)};
}

}  // namespace

TdesignJob PrepareDesign(const TdesignRequest& request) {
  TdesignCatalogue catalogue = Catalogue(request);
  Tlegs legs = BuildLegs(*catalogue.singles, request.parallel, request.series);
  const Tsearch search{request.design, catalogue.limits};
  return {std::move(catalogue), std::move(legs), search, request.criteria, request.top};
}

TdesignAnswer AnswerDesign(const TdesignJob& job, Tstop* stop) {
  TdesignAnswer answer;
  answer.key = job.criteria.key;
  answer.top = job.top;
  answer.elements = job.legs.Count();
  answer.combinations = answer.elements * answer.elements;
  const std::vector<Tfound> best =
      SearchBest(job.legs, job.search, job.criteria, job.top, &answer.searched, stop);
  answer.question = QuestionOf(job.search);
  int rank = 0;
  for (const Tfound& found : best) answer.ranked.push_back(RowOf(job, found, ++rank));
  if (best.empty()) answer.diagnosis = DiagnosisOf(job, stop);
  return answer;
}

TdesignAnswer AnswerDesign(const TdesignRequest& request) {
  return AnswerDesign(PrepareDesign(request));
}

}  // namespace merantok::design
