// Where the program works: beside a "Variablen" folder as always, and in the
// user's data folder when started from the desktop's menu.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "app/working_folder.h"

namespace {

// Checks which folder the program works in and which template that folder is filled from. The
// fixture gives each test an empty current directory, a made-up installation with a template and
// sample data, and an emptied user data folder. Tests then call chooseWorkingFolder and read back
// the files it left, covering a first start, a repeated start, a partly filled folder and a
// missing template. The last two tests check only the paths that installedTemplateDir and
// installedSampleData build from the program's folder and a source folder. main has to set the
// application name before the tests run, because the user data path contains it.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // ASSERT_TRUE leaves only this helper, which must therefore return void; the calling test is
    // marked failed but runs on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

class WorkingFolder : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(work.isValid() && install.isValid());
        // Saved before the switch, so that TearDown can leave the temporary folder before its
        // QTemporaryDir deletes it.
        previous = QDir::currentPath();
        QDir::setCurrent(work.path());
        // A private AppDataLocation under ~/.qttest, emptied for each test.
        QStandardPaths::setTestModeEnabled(true);
        // Test mode must be on by now: the same call without it names the user's real data folder,
        // which this line would delete.
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
        templateDir = install.path() + "/Variablen";
        QDir().mkpath(templateDir + "/Kopien");
        writeAll(templateDir + "/NuggetList.txt", "DamageNugget\r\n");
        // The empty first line is the slot for the data file's path; the second line shows whether
        // the rest of the file survives the filling.
        writeAll(templateDir + "/Einstellungen.txt", "\r\nweitere Zeile\r\n");
        writeAll(templateDir + "/Optimieren.txt", "Object\r\n");
        sample = install.path() + "/Beispieldaten.ini";
        writeAll(sample, "#define A 1\r\n");
    }
    void TearDown() override {
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
        QDir::setCurrent(previous);
    }
    QTemporaryDir work, install;
    QString previous, templateDir, sample;
};

TEST_F(WorkingFolder, StaysWhereAVariablenFolderIs) {
    QDir().mkdir("Variablen");
    // An empty result means "stay in the current directory"; the relative mkdir above made the
    // folder there.
    EXPECT_TRUE(chooseWorkingFolder(templateDir, sample).isEmpty());
}

TEST_F(WorkingFolder, WithoutOneTheUserDataFolderIsMadeFromTheTemplateOnce) {
    const QString folder = chooseWorkingFolder(templateDir, sample);
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_EQ(readAll(folder + "/Variablen/NuggetList.txt"), "DamageNugget\r\n");
    EXPECT_TRUE(QDir(folder + "/Variablen/Kopien").exists());
    // The first start opens the installed sample data; the other lines stay.
    EXPECT_EQ(readAll(folder + "/Variablen/Einstellungen.txt"),
              QDir::toNativeSeparators(sample).toUtf8() + "\r\nweitere Zeile\r\n");

    // The user's own choice survives the next start.
    writeAll(folder + "/Variablen/Einstellungen.txt", "/home/modder/mod.ini\r\n");
    // The second call must return the same folder again, not an empty string, and must not copy
    // the template over the edited settings.
    EXPECT_EQ(chooseWorkingFolder(templateDir, sample), folder);
    EXPECT_EQ(readAll(folder + "/Variablen/Einstellungen.txt"), "/home/modder/mod.ini\r\n");
}

TEST_F(WorkingFolder, AHalfMadeFolderIsMadeWholeAndKeepsWhatIsThere) {
    const QString variablen = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/Variablen";
    // Kopien and the settings exist while NuggetList.txt and Optimieren.txt are missing, so the
    // folder's mere existence must not count as complete.
    QDir().mkpath(variablen + "/Kopien");
    writeAll(variablen + "/Einstellungen.txt", "/home/modder/mod.ini\r\n");
    const QString folder = chooseWorkingFolder(templateDir, sample);
    EXPECT_EQ(readAll(folder + "/Variablen/NuggetList.txt"), "DamageNugget\r\n");
    EXPECT_EQ(readAll(folder + "/Variablen/Optimieren.txt"), "Object\r\n");
    EXPECT_EQ(readAll(folder + "/Variablen/Einstellungen.txt"), "/home/modder/mod.ini\r\n");
}

TEST_F(WorkingFolder, AMissingTemplateFileIsNamedAndNothingIsMade) {
    const QString variablen = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/Variablen";
    // The order matters, as nothing is restored between rounds: first one file goes, then the
    // whole template folder.
    for (const char* gone : {"/NuggetList.txt", "/"}) {
        SCOPED_TRACE(gone);
        if (QString(gone) == "/") QDir(templateDir).removeRecursively();
        else QFile::remove(templateDir + gone);
        try {
            chooseWorkingFolder(templateDir, sample);
            ADD_FAILURE() << "no error";
        } catch (const TemplateMissing& e) {
            EXPECT_NE(std::string(e.what()).find(QDir::toNativeSeparators(templateDir).toStdString()), std::string::npos)
                << e.what();
            EXPECT_NE(std::string(e.what()).find("fehlt"), std::string::npos);
            // Reinstalling helps a program that was installed; one that never
            // was is told how to start.
            const bool installed = QString(gone) != "/";
            EXPECT_EQ(std::string(e.what()).find("installieren Sie das Programm erneut") != std::string::npos, installed)
                << e.what();
            // Exactly one hint is expected per round: reinstalling when a single file is gone,
            // ./run when the whole folder is.
            EXPECT_EQ(std::string(e.what()).find("im Quellbaum mit ./run") != std::string::npos, !installed) << e.what();
        }
        // A failed call must leave no partial folder behind, so the template has to be found
        // complete before anything is created.
        EXPECT_FALSE(QFileInfo::exists(variablen));
    }
}

TEST_F(WorkingFolder, TheInstalledTemplateLiesBesideTheProgram) {
    EXPECT_EQ(installedTemplateDir("/opt/bs/bin", ""), "/opt/bs/share/brumlok-searcher/Variablen");
    EXPECT_EQ(installedSampleData("/opt/bs/bin", ""), "/opt/bs/share/brumlok-searcher/Beispieldaten.ini");
}

// Built but never installed, the program takes the template of its source
// tree; installed, it takes its own, though the source tree is still there.
TEST_F(WorkingFolder, AProgramNotInstalledTakesTheTemplateOfItsSourceTree) {
    const QString source = work.path() + "/quelle/data";
    QDir().mkpath(source + "/Variablen");
    const QString bin = install.path() + "/bin";
    EXPECT_EQ(installedTemplateDir(bin, source), source + "/Variablen");
    // Beispieldaten.ini was never created here, so the path is expected even though no such file
    // exists.
    EXPECT_EQ(installedSampleData(bin, source), source + "/Beispieldaten.ini");
    // With neither folder present, the installed path is the answer, so a later error names that
    // one.
    EXPECT_EQ(installedTemplateDir(bin, work.path() + "/weg"), install.path() + "/share/brumlok-searcher/Variablen");

    QDir().mkpath(install.path() + "/share/brumlok-searcher/Variablen");
    EXPECT_EQ(installedTemplateDir(bin, source), install.path() + "/share/brumlok-searcher/Variablen");
    // The build's own source tree, as the program finds it.
    EXPECT_TRUE(QFileInfo(sourceTreeData() + "/Variablen/NuggetList.txt").isFile()) << sourceTreeData().toStdString();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication::setApplicationName("brumlok-searcher");
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
