#include "cli/output_buffer.h"

#include <ostream>

namespace kest::cli {

OutputBuffer::~OutputBuffer() { Flush(); }

void OutputBuffer::Flush() {
    if (sink_ == nullptr || text_.empty()) return;
    sink_->write(text_.data(), static_cast<std::streamsize>(text_.size()));
    text_.clear();
}

}  // namespace kest::cli
