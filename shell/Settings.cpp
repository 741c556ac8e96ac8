#include "shell/Settings.h"

#include <QtGlobal>

namespace vlt::settings {

QByteArray EnvelopeKeyText() {
    QByteArray value = qgetenv(kEnvelopeKeyTextVariable).trimmed();
    if (value.isEmpty())
        value = QByteArray(kEnvelopeKeyTextDefault);
    return value;
}

} // namespace vlt::settings
