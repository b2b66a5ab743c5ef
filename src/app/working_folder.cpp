#include "app/working_folder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

#ifndef BRUMLOK_SHARE_FROM_BIN
#define BRUMLOK_SHARE_FROM_BIN "../share/brumlok-searcher"
#endif
const QString kShareDir = QStringLiteral("/" BRUMLOK_SHARE_FROM_BIN);

// Copies the files and folders of `from` into `to`, keeping what is there.
void copyTree(const QString& from, const QString& to) {
    QDir().mkpath(to);
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    const QDir source(from);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + QLatin1Char('/') + source.relativeFilePath(path);
        if (it.fileInfo().isDir())
            QDir().mkpath(target);
        else if (!QFileInfo::exists(target))
            QFile::copy(path, target);
    }
}

// The files without which no start gets far.
const char* const kTemplateFiles[] = {"Einstellungen.txt", "NuggetList.txt", "Optimieren.txt"};

}  // namespace

QString sourceTreeData() {
#ifdef BRUMLOK_SOURCE_DATA
    return QString::fromUtf8(BRUMLOK_SOURCE_DATA);
#else
    return {};
#endif
}

namespace {

// The folder that holds the template: the installation's share folder, or
// for a program that is not installed the source tree's data folder.
QString templateHome(const QString& executableDir, const QString& sourceData) {
    const QString installed = QDir::cleanPath(executableDir + kShareDir);
    if (QFileInfo(installed + QStringLiteral("/Variablen")).isDir() || sourceData.isEmpty() ||
        !QFileInfo(sourceData + QStringLiteral("/Variablen")).isDir())
        return installed;
    return QDir::cleanPath(sourceData);
}

}  // namespace

QString installedTemplateDir(const QString& executableDir, const QString& sourceData) {
    return templateHome(executableDir, sourceData) + QStringLiteral("/Variablen");
}

QString installedSampleData(const QString& executableDir, const QString& sourceData) {
    return templateHome(executableDir, sourceData) + QStringLiteral("/Beispieldaten.ini");
}

QString chooseWorkingFolder(const QString& templateDir, const QString& sampleData) {
    if (QFileInfo(QStringLiteral("Variablen")).isDir()) return {};
    const QString home = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (home.isEmpty()) return {};
    const QString variablen = home + QStringLiteral("/Variablen");
    // Every file the program needs must come from somewhere: the user's
    // folder or the template. A folder that cannot be made whole is not
    // made at all, so that the next start, with the template in place,
    // finds nothing half made.
    for (const char* name : kTemplateFiles) {
        const QString file = QLatin1Char('/') + QLatin1String(name);
        if (QFileInfo::exists(variablen + file) || QFileInfo::exists(templateDir + file)) continue;
        // Appended piece by piece: a one-letter literal + a temporary string
        // makes g++ warn of overlapping copies (-Wrestrict) where there are none.
        std::string missing(1, '"');
        missing += QDir::toNativeSeparators(templateDir + file).toStdString();
        missing += "\" fehlt. ";
        // Only an installation lays out the template; a program never
        // installed is started otherwise.
        if (!QFileInfo(templateDir).isDir())
            throw TemplateMissing(
                "Das Programm findet seine Vorlage nicht: " + missing +
                "Es ist nicht installiert, und der Quellbaum, aus dem es gebaut wurde, ist nicht mehr da. So startet "
                "es: im Quellbaum mit ./run, in einem Ordner, der den Ordner \"Variablen\" enth\xC3\xA4lt, oder "
                "installiert (cmake --install build/release) aus dem Men\xC3\xBC.");
        throw TemplateMissing("Die Vorlage des Programms ist unvollst\xC3\xA4ndig: " + missing +
                              (templateDir == QDir::cleanPath(sourceTreeData() + QStringLiteral("/Variablen"))
                                   ? "Bitte stellen Sie data/Variablen im Quellbaum wieder her (git checkout data)."
                                   : "Bitte installieren Sie das Programm erneut."));
    }
    if (QFileInfo(variablen).isDir()) {
        // A folder an earlier start left unfinished gets what it lacks;
        // what is there (the user's settings, copies and lists) stays.
        copyTree(templateDir, variablen);
        QDir().mkpath(variablen + QStringLiteral("/Kopien"));
        return home;
    }
    // Made beside its place and moved there whole.
    const QString building = variablen + QStringLiteral(".neu");
    QDir(building).removeRecursively();
    copyTree(templateDir, building);
    QDir().mkpath(building + QStringLiteral("/Kopien"));
    const QString settings = building + QStringLiteral("/Einstellungen.txt");
    QFile file(settings);
    if (QFileInfo::exists(sampleData) && file.open(QIODevice::ReadOnly)) {
        // Line 1 names the data file; the lines after it stay as they are.
        QByteArray rest = file.readAll();
        file.close();
        const qsizetype end = rest.indexOf('\n');
        rest = end < 0 ? QByteArray() : rest.mid(end + 1);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            file.write(QDir::toNativeSeparators(sampleData).toUtf8() + "\r\n" + rest);
            file.close();
        }
    }
    if (!QDir().rename(building, variablen)) {
        QDir(building).removeRecursively();
        throw TemplateMissing("Der Ordner \"" + QDir::toNativeSeparators(variablen).toStdString() +
                              "\" kann nicht angelegt werden.");
    }
    return home;
}
