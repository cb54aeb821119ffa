// The report-line reader lives in the report-line library; this name stays
// for the writer's readers.
#pragma once

#include "host/report_line/report_number.h"
#include "host/report_line/report_reader.h"
