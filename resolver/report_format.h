// The report's pieces of text live with its line reader in the report-line
// library; this name stays for the writer's readers.
#pragma once

#include "host/report_line/report_format.h"
