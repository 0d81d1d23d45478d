#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

namespace report {

class PageList;

// Saved report files (".QRP"): a page list exactly as it was built, read
// back unchanged. The file starts with a mark and a format version and ends
// with a digest of everything before it. Reading checks every count, index
// and size against what the file can hold before it allocates anything, so a
// damaged, cut-off, foreign, newer or absurd file is refused with a Turkish
// message (EngineError) and never crashes the program.
namespace reportfile {

constexpr quint32 magic = 0x56515250; // "VQRP"
constexpr quint16 formatVersion = 1;
// Larger files are refused before they are read.
constexpr qint64 maxFileSize = qint64(512) * 1024 * 1024;

QByteArray serialize(const PageList &list);
// Throws EngineError. The list returned is complete.
std::unique_ptr<PageList> deserialize(const QByteArray &bytes);

// Throw EngineError; save replaces the file only once it is wholly written.
void save(const PageList &list, const QString &path);
std::unique_ptr<PageList> load(const QString &path);

} // namespace reportfile
} // namespace report
