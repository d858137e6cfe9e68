/*
 * Helpers for tests: errorText runs a function and keeps only the message of a lumvane::Error,
 * bytes packs integers into a byte array, and LookupBudget installs a file-system look-up observer
 * in its constructor and removes it in its destructor.
 */
#include "tests/support/helpers.h"

#include "platform/error.h"
#include "platform/fs.h"
#include "platform/fs_lookup.h"

namespace lumvane::test {

QString errorText(const std::function<void()>& f)
{
    try {
        f();
    } catch (const Error& e) {
        return e.message();
    }
    return {};
}

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(static_cast<char>(v));
    return out;
}

LookupBudget::LookupBudget(int budget, const QString& folder, std::function<void(const QString& path)> watch)
{
    fs::setLookupObserver([this, budget, folder, watch = std::move(watch)](const QString& path) {
        if (watch)
            watch(path);
        // Only paths below folder raise count_; with budget 3, the fourth such look-up throws.
        // Because the observer captures this, it is cleared in the destructor.
        if (path.startsWith(folder) && ++count_ > budget)
            throw Error(QStringLiteral("more than %1 name look-ups").arg(budget));
    });
}

LookupBudget::~LookupBudget() { fs::setLookupObserver({}); }

} // namespace lumvane::test
