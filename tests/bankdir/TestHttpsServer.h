#pragma once
// A real HTTPS server on 127.0.0.1 for the download tests (Python's http.server with ssl), with
// certificate authorities and server certificates made by the openssl command line.

#include "bankdir/BankFileDownloader.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>

namespace vlt::test {

// Made once per test program, in a temporary folder.
struct TestCertificates {
    QString caFile;     // the authority the tests trust
    QString serverCert; // for 127.0.0.1, signed by caFile
    QString serverKey;
    QString otherCaFile;   // an authority that signed none of the servers
    QString otherHostCert; // signed by caFile, but for another host name
    QString otherHostKey;
    bool ok = false;

    static const TestCertificates& Get();
};

class TestHttpsServer {
public:
    struct Options {
        QString mode = QStringLiteral("file"); // see https_server.py
        QString file{};                        // the body
        int chunk = 0;                         // bytes a piece (0: all at once)
        double delay = 0;                      // seconds between pieces
        int maxRequests = 1;
        bool otherHost = false; // serve the certificate made for another host name
    };

    explicit TestHttpsServer(const Options& options);
    ~TestHttpsServer();
    TestHttpsServer(const TestHttpsServer&) = delete;
    TestHttpsServer& operator=(const TestHttpsServer&) = delete;

    bool Started() const { return port_ > 0; }
    int Port() const { return port_; }
    // The requests the server logged so far, as "<path> <user agent>".
    QStringList Requests();
    // The endpoint of this server, trusting the given authority file (default: the tests' own),
    // with short time-outs.
    DownloadEndpoint Endpoint(const QString& caFile = QString()) const;

private:
    void ReadOutput();

    std::unique_ptr<QProcess> process_;
    int port_ = 0;
    QStringList requests_;
    QByteArray pending_;
};

} // namespace vlt::test
