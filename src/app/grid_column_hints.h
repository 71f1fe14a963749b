#pragma once

#include <QString>
#include <vector>

namespace kest::app {

/// What each column of the results grid holds, in Russian, column 0 first: the header's
/// abbreviation spelt out, its unit or range, and for the runs count what its marks mean.
std::vector<QString> GridColumnHints();

}  // namespace kest::app
