#pragma once

#include <QObject>
#include <QString>

namespace spotlark {

// Why Spotlark cannot follow the pointer in this session, in one short sentence a person can
// act on ("Spotlark's KWin effect is not installed."), or empty while it can. The platform
// that runs sets it; the user interface shows it and never learns which platform that is.
class TrackingStatus final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    QString problem() const { return problem_; }
    void setProblem(const QString& problem) {
        problem_ = problem;
        emit changed();
    }

signals:
    void changed();

private:
    QString problem_;
};

}  // namespace spotlark
