#pragma once

// The bridge writes shortcuts as GTK-style accelerators (`<Control><Alt>l`); KWin binds
// QKeySequences.

#include <QKeySequence>
#include <QString>

#include <optional>

namespace Spotlark::KWinBridge {

// The key sequence for `accelerator`, or nothing when it names an unknown modifier or key or
// has no key. An empty accelerator gives an empty sequence.
std::optional<QKeySequence> keySequenceFromAccelerator(const QString &accelerator);

} // namespace Spotlark::KWinBridge
