// SPDX-License-Identifier: MIT
#include "application.h"

#include "wholetitle.h"

#include "flame/textfile.h"

#include <QMessageBox>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <system_error>

namespace {

// The system's own words for the error behind a failed file operation ("Input/output error"),
// so that a bare "I/O error 5." can be looked into; empty for any other error.
QString systemDescription(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const flame::InOutError &ioError) {
        if (ioError.systemError() != 0)
            return QString::fromLocal8Bit(std::system_category().message(ioError.systemError()));
    } catch (...) {
    }
    return {};
}

} // namespace

Application::~Application()
{
    // Forms go before the application object, the last created first.
    while (!m_forms.empty())
        m_forms.pop_back();
}

QString Application::title()
{
    return QStringLiteral("Frimp v1.0");
}

QWidget *Application::mainForm() const
{
    return m_forms.empty() ? nullptr : m_forms.front().get();
}

int Application::run()
{
    if (QWidget *form = mainForm())
        form->show();
    return exec();
}

void Application::showException(const std::exception_ptr &error) noexcept
{
    QWidget *parent = activeModalWidget();
    if (!parent)
        parent = activeWindow();
    if (!parent) {
        if (auto *application = qobject_cast<Application *>(instance()))
            parent = application->mainForm();
    }

    QMessageBox box(QMessageBox::Critical, title(), errorText(error), QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("ErrorBox"));
    box.setInformativeText(systemDescription(error));
    keepTitleWhole(&box);
    box.exec();
}

QString Application::errorText(const std::exception_ptr &error)
{
    QString message;
    try {
        std::rethrow_exception(error);
    } catch (const std::bad_alloc &) {
        message = QStringLiteral("Out of memory");
    } catch (const std::exception &exception) {
        message = QString::fromLocal8Bit(exception.what());
    } catch (...) {
        message = QStringLiteral("Unknown error");
    }
    return message + u'.';
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::bad_alloc &) {
        // Out of memory in Qt's own code, which every handler of ours runs outside of, through
        // guard(): Qt is part-way through something (a painter begun and not ended) and would
        // fail later in ways no one can tell; better to end now and say why.
        std::fputs("frimp: out of memory\n", stderr);
        std::_Exit(EXIT_FAILURE);
    } catch (...) {
        // Shown from the event loop, not from inside the delivery of whatever event this was
        // (a paint, a resize): a modal loop there would re-enter it.
        QMetaObject::invokeMethod(
            this, [error = std::current_exception()] { showException(error); }, Qt::QueuedConnection);
        return false;
    }
}

void Application::adoptForm(std::unique_ptr<QWidget> form)
{
    // Only closing the main form ends the program; the others merely hide.
    if (!m_forms.empty())
        form->setAttribute(Qt::WA_QuitOnClose, false);
    m_forms.push_back(std::move(form));
}
