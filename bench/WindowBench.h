#pragma once

// The window's figures: a click on Calculate until every result field shows
// its figure; the payment grid painted at the end of the longest schedule;
// the main window's start until painted and the selection of another
// mortgage, on the file of 100 scheduled mortgages.

#include "BenchFiles.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace calvora::bench {

double calculateClick(const QString &folder);
// Prints its line.
void schedulePaintFlatEnd(const QString &folder, std::int32_t term);
double windowStartFirstPaint(const QString &folder, const std::vector<ScheduledMortgage> &mortgages);
double selectMortgage(const QString &folder, const std::vector<ScheduledMortgage> &mortgages);

} // namespace calvora::bench
