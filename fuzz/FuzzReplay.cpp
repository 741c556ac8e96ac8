// The ordinary build's driver of a fuzz target: its entry point once over every file of the
// given folders (or the given files), so that the seeds, the inputs that once found a fault
// among them, stay cases of the test suite, and the target keeps building with the code it
// calls. Under the sanitizer build this finds what the fuzzer would on those inputs.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstddef>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
    int ran = 0;
    for (int i = 1; i < argc; ++i) {
        const QFileInfo given(QFile::decodeName(argv[i]));
        QStringList files;
        if (given.isDir()) {
            for (const QFileInfo& f :
                 QDir(given.filePath()).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name))
                files << f.filePath();
        } else {
            files << given.filePath();
        }
        for (const QString& path : files) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
                return 1;
            }
            const QByteArray bytes = file.readAll();
            std::printf("%s\n", qPrintable(path));
            std::fflush(stdout); // a crash then names the input
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                   size_t(bytes.size()));
            ++ran;
        }
    }
    if (ran == 0) {
        std::fprintf(stderr, "no inputs\n");
        return 1;
    }
    std::printf("%d inputs\n", ran);
    return 0;
}
