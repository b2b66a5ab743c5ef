// The load and edit controllers without a window: one signal per new set
// of data, the edited value in it, the data as loaded kept for undo, redo,
// and a reader on another thread that keeps its data while a load replaces
// them.

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/edit_controller.h"
#include "app/load_controller.h"
#include "loader/data_source.h"
#include "test_support.h"

namespace {

class Controllers : public ::testing::Test {
protected:
    TempWorkDir dir;
    LoadController loads;
    EditController edits{loads};
    std::vector<SharedData> seen;
    std::string file;

    void SetUp() override {
        useInstalledNuggetList();
        writeData(100);
        QObject::connect(&loads, &LoadController::dataReplaced,
                         [this](const SharedData& data, const LoadSummary&) { seen.push_back(data); });
    }
    void writeData(int cost) {
        dir.write("daten.ini", crlf({"Object Krieger", "  BuildCost = " + std::to_string(cost), "End"}));
        file = dir.path() + "/daten.ini";
    }
    void load() {
        LoadRequest request;
        request.source = file;
        ASSERT_TRUE(loads.load(request));
        ASSERT_TRUE(loads.waitForWork(60000));
    }
    static int cost(const SharedData& data) { return static_cast<int>(data->registries.ObjectList.at(0)->BuildCost); }
};

TEST_F(Controllers, ALoadAndAnEditEachBringOneSignalWithTheirValue) {
    load();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(cost(seen[0]), 100);
    EXPECT_EQ(loads.data(), seen[0]);

    const std::string key = sourceFileKey(file);
    std::string why;
    const std::string old = edits.valueAt(key, 2, ValuePlace::Key, why);
    ASSERT_EQ(old, "100") << why;
    bool made = false;
    EXPECT_EQ(edits.edit(key, 2, ValuePlace::Key, old, "150", made), "");
    EXPECT_TRUE(made);
    ASSERT_TRUE(loads.waitForWork(60000));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(cost(seen[1]), 150);
    // The data as loaded are kept as they were, not copied.
    EXPECT_EQ(cost(seen[0]), 100);
    EXPECT_EQ(edits.unedited(), seen[0]);
    EXPECT_TRUE(edits.editsShown());
    EXPECT_TRUE(edits.hasUnsaved());

    // A value the loader would not read is refused; nothing loads.
    EXPECT_FALSE(edits.edit(key, 2, ValuePlace::Key, "150", "viel", made).empty());
    EXPECT_FALSE(made);
    EXPECT_FALSE(loads.busy());

    // Undo puts the data as loaded back at once, without a load.
    edits.undoLast();
    EXPECT_FALSE(loads.busy());
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[2], seen[0]);
    EXPECT_FALSE(edits.editsShown());
    EXPECT_EQ(edits.unedited(), nullptr);
}

TEST_F(Controllers, RedoMakesTheEditTakenBackAgainUntilANewEdit) {
    load();
    const std::string key = sourceFileKey(file);
    std::string why;
    ASSERT_EQ(edits.valueAt(key, 2, ValuePlace::Key, why), "100") << why;
    bool made = false;
    ASSERT_EQ(edits.edit(key, 2, ValuePlace::Key, "100", "150", made), "");
    ASSERT_TRUE(loads.waitForWork(60000));
    EXPECT_FALSE(edits.canRedo());
    edits.undoLast();
    ASSERT_EQ(cost(loads.data()), 100);
    ASSERT_TRUE(edits.canRedo());

    // Like an edit: the data are loaded with it again.
    EXPECT_EQ(edits.redo(), "");
    ASSERT_TRUE(loads.waitForWork(60000));
    EXPECT_EQ(cost(loads.data()), 150);
    ASSERT_EQ(edits.list().edits().size(), 1u);
    EXPECT_EQ(edits.list().edits()[0].OldText, "100");
    EXPECT_TRUE(edits.hasUnsaved());
    EXPECT_FALSE(edits.canRedo());

    // A new edit after an undo leaves nothing to redo.
    edits.undoLast();
    ASSERT_EQ(edits.edit(key, 2, ValuePlace::Key, "100", "120", made), "");
    ASSERT_TRUE(loads.waitForWork(60000));
    EXPECT_FALSE(edits.canRedo());
    EXPECT_EQ(edits.redo(), "");
    EXPECT_FALSE(loads.busy());
    EXPECT_EQ(cost(loads.data()), 120);
}

TEST_F(Controllers, AReaderKeepsItsDataWhileANewLoadReplacesThem) {
    load();
    const SharedData held = loads.data();
    std::atomic<bool> stop = false;
    std::atomic<long long> sum = 0;
    std::thread reader([held, &stop, &sum] {
        while (!stop)
            for (const auto& object : held->registries.ObjectList) sum += static_cast<long long>(object->BuildCost);
    });
    writeData(200);
    load();
    stop = true;
    reader.join();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(cost(loads.data()), 200);
    EXPECT_EQ(cost(held), 100);
    EXPECT_GT(sum.load(), 0);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
