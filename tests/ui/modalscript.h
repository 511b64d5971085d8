// SPDX-License-Identifier: MIT
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

// Answers modal widgets as they come up, from inside their own event loops: step 1 gets the
// first one, step 2 the next, and so on. Once every step has run, any further modal widget is
// rejected and noted in unexpected(), and so is the last one where it stays open for seconds after
// its step (a name the dialog did not take): a stray question can never hang a test.
// Start it before the action that opens the first modal widget, then call finish().
class ModalScript
{
public:
    using Step = std::function<void(QWidget *)>;

    explicit ModalScript(QList<Step> steps)
        : m_steps(std::move(steps))
    {
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { poll(); });
        m_timer.start(10);
    }

    // Processes events until every step has run; false when a modal widget did not come up in time.
    [[nodiscard]] bool finish(int timeoutMs = 10000)
    {
        const bool done = QTest::qWaitFor([this] { return m_finished == m_steps.size(); }, timeoutMs);
        // Whatever else comes up now is unexpected.
        QTest::qWait(50);
        m_timer.stop();
        return done;
    }

    // How many steps have run.
    qsizetype stepsRun() const { return m_finished; }

    // Class names of modal widgets that came up after the last step, and of one that stayed open
    // after it ("QFileDialog left open").
    QStringList unexpected() const { return m_unexpected; }

private:
    void poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        if (modal == m_last) {
            if (m_finished == m_steps.size() && m_sinceLastStep.hasExpired(LeftOpenMs)) {
                reject(modal, QStringLiteral(" left open"));
                m_sinceLastStep.start();
            }
            return;
        }
        m_last = modal;
        if (m_next < m_steps.size()) {
            // Run from a timer of its own: a timer is not re-entered while its slot runs, and
            // this one must keep watching for what comes up during the step.
            QTimer::singleShot(0, &m_timer, [this, step = m_steps[m_next], widget = QPointer(modal)] {
                if (widget)
                    step(widget);
                ++m_finished;
                m_sinceLastStep.start();
            });
            ++m_next;
        } else {
            reject(modal, {});
        }
    }

    void reject(QWidget *modal, const QString &why)
    {
        m_unexpected << QString::fromLatin1(modal->metaObject()->className()) + why;
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
    }

    static constexpr qint64 LeftOpenMs = 5000;

    QList<Step> m_steps;
    qsizetype m_next = 0;     // steps started
    qsizetype m_finished = 0; // steps done
    QPointer<QWidget> m_last;
    QStringList m_unexpected;
    QElapsedTimer m_sinceLastStep;
    QTimer m_timer;
};

// What an error box showed.
struct ErrorBoxSeen
{
    QString className;
    QString text;
    QString informativeText;
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
};

// A step that notes what the error box shows and closes it with its OK button.
inline ModalScript::Step closeErrorBox(ErrorBoxSeen &seen)
{
    return [&seen](QWidget *modal) {
        seen.className = QString::fromLatin1(modal->metaObject()->className());
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (!box)
            return;
        seen.text = box->text();
        seen.informativeText = box->informativeText();
        seen.title = box->windowTitle();
        seen.icon = box->icon();
        for (QAbstractButton *button : box->buttons())
            seen.buttons << button->text().remove(u'&');
        if (QAbstractButton *ok = box->button(QMessageBox::Ok))
            QTest::mouseClick(ok, Qt::LeftButton);
    };
}
