#include "app/dialogs.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>

namespace {

const QString kTitle = QStringLiteral("Brumlok Searcher");

Dialogs& realDialogs() {
    static Dialogs real;
    return real;
}

Dialogs* current = nullptr;

}  // namespace

void Dialogs::message(const QString& text) {
    QMessageBox::information(QApplication::activeWindow(), kTitle, text, QMessageBox::Ok);
}

void Dialogs::error(const QString& text) {
    QMessageBox::critical(QApplication::activeWindow(), QStringLiteral("Fehler"), text, QMessageBox::Ok);
}

bool Dialogs::question(const QString& text) {
    // The title a confirmation box carries by default in a German desktop.
    return QMessageBox::question(QApplication::activeWindow(), QStringLiteral("Bestätigung"), text,
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes;
}

QString Dialogs::openFileName() {
    return QFileDialog::getOpenFileName(QApplication::activeWindow());
}

bool Dialogs::openUrl(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

QString Dialogs::saveFileName(const QString& caption, const QString& proposed, const QString& filter) {
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), caption, proposed, filter);
}

Dialogs& dialogs() {
    return current ? *current : realDialogs();
}

Dialogs* setDialogs(Dialogs* replacement) {
    Dialogs* previous = current;
    current = replacement;
    return previous;
}
