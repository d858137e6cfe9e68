/*
 * Next resumes from the number found last, and goes one past it once Written has been called. It
 * starts again at 0 when the pattern text changes, and asks taken for each number upwards until
 * one is free.
 */
#include "app/naming/numberrun.h"

#include <utility>

namespace lumvane {

tnumberrun::tnumberrun(std::function<QString()> pattern, std::function<bool(int32_t)> taken, int32_t first)
    : pattern_(std::move(pattern)), taken_(std::move(taken)), last_(first)
{
}

int32_t tnumberrun::Next()
{
    QString pattern = pattern_();
    if (!started_) {
        current_ = std::move(pattern);
        started_ = true;
    } else if (pattern != current_) {
        current_ = std::move(pattern);
        last_ = 0;
        lastWritten_ = false;
    }
    // For example, if 4 was found and written, the search starts at 5; if 4 was not written, 4 is
    // tried again.
    int32_t n = lastWritten_ ? last_ + 1 : last_;
    while (taken_(n))
        ++n;
    last_ = n;
    lastWritten_ = false;
    return n;
}

// Before the first Next, started_ is false, so a Written then has no effect.
void tnumberrun::Written() { lastWritten_ = started_; }

} // namespace lumvane
