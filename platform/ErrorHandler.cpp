/*
 * Routes error messages and modal answers through one place so they can be redirected. An
 * installed ErrorSink takes the place of showError's message box. Queued answers and file names
 * take the place of execModal's dialog and the save-file dialog, front first, until the queue runs
 * out. All of this state lives in function-local statics shared by every caller.
 */
#include "ErrorHandler.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>

#include <deque>
#include <exception>

namespace calvora::platform {

namespace {

ErrorSink &sink()
{
    static ErrorSink current;
    return current;
}

std::deque<int> &modalAnswers()
{
    static std::deque<int> answers;
    return answers;
}

QString &lastAnswered()
{
    static QString name;
    return name;
}

void showMessageBox(const QString &message)
{
    QMessageBox box(QMessageBox::Critical, applicationTitle(), message, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

} // namespace

QString applicationTitle() { return QCoreApplication::applicationName(); }

void setErrorSink(ErrorSink newSink) { sink() = std::move(newSink); }

void resetErrorSink() { sink() = nullptr; }

void showError(const QString &message)
{
    // When a sink is set, the message goes only to the sink and no box appears.
    if (sink())
        sink()(message);
    else
        showMessageBox(message);
}

bool askRetry(const QString &message)
{
    // The sink sees the message, but the answer still comes from execModal, so a queued answer or
    // the person decides between Retry and Cancel.
    if (sink())
        sink()(message);
    QMessageBox box(QMessageBox::Warning, applicationTitle(), message, QMessageBox::Retry | QMessageBox::Cancel,
                    QApplication::activeWindow());
    box.setDefaultButton(QMessageBox::Retry);
    return execModal(box) == QMessageBox::Retry;
}

void guarded(const std::function<void()> &handler)
{
    try {
        handler();
    } catch (const std::exception &e) {
        showError(QString::fromUtf8(e.what()));
    } catch (...) {
        showError(QStringLiteral("An unexpected error occurred."));
    }
}

int execModal(QDialog &dialog)
{
    // A queued answer is used in place of showing the dialog. It is set as the dialog's result so
    // code that reads result() sees it, and the dialog's object name is recorded for
    // lastAnsweredDialog.
    if (!modalAnswers().empty()) {
        const int result = modalAnswers().front();
        modalAnswers().pop_front();
        lastAnswered() = dialog.objectName();
        dialog.setResult(result);
        return result;
    }
    return dialog.exec();
}

void setNextModalResults(std::initializer_list<int> results)
{
    // assign replaces any answers still queued rather than adding to them; setNextSaveFileNames
    // does the same for paths.
    modalAnswers().assign(results.begin(), results.end());
}

int queuedModalResults() { return int(modalAnswers().size()); }

QString lastAnsweredDialog() { return lastAnswered(); }

namespace {
std::deque<QString> &saveFileNames()
{
    static std::deque<QString> names;
    return names;
}
} // namespace

QString askSaveFileName(QWidget *parent, const QString &caption, const QString &suggested, const QString &filter)
{
    if (!saveFileNames().empty()) {
        QString path = saveFileNames().front();
        saveFileNames().pop_front();
        return path;
    }
    return QFileDialog::getSaveFileName(parent, caption, suggested, filter);
}

void setNextSaveFileNames(const QStringList &paths)
{
    saveFileNames().assign(paths.begin(), paths.end());
}

} // namespace calvora::platform
