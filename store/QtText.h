#pragma once

#include <QString>

#include <string>

namespace calvora {

// A text of the core (UTF-8 in a std::string) as Qt text.
inline QString qt(const std::string &text) { return QString::fromStdString(text); }

} // namespace calvora
