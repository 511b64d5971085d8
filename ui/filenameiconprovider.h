// SPDX-License-Identifier: MIT
#pragma once

#include <QFileIconProvider>
#include <QMimeDatabase>

// Icons and type names for Qt's widget file dialog, told from a file's name and kind, never from
// its contents. The dialog asks for them on the program's one thread as it lists a folder, and
// reading a file can wait without end: /proc/kmsg read by root, a file another program holds
// under a lease, a file on a server that has gone away. Qt's own provider names a file's type
// from its contents (QAbstractFileIconProvider::type() asks QMimeDatabase::mimeTypeForFile(),
// which reads the file when its name does not settle the type). Its icons go by kind already
// (QFileIconProvider::icon()), and are kept.
class FileNameIconProvider : public QFileIconProvider
{
public:
    // The type as the file's name tells it ("plain text document"); for anything other than a
    // regular file, what Qt names it ("Folder", "Drive").
    QString type(const QFileInfo &info) const override;

private:
    QMimeDatabase m_mimeTypes;
};
