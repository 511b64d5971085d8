// SPDX-License-Identifier: MIT
#include "filenameiconprovider.h"

#include <QFileInfo>
#include <QMimeType>

QString FileNameIconProvider::type(const QFileInfo &info) const
{
    // Qt reads the contents of regular files only; the rest it names by kind.
    if (!info.isFile())
        return QFileIconProvider::type(info);
    const QMimeType mimeType = m_mimeTypes.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
    return mimeType.comment().isEmpty() ? mimeType.name() : mimeType.comment();
}
