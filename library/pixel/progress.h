#pragma once
// The progress routine that long picture operations report to (the main
// window's progress display): a position of 0 or more sets the bar, a negative
// one advances it; a non-empty text goes to the status line, followed by count
// when count is above 0.

#include <QString>

#include <functional>

namespace lumvane {

using ProgressRoutine = std::function<void(int position, int count, const QString& text)>;

} // namespace lumvane
