#pragma once

#include <QList>
#include <QProcess>
#include <QSslCertificate>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <chrono>

namespace spotlark::testing {

// Runs make_test_certificates.sh (`script`) into `directory` and returns the test authority
// it made; empty when that failed.
inline QList<QSslCertificate> makeTestAuthority(const QString& script, const QString& directory) {
    if (QProcess::execute(script, {directory}) != 0) return {};
    return QSslCertificate::fromPath(directory + QStringLiteral("/ca.pem"));
}

// A test HTTPS server on 127.0.0.1, a script that prints its chosen port on the first line
// of its output and then serves until it is killed; killed when this goes away.
class HttpsTestServer final {
public:
    HttpsTestServer(const QString& python, const QString& script, const QStringList& arguments) {
        process_.setProgram(python);
        process_.setArguments(QStringList{script} + arguments);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start();
        if (process_.waitForReadyRead(20000)) port_ = process_.readLine().trimmed().toInt();
    }
    ~HttpsTestServer() {
        process_.kill();
        process_.waitForFinished(10000);
    }
    HttpsTestServer(const HttpsTestServer&) = delete;
    HttpsTestServer& operator=(const HttpsTestServer&) = delete;

    int port() const { return port_; }

    // The lines the server has printed since the last call, waiting up to `wait` for one.
    QList<QByteArray> readLines(std::chrono::milliseconds wait) {
        if (!process_.canReadLine()) process_.waitForReadyRead(int(wait.count()));
        QList<QByteArray> lines;
        while (process_.canReadLine()) {
            const QByteArray line = process_.readLine().trimmed();
            if (!line.isEmpty()) lines.append(line);
        }
        return lines;
    }

    QUrl url(const QString& path) const {
        return QUrl(QStringLiteral("https://127.0.0.1:%1%2").arg(port_).arg(path));
    }

private:
    QProcess process_;
    int port_ = 0;
};

}  // namespace spotlark::testing
