// Feeds arbitrary bytes to the saved-report reader: it must refuse what it
// cannot read with an EngineError and never crash, overrun or over-allocate
// (run with -rss_limit_mb and -malloc_limit_mb to hold it to that).

#include "dataset/engineerror.h"
#include "reportengine/pagelist.h"
#include "reportengine/reportfile.h"

#include <QByteArray>
#include <QtGlobal>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // libpng's complaints about broken pictures are expected here.
    static const bool quiet = [] {
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
        return true;
    }();
    Q_UNUSED(quiet);
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const auto list = report::reportfile::deserialize(bytes);
        // What was read writes back to the very same bytes.
        if (report::reportfile::serialize(*list) != bytes)
            __builtin_trap();
    } catch (const EngineError &) {
    }
    return 0;
}
