#include "LongTexts.h"

#include "platform/lists/ListBox.h"
#include "platform/window/FittedLabel.h"
#include "platform/window/PopupMenu.h"
#include "platform/window/WholeTextTip.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QToolTip>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

namespace nx::bench {
namespace {

// Under the 4 MB a database text may take; a diet row may hold more.
constexpr int DatabaseText = 39 * (1 << 20) / 10;
constexpr int DietText = 4 << 20;

// A text of `length` characters of words, its start numbered so that no two share their data.
QString LongText(int number, int length) {
    static const QString words = QStringLiteral("Pear, raw, peeled and sliced, ");
    QString text = QStringLiteral("%1 ").arg(number);
    text.reserve(length);
    while (text.size() < length)
        text += words;
    text.truncate(length);
    return text;
}

long StatusKilobytes(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLong();
    return 0;
}

// The memory the process takes at its peak from now on above what it holds now, in MB: the
// kernel starts its peak again from the present.
class PeakAbove {
  public:
    PeakAbove() {
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (clear.open(QIODevice::WriteOnly))
            clear.write("5");
        start_ = StatusKilobytes("VmRSS:");
    }
    double megabytes() const { return (StatusKilobytes("VmHWM:") - start_) / 1024.0; }

  private:
    long start_;
};

// A window of the design size, shown offscreen, holding what is measured.
std::unique_ptr<QWidget> Window() {
    auto window = std::make_unique<QWidget>();
    window->resize(1000, 600);
    window->show();
    return window;
}

// A list as the window lays the food list or the diet list out, of rows holding long names.
ListBox* ListOfLongNames(QWidget* window, int columns, const QString& widths, int nameColumn,
                         int rows, int length) {
    auto* list = new ListBox(window);
    list->setGeometry(20, 20, 560, 400);
    list->SetColumnCount(columns);
    list->SetColumnWidths(widths);
    QVector<ListModel::Row> cells;
    for (int r = 0; r < rows; ++r) {
        ListModel::Row row(columns, QStringLiteral("7"));
        row[nameColumn] = LongText(r, length);
        cells.append(row);
    }
    list->SetRows(std::move(cells));
    list->show();
    return list;
}

void Measure(benchmark::State& state, const std::function<void()>& step) {
    PeakAbove peak;
    for (auto _ : state)
        step();
    state.counters["peak_MB"] = peak.megabytes();
}

void Register(const char* name, int repetitions, std::function<void(benchmark::State&)> body) {
    benchmark::RegisterBenchmark(name, std::move(body))
        ->Iterations(1)
        ->Repetitions(repetitions)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

} // namespace

void RegisterLongTexts(int repetitions) {
    Register("long_texts/food_list_24x3.9MB", repetitions, [](benchmark::State& state) {
        const auto window = Window();
        ListBox* list =
            ListOfLongNames(window.get(), 3, QStringLiteral("12%,10%,145%"), 2, 24, DatabaseText);
        Measure(state, [&] { list->viewport()->repaint(); });
    });
    Register("long_texts/diet_list_24x4MB", repetitions, [](benchmark::State& state) {
        const auto window = Window();
        ListBox* list = ListOfLongNames(window.get(), 5, QStringLiteral("10%,10%,10%,10%,150%"), 4,
                                        24, DietText);
        Measure(state, [&] { list->viewport()->repaint(); });
    });
    Register("long_texts/headings_10x3.9MB", repetitions, [](benchmark::State& state) {
        const auto window = Window();
        ListBox* list = ListOfLongNames(window.get(), 10, QStringLiteral("100"), 0, 1, 10);
        list->SetHasHeading(true);
        for (int c = 0; c < 10; ++c)
            list->SetHeading(c, LongText(c, DatabaseText));
        Measure(state, [&] {
            // What Qt measures of the headings is worked out again after a change of them.
            list->SetHeading(0, list->Heading(0));
            list->horizontalHeader()->sizeHint();
            list->horizontalHeader()->viewport()->repaint();
            list->viewport()->repaint();
        });
    });
    Register("long_texts/label_3.9MB", repetitions, [](benchmark::State& state) {
        const auto window = Window();
        auto* label = new FittedLabel(window.get());
        label->setGeometry(20, 20, 361, 38);
        label->setWordWrap(true);
        label->SetCaption(LongText(0, DatabaseText));
        label->show();
        Measure(state, [&] { label->repaint(); });
    });
    Register("long_texts/chooser_30x3.9MB", repetitions, [](benchmark::State& state) {
        const auto window = Window();
        auto* chooser = new PopupMenu(window.get());
        chooser->setGeometry(20, 20, 229, 24);
        chooser->show();
        QVector<QString> entries;
        for (int e = 0; e < 30; ++e)
            entries.append(LongText(e, DatabaseText));
        // Filled as at start-up, chosen, opened and painted, closed.
        Measure(state, [&] {
            chooser->DeleteAllRows();
            for (const QString& entry : entries)
                chooser->AddRow(entry);
            chooser->setCurrentIndex(1);
            chooser->repaint();
            chooser->showPopup();
            chooser->view()->window()->repaint();
            chooser->hidePopup();
        });
    });
    Register("long_texts/tool_tip_4MB", repetitions, [](benchmark::State& state) {
        const auto window = Window();
        const QString text = LongText(0, DietText);
        Measure(state, [&] {
            ShowWholeText(window->mapToGlobal(QPoint(50, 50)), text, window.get(),
                          QRect(0, 0, 100, 100));
            for (QWidget* tip : QApplication::topLevelWidgets())
                if (tip->inherits("QTipLabel") && tip->isVisible())
                    tip->repaint();
            QToolTip::hideText();
        });
    });
}

} // namespace nx::bench
