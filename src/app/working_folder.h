#pragma once
// The folder the program works in. Started where there is a "Variablen"
// folder (a source checkout, ./run, an unpacked archive), it stays there.
// Started from the desktop's menu, the working directory is usually the
// home folder, which has none: the program then works in the user's data
// folder, made from the installed template on first start.

#include <QString>

#include <stdexcept>

// The user's data folder cannot be made: a file of the template is missing
// or the folder cannot be written. The text is the message for the user.
struct TemplateMissing : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The folder to work in: empty when the current directory has "Variablen"
// and should stay the working directory; otherwise the user's data folder
// (Qt's AppDataLocation), with "Variablen" copied from `templateDir` when it
// is missing there, or the files it lacks copied when an earlier start left
// it incomplete. Throws TemplateMissing, naming the file, when a needed file
// is neither there nor in the template; nothing is made then. `sampleData`, when
// it exists, is written into line 1 of a newly made settings file, so the
// first start from the menu opens the installed sample data.
QString chooseWorkingFolder(const QString& templateDir, const QString& sampleData);

// The "data" folder of the source tree the program was built from, for a
// program that runs from its build folder (./run, ./test); empty for a
// build that names none.
QString sourceTreeData();

// The template and sample data: installed beside the executable
// (<prefix>/bin/../share/brumlok-searcher/...), so that an installation can
// be moved as a whole. A program that is not installed there takes those
// of `sourceData` (data/Variablen, data/Beispieldaten.ini) when that folder
// holds a template; otherwise the installed path, which is then named as
// missing.
QString installedTemplateDir(const QString& executableDir, const QString& sourceData = sourceTreeData());
QString installedSampleData(const QString& executableDir, const QString& sourceData = sourceTreeData());
