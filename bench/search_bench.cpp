// brumlok-search-bench <file> [rounds=200]
//
// Times finding units on a loaded data file: the display-text search
// (ObjectSuchen) for a common beginning, for texts found only inside display
// texts and for a text found nowhere; and single typed characters in firstUnitEdit
// with the category "Alle", sent as key events to the real window on the
// platform Qt is started with (offscreen in bench/search), so that each one
// runs the key-press handler, the change of text, the list refresh, the
// completion and its nested change, as a user's keystroke does.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>

#include "app/dialogs.h"
#include "app/form1.h"
#include "app/load_controller.h"
#include "loader/load.h"
#include "model/registries.h"
#include "search/name_list.h"
#include "search/object_search.h"
#include "working_folder.h"

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Summary {
    double median = 0;
    double p90 = 0;
    double max = 0;
};

// printf counts bytes; the labels hold umlauts.
std::string padded(const char* text, std::size_t width) {
    std::string out = text;
    std::size_t characters = 0;
    for (unsigned char c : out) characters += (c & 0xC0) != 0x80;
    if (characters < width) out.append(width - characters, ' ');
    return out;
}

Summary summarize(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    const std::size_t n = ms.size();
    return {n % 2 ? ms[n / 2] : (ms[n / 2 - 1] + ms[n / 2]) / 2, ms[n * 9 / 10], ms.back()};
}

// Any box would stop the benchmark; count them instead.
class CountingDialogs : public Dialogs {
public:
    int shown = 0;
    void message(const QString&) override { ++shown; }
    void error(const QString& text) override {
        ++shown;
        std::fprintf(stderr, "Fehler: %s\n", text.toUtf8().constData());
    }
};

// The data of the load the searches read.
Registries benchData;

void benchObjectSuchen(int rounds) {
    const auto first = Clock::now();
    search::ObjectSuchen(benchData, "Tapfere");
    std::printf("ObjectSuchen, erste Suche nach dem Laden (mit Aufbau des Index): %.2f ms\n", millisecondsSince(first));

    struct Query {
        const char* what;
        const char* text;
    };
    const Query queries[] = {
        {"häufiger Anfang", "Tapfere"},
        {"häufiger Anfang, klein", "t"},
        {"nur im Inneren", "Schwertkämpfer"},
        {"nur im Inneren, selten", "Reiter von Thal"},
        {"nirgends", "Drachenfeuer"},
    };
    std::printf("%-26s %-18s %7s %10s %10s %10s\n", "ObjectSuchen", "Text", "Zeilen", "Median ms", "90 % ms", "Max ms");
    for (const Query& q : queries) {
        std::vector<double> ms;
        std::size_t lines = 0;
        for (int i = 0; i < rounds; ++i) {
            const auto start = Clock::now();
            lines = search::ObjectSuchen(benchData, q.text).size();
            ms.push_back(millisecondsSince(start));
        }
        const Summary s = summarize(ms);
        std::printf("%s %s %7zu %10.3f %10.3f %10.3f\n", padded(q.what, 26).c_str(), padded(q.text, 18).c_str(), lines,
                    s.median, s.p90, s.max);
    }
}

// Types each word into the empty firstUnitEdit, timing every character from the key
// press to the end of its handlers.
std::vector<double> typeWords(TForm1& form, const std::vector<QString>& words) {
    std::vector<double> ms;
    for (const QString& word : words) {
        form.firstUnitEdit->clear();
        for (QChar c : word) {
            const auto start = Clock::now();
            QTest::keyClick(form.firstUnitEdit, c.toLatin1());
            ms.push_back(millisecondsSince(start));
        }
    }
    return ms;
}

int usage() {
    std::fprintf(stderr, "Aufruf: brumlok-search-bench <Datendatei> [Runden=200]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) return usage();
    const int rounds = argc == 3 ? std::atoi(argv[2]) : 200;
    if (rounds < 1 || rounds > 100000) return usage();
    QApplication app(argc, argv);
    CountingDialogs dialogs;
    setDialogs(&dialogs);
    try {
        const std::filesystem::path file = std::filesystem::absolute(argv[1]);
        WorkingFolder folder;
        // The window's first load would wait for the screen; this one is the same load without it.
        CategoryLists lists;
        LoadOptions options{file.string()};
        options.categoryLists = &lists;
        benchData = std::move(*loadData(options, {}));
        std::printf("Datei: %s\n%zu Objekte, %zu Texte\n\n", file.c_str(), benchData.ObjectList.size(),
                    benchData.StringTableList.size());

        benchObjectSuchen(rounds);

        TForm1 form;
        form.startTimer->stop();
        form.show();
        auto data = std::make_shared<LoadedData>();
        data->registries = std::move(benchData);
        data->lists = lists;
        form.loads().putInPlace(data);
        form.firstUnitFilter->setCurrentText(QStringLiteral("Alle"));
        QApplication::processEvents();

        // The same searches through the button, with the list box filled.
        std::printf("\n%-26s %-18s %7s %10s\n", "Button2 (mit Liste)", "Text", "Zeilen", "Median ms");
        for (const char* text : {"Tapfere", "t", "Schwertkämpfer", "Drachenfeuer"}) {
            form.firstUnitEdit->setText(QString::fromUtf8(text));
            std::vector<double> ms;
            for (int i = 0; i < std::max(1, rounds / 10); ++i) {
                const auto start = Clock::now();
                form.firstUnitTextButtonClick();
                ms.push_back(millisecondsSince(start));
            }
            std::printf("%s %s %7d %10.3f\n", padded("", 26).c_str(), padded(text, 18).c_str(), form.firstUnitList->count(),
                        summarize(ms).median);
        }
        // Beginnings of many names (completing), inner parts of names, and
        // texts that no name holds, so that the list refresh walks every name.
        const std::vector<QString> words = {
            QStringLiteral("Gondor"), QStringLiteral("IsengardSwordsman"), QStringLiteral("PropSheep"),
            QStringLiteral("MordorHero00"), QStringLiteral("Horde"), QStringLiteral("Elite"),
            QStringLiteral("ZqZq"), QStringLiteral("xyz"),
        };
        typeWords(form, words);  // warm-up
        std::vector<double> all;
        for (int i = 0; i < std::max(1, rounds / 20); ++i) {
            const std::vector<double> ms = typeWords(form, words);
            all.insert(all.end(), ms.begin(), ms.end());
        }
        const Summary s = summarize(all);
        std::printf("\nEin getipptes Zeichen in firstUnitEdit, Kategorie \"Alle\" (%zu Namen in der Liste, %zu Anschläge):\n",
                    lists.ObjectText.size(), all.size());
        std::printf("Median %.3f ms, 90 %% %.3f ms, Max %.3f ms\n", s.median, s.p90, s.max);
        if (dialogs.shown) {
            std::fprintf(stderr, "%d unerwartete Meldungen\n", dialogs.shown);
            return 1;
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Fehler: %s\n", e.what());
        return 1;
    }
}
