#pragma once

#include <QDialog>
#include <QPointer>

namespace spotlark {

// Spotlark's icon, name, version, copyright and licence. At most one is open: asking again
// brings the open one forward.
class AboutDialog final : public QDialog {
    Q_OBJECT
public:
    static void show();
    static AboutDialog* current() { return current_; }

private:
    AboutDialog();

    static inline QPointer<AboutDialog> current_;
};

}  // namespace spotlark
