// SPDX-License-Identifier: MIT
#include "savefolder.h"

#include "homefolder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#if defined(Q_OS_UNIX)
#include <filesystem>
#include <system_error>
#endif

namespace {

bool isFolder(const QString &path)
{
    return !path.isEmpty() && QDir::isAbsolutePath(path) && QFileInfo(path).isDir();
}

// The working folder, or nothing where it is gone or its name is not in the encoding of file
// names (QDir::currentPath() gives an empty path for the one, a name with U+FFFD in for the
// other).
QString workingFolder()
{
#if defined(Q_OS_UNIX)
    std::error_code error;
    const std::filesystem::path working = std::filesystem::current_path(error);
    if (error)
        return {};
    const QByteArray bytes = QByteArray::fromStdString(working.native());
    const QString name = QFile::decodeName(bytes);
    return QFile::encodeName(name) == bytes ? name : QString();
#else
    return QDir::currentPath();
#endif
}

} // namespace

QString saveDialogFolder(const QString &offered)
{
    if (!offered.isEmpty()) {
        if (const QString folder = QFileInfo(offered).absolutePath(); isFolder(folder))
            return folder;
    }
    for (const QString &folder : {workingFolder(), homeFolder()}) {
        if (isFolder(folder))
            return folder;
    }
    return QDir::rootPath();
}
