/*
 * Provides test certificates and a local HTTPS server process for download tests.
 * TestCertificates::Get creates, on first use, two self-signed authorities and two server
 * certificates signed by the first one, using the openssl command line. They go into a temporary
 * folder that lasts until the process ends. TestHttpsServer starts a Python script with one
 * certificate pair and the given options, then reads its output line by line: a PORT line gives
 * the port, and each REQUEST line is kept for Requests. Endpoint turns that port into connection
 * settings that trust the first authority unless another file is given.
 */
#include "bankdir/TestHttpsServer.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vlt::test {

namespace {

const char* const kPython = "/usr/bin/python3";
const char* const kServerScript = VLT_TEST_DATA_DIR "/../bankdir/https_server.py";

// Runs a command to completion within 60 seconds; a timeout, a crash or a non-zero exit adds a
// test failure with the merged output and returns false.
bool Run(const QString& program, const QStringList& args) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " " << args.join(' ').toStdString() << ": "
                      << p.readAll().toStdString();
        return false;
    }
    return true;
}

// Writes name.key and name.pem into dir, which must already end with a separator.
bool MakeAuthority(const QString& dir, const QString& name) {
    return Run(QStringLiteral("openssl"),
               {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                "-nodes", "-keyout", dir + name + ".key", "-out", dir + name + ".pem", "-days", "2",
                "-subj", "/CN=Veltrane test authority " + name, "-addext",
                "basicConstraints=critical,CA:TRUE", "-addext",
                "keyUsage=critical,keyCertSign,cRLSign"});
}

// Signs with the key of the authority named ca, so that one must exist first; the extension file
// sets the subject alternative name a client checks against the host.
bool MakeServerCert(const QString& dir, const QString& name, const QString& altName) {
    QFile ext(dir + name + ".ext");
    if (!ext.open(QIODevice::WriteOnly))
        return false;
    ext.write("basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\n"
              "extendedKeyUsage=serverAuth\nsubjectAltName=" +
              altName.toLatin1() + "\n");
    ext.close();
    return Run(QStringLiteral("openssl"),
               {"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                "-keyout", dir + name + ".key", "-out", dir + name + ".csr", "-subj",
                "/CN=" + name}) &&
           Run(QStringLiteral("openssl"),
               {"x509", "-req", "-in", dir + name + ".csr", "-CA", dir + "ca.pem", "-CAkey",
                dir + "ca.key", "-CAcreateserial", "-out", dir + name + ".pem", "-days", "2",
                "-extfile", dir + name + ".ext"});
}

} // namespace

const TestCertificates& TestCertificates::Get() {
    static QTemporaryDir folder;
    // Static initialisation runs the lambda once per process; a failure leaves ok false but still
    // fills in every path.
    static const TestCertificates certs = [] {
        TestCertificates c;
        const QString dir = folder.path() + QLatin1Char('/');
        // && stops at the first failing step, so later files may not exist when ok is false.
        c.ok = MakeAuthority(dir, QStringLiteral("ca")) &&
               MakeAuthority(dir, QStringLiteral("other-ca")) &&
               MakeServerCert(dir, QStringLiteral("server"), QStringLiteral("IP:127.0.0.1")) &&
               MakeServerCert(dir, QStringLiteral("other-host"),
                              QStringLiteral("DNS:download.example"));
        c.caFile = dir + "ca.pem";
        c.otherCaFile = dir + "other-ca.pem";
        c.serverCert = dir + "server.pem";
        c.serverKey = dir + "server.key";
        c.otherHostCert = dir + "other-host.pem";
        c.otherHostKey = dir + "other-host.key";
        return c;
    }();
    return certs;
}

TestHttpsServer::TestHttpsServer(const Options& options) {
    const TestCertificates& certs = TestCertificates::Get();
    // Without certificates no process starts and port_ stays 0, so the constructor returns without
    // reporting a failure.
    if (!certs.ok)
        return;
    QStringList args{QString::fromLatin1(kServerScript),
                     "--cert",
                     options.otherHost ? certs.otherHostCert : certs.serverCert,
                     "--key",
                     options.otherHost ? certs.otherHostKey : certs.serverKey,
                     "--mode",
                     options.mode,
                     "--max-requests",
                     QString::number(options.maxRequests),
                     "--lifetime",
                     "60"};
    if (!options.file.isEmpty())
        args << "--file" << options.file;
    if (options.chunk > 0)
        args << "--chunk" << QString::number(options.chunk) << "--delay"
             << QString::number(options.delay);
    process_ = std::make_unique<QProcess>();
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_->start(QString::fromLatin1(kPython), args);
    QDeadlineTimer deadline(20000);
    // Polls every 200 ms for up to 20 seconds until the script prints its port or exits.
    while (port_ == 0 && !deadline.hasExpired() && process_->state() != QProcess::NotRunning) {
        process_->waitForReadyRead(200);
        ReadOutput();
    }
    if (port_ == 0)
        ADD_FAILURE() << "the test HTTPS server did not start";
}

TestHttpsServer::~TestHttpsServer() {
    if (process_ && process_->state() != QProcess::NotRunning) {
        process_->kill();
        process_->waitForFinished(5000);
    }
}

void TestHttpsServer::ReadOutput() {
    // Output is buffered in pending_, so a line split across reads is handled once its newline
    // arrives, and a partial last line waits for the next call.
    pending_ += process_->readAllStandardOutput();
    qsizetype end;
    while ((end = pending_.indexOf('\n')) >= 0) {
        const QString line = QString::fromUtf8(pending_.left(end)).trimmed();
        pending_.remove(0, end + 1);
        if (line.startsWith(QLatin1String("PORT ")))
            port_ = line.mid(5).toInt();
        else if (line.startsWith(QLatin1String("REQUEST ")))
            requests_ << line.mid(8);
    }
}

QStringList TestHttpsServer::Requests() {
    if (process_) {
        // A short wait gives the script time to print request lines before they are returned.
        process_->waitForReadyRead(100);
        ReadOutput();
    }
    return requests_;
}

DownloadEndpoint TestHttpsServer::Endpoint(const QString& caFile) const {
    DownloadEndpoint endpoint;
    endpoint.host = QStringLiteral("127.0.0.1");
    endpoint.port = port_;
    endpoint.caFile = caFile.isEmpty() ? TestCertificates::Get().caFile : caFile;
    endpoint.connectTimeoutMs = 10000;
    endpoint.readTimeoutMs = 10000;
    return endpoint;
}

} // namespace vlt::test
