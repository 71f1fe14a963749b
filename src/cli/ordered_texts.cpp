#include "cli/ordered_texts.h"

namespace kest::cli {

std::string OrderedTexts::Buffer() {
    const std::lock_guard lock(mutex_);
    if (spare_.empty()) return {};
    std::string buffer = std::move(spare_.back());
    spare_.pop_back();
    return buffer;
}

void OrderedTexts::Put(std::size_t i, std::string text) {
    std::unique_lock lock(mutex_);
    texts_[i] = std::move(text);
    ready_[i] = 1;
    if (writing_ || i != next_) return;
    writing_ = true;
    while (next_ < texts_.size() && ready_[next_] != 0) {
        std::string due = std::move(texts_[next_]);
        lock.unlock();
        out_.Write(due);  // on a failure writing_ stays set
        due.clear();
        lock.lock();
        spare_.push_back(std::move(due));
        ++next_;
    }
    writing_ = false;
}

}  // namespace kest::cli
