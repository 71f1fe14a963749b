#pragma once

#include <cstddef>
#include <string>

#include "core/record/record_form.h"

namespace kest {

/// What the first lines of a record showed beyond the layout of its data lines, which finishing
/// the series needs: the unit as stated so far, the column, the time column, a stated sample rate.
struct FoundLayout {
    RRUnit unit = RRUnit::Auto;          ///< the option's, else a header's or a device format's
    std::size_t column = 1;              ///< 1-based field of the values
    bool rowOrder = false;               ///< several values per line, read in row order
    /// The first data line is a lone "digits,digits": a decimal comma or two fields, told by
    /// whether every value turns out to hold a comma.
    bool commaUndecided = false;
    std::size_t loneHeaderLine = 0;      ///< a one-name header read as a title over row-order lines
    std::string firstDataText;           ///< the first data line, made safe, for messages
    std::size_t timeColumn = 0;          ///< 1-based; 0 = none
    RRUnit timeUnit = RRUnit::Auto;      ///< as the time column's name states it
    double sampleRate = 0;               ///< Hz, as a header line states it; 0 = none
    std::size_t sampleRateLine = 0;
    bool peaksHinted = false;            ///< a header stated a sample rate or an index unit
    std::size_t typeColumn = 0;          ///< an event log's 1-based field of the row type; 0 = none
    std::string rowType;                 ///< the type of the rows read, as written
    std::size_t valueColumn = 0;         ///< the field of the values in those rows
};

}  // namespace kest
