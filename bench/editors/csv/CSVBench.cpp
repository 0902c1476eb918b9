/*
 * Times the CSV grid on generated files: from a new view to its rows painted, and from one changed
 * cell to the saved file. writeCSV() makes the input in a temporary folder that lives as long as
 * the benchmark function. The view reports the end of its reading by a signal, so showGrid() waits
 * for that before it paints, while the saving benchmark drives the data model directly without a
 * view.
 */
#include "editors/csv/CSVDataModel.h"
#include "editors/csv/CSVView.h"

#include "Tools.h"

#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Returns the path of a finished file: the QFile closes, and so flushes, when the function
// returns, before a caller can read it.
QString writeCSV(const QTemporaryDir& dir, int rows, int columns, int fieldSize)
{
    const QString path = dir.filePath(QStringLiteral("grid-%1x%2.csv").arg(rows).arg(columns));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    QByteArray line;
    for (int c = 0; c < columns; ++c)
        line += QByteArray(c ? "," : "") + "column " + QByteArray::number(c);
    file.write(line + "\r\n");
    const QByteArray filler(fieldSize, 'v');
    // With a filler of 6, row 7 starts with "7, vvvvvv" in quotes and goes on with 7vvvvvv. In a
    // 20-column file the quoted columns are 0, 5, 10 and 15.
    for (int r = 0; r < rows; ++r) {
        line.clear();
        for (int c = 0; c < columns; ++c) {
            line += c ? "," : "";
            // Every fifth field quoted, with a comma inside.
            if (c % 5 == 0)
                line += "\"" + QByteArray::number(r) + ", " + filler + "\"";
            else
                line += QByteArray::number(r) + filler;
        }
        file.write(line + "\r\n");
    }
    return path;
}

// From a new grid to its rows on screen.
void showGrid(benchmark::State& state, int rows, int columns, int fieldSize)
{
    QTemporaryDir dir;
    const QUrl url = QUrl::fromLocalFile(writeCSV(dir, rows, columns, fieldSize));
    for (auto _ : state) {
        CSVView view(url);
        bool loaded = false;
        QObject::connect(&view, &CSVView::loaded, [&loaded] { loaded = true; });
        view.resize(900, 600);
        view.show();
        // A grid that has not loaded within 60 seconds ends the whole benchmark with an error
        // instead of giving a false time.
        if (!waitFor([&] { return loaded; }, 60000)) {
            state.SkipWithError("the grid was not read");
            return;
        }
        // repaint() paints at once, where update() would only post an event that falls outside the
        // iteration.
        view.tableView()->viewport()->repaint();
        benchmark::DoNotOptimize(view.tableView()->model()->rowCount());
    }
}

void BM_ShowCSV10000x20(benchmark::State& state)
{
    showGrid(state, 10000, 20, 6);
}
BENCHMARK(BM_ShowCSV10000x20)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ShowCSV50MB(benchmark::State& state)
{
    // 300,000 rows of 20 fields, about 50 MB.
    showGrid(state, 300000, 20, 1);
}
BENCHMARK(BM_ShowCSV50MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// One committed cell, from the edit to the file replaced on disk.
void BM_SaveEditCSV10000x20(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = writeCSV(dir, 10000, 20, 6);
    CSVDataModel model;
    model.setFileURL(QUrl::fromLocalFile(path));
    model.setDocument(CSVDocument::read(path));
    // Counting up makes each value new ("edit 1", "edit 2"), so no iteration sets the text the
    // cell already holds.
    int serial = 0;
    for (auto _ : state)
        model.setValue(5000, 7, QStringLiteral("edit %1").arg(++serial));
}
BENCHMARK(BM_SaveEditCSV10000x20)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
