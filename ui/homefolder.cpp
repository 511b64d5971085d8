// SPDX-License-Identifier: MIT
#include "homefolder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#if defined(Q_OS_UNIX)
#include <cerrno>
#include <vector>

#include <pwd.h>
#include <unistd.h>
#endif

namespace {

#if defined(Q_OS_UNIX)
// The home folder of an account entry, looked up by lookup(entry, buffer, size, found).
template<typename Lookup>
QString accountHome(Lookup lookup)
{
    // Only a first guess, -1 where the system names no limit; the buffer then starts at 1024
    // bytes.
    const long hint = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(hint > 0 ? std::size_t(hint) : 1024);
    for (;;) {
        passwd entry{};
        passwd *found = nullptr;
        const int error = lookup(&entry, buffer.data(), buffer.size(), &found);
        // ERANGE means the entry did not fit: the buffer doubles, 1024 to 2048 and so on, until it
        // has reached 1 MiB; there the error ends the search with an empty result.
        if (error == ERANGE && buffer.size() < (std::size_t(1) << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        // An unknown user leaves found null without an error. pw_dir points into buffer, so it is
        // decoded into a string of its own before buffer goes.
        return error == 0 && found && found->pw_dir ? QFile::decodeName(found->pw_dir) : QString();
    }
}
#endif

} // namespace

QString homeFolder()
{
#if defined(Q_OS_UNIX)
    // A HOME set to nothing counts as unset.
    if (const QByteArray home = qgetenv("HOME"); !home.isEmpty())
        return QFile::decodeName(home);
    const uid_t user = ::getuid();
    return accountHome([user](passwd *entry, char *buffer, std::size_t size, passwd **found) {
        return ::getpwuid_r(user, entry, buffer, size, found);
    });
#else
    return QDir::homePath();
#endif
}

QString homeFolderOf(const QString &user)
{
#if defined(Q_OS_UNIX)
    const QByteArray login = QFile::encodeName(user);
    return accountHome([&login](passwd *entry, char *buffer, std::size_t size, passwd **found) {
        return ::getpwnam_r(login.constData(), entry, buffer, size, found);
    });
#else
    Q_UNUSED(user)
    return {};
#endif
}
