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

} // namespace lumvane::test
