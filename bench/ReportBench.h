#pragma once

// The report figures: the CSV export of the longest schedule (grouped and
// flat, against a plain snprintf writer), the chart of a schedule and the
// comparison of ten mortgages.

#include "BenchFiles.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace calvora::bench {

// Each prints its lines.
void scheduleExportCsv(const QString &folder, std::int32_t term);
void chartBuild(const QString &folder);
void compareMortgages(const QString &folder, const std::vector<ScheduledMortgage> &mortgages);

} // namespace calvora::bench
