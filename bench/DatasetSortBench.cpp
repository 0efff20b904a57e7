// Measures sorting a 100,000-row client dataset by a name column: the dataset's
// own sort (setIndexFieldNames) against a sort of the same rows that calls the
// row-by-row compare on every comparison. Prints the medians.

#include "platform/data/RecordOrder.h"
#include "platform/data/TMemoryDataSet.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>

namespace {

constexpr int Rows = 100000;
constexpr int Runs = 7;

// Names of two to four syllables in mixed case, some with non-ASCII letters.
QString randomName(std::mt19937 &random)
{
    static const QStringList syllables = {
        QStringLiteral("ka"), QStringLiteral("Lo"), QStringLiteral("mir"), QStringLiteral("STA"),
        QStringLiteral("ve"), QStringLiteral("dor"), QStringLiteral("\u00e4n"), QStringLiteral("\u00d6l"),
        QStringLiteral("\u0436\u0438"), QStringLiteral("\u0411\u0430"), QStringLiteral("ni"), QStringLiteral("Tra")};
    std::uniform_int_distribution<qsizetype> syllable(0, syllables.size() - 1);
    std::uniform_int_distribution<int> length(2, 4);
    QString name;
    for (int i = length(random); i > 0; --i)
        name += syllables[syllable(random)];
    return name + QStringLiteral(" %1").arg(random() % 1000);
}

DataPacket namesPacket()
{
    DataPacket packet;
    packet.fields.append({QStringLiteral("Id"), TFieldType::Integer});
    packet.fields.append({QStringLiteral("Name"), TFieldType::String, 60});
    std::mt19937 random(20240301);
    for (int i = 0; i < Rows; ++i)
        packet.rows.append({i + 1, randomName(random)});
    return packet;
}

double medianMilliseconds(const std::function<void()> &run)
{
    std::vector<double> times;
    for (int i = 0; i < Runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main()
{
    const DataPacket packet = namesPacket();
    TMemoryDataSet dataSet;
    dataSet.loadPacket(packet);
    const double datasetSort = medianMilliseconds([&] {
        dataSet.setIndexFieldNames(QString());
        dataSet.setIndexFieldNames(QStringLiteral("Name"));
    });

    const RecordOrder byName(QStringLiteral("Name"), packet.fields);
    const double pairwiseSort = medianMilliseconds([&] {
        std::vector<const DataRow *> rows;
        for (const DataRow &row : packet.rows)
            rows.push_back(&row);
        // Equal names keep input order, as the dataset keeps storage order.
        std::sort(rows.begin(), rows.end(), [&](const DataRow *a, const DataRow *b) {
            const int order = byName.compare(*a, *b);
            return order != 0 ? order < 0 : a < b;
        });
    });

    std::printf("%d rows sorted by Name, median of %d runs:\n", Rows, Runs);
    std::printf("  row-by-row compare:   %.1f ms\n", pairwiseSort);
    std::printf("  setIndexFieldNames:   %.1f ms\n", datasetSort);
    return 0;
}
