#pragma once
// Small helpers that many tests share.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>

namespace lumvane::test {

// The text of the lumvane::Error that f raises ("" when it raises none).
QString errorText(const std::function<void()>& f);

// Bytes as they go on a wire, for comparing.
QByteArray bytes(std::initializer_list<int> values);

// Counts the file-system layer's name look-ups of paths below folder (all
// of them when it is empty) while it lives (see fs::setLookupObserver); each
// path looked up goes to watch first, when given. The look-up that goes past
// budget raises lumvane::Error, ending the work that looked up so many names.
class LookupBudget {
public:
    LookupBudget(int budget, const QString& folder, std::function<void(const QString& path)> watch = {});
    ~LookupBudget();
    LookupBudget(const LookupBudget&) = delete;
    LookupBudget& operator=(const LookupBudget&) = delete;
    int count() const { return count_; }

private:
    int count_ = 0;
};

} // namespace lumvane::test
